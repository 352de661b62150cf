#include "platform/new_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kavelo::platform {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// What sits at the name before a new file is created there.
enum class Before { Nothing, OldFile, LinkToFile, LinkToMissing, LinkToFolder };

struct Row {
    const char* name;
    Before before;
};

const std::vector<Row> ROWS = {
    {"nothing", Before::Nothing},
    {"an old file", Before::OldFile},
    {"a link to a file elsewhere", Before::LinkToFile},
    {"a link to a missing file elsewhere", Before::LinkToMissing},
    {"a link to a folder elsewhere", Before::LinkToFolder},
};

// Plants `before` at `at`; the files a link points to live in `elsewhere`.
void plant(Before before, const fs::path& at, const fs::path& elsewhere) {
    fs::create_directories(elsewhere);
    switch (before) {
        case Before::Nothing: break;
        case Before::OldFile: write_bytes(at, "old content, longer than the new"); break;
        case Before::LinkToFile:
            write_bytes(elsewhere / "target", "target");
            fs::create_symlink(elsewhere / "target", at);
            break;
        case Before::LinkToMissing: fs::create_symlink(elsewhere / "missing", at); break;
        case Before::LinkToFolder: fs::create_symlink(elsewhere, at); break;
    }
}

// The link's target is as planted: untouched, never created, nothing added to the folder.
void expect_elsewhere_untouched(Before before, const fs::path& elsewhere) {
    EXPECT_FALSE(fs::exists(elsewhere / "missing"));
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(elsewhere)) {
        (void)e;
        ++entries;
    }
    if (before == Before::LinkToFile) {
        EXPECT_EQ(read_bytes(elsewhere / "target"), "target");
        EXPECT_EQ(entries, 1u);
    } else {
        EXPECT_EQ(entries, 0u);
    }
}

TEST(NewFile, ReplacesWhateverIsAtTheNameAndNeverWritesThroughALink) {
    enum class Write { Synced, Atomic, Copy, Pieces };
    const std::vector<std::pair<const char*, Write>> writers = {
        {"write_new_file_synced", Write::Synced},
        {"write_new_file_atomic (link at the .tmp name)", Write::Atomic},
        {"copy_to_new_file", Write::Copy},
        {"NewFile in pieces", Write::Pieces},
    };
    for (const Row& row : ROWS) {
        for (const auto& [writer_name, writer] : writers) {
            SCOPED_TRACE(std::string(row.name) + ", " + writer_name);
            TempDir tmp;
            const fs::path elsewhere = tmp / "elsewhere";
            const fs::path target = tmp / "file";
            const fs::path planted = writer == Write::Atomic ? tmp / "file.tmp" : target;
            plant(row.before, planted, elsewhere);
            write_bytes(tmp / "source", "new");

            Status st;
            switch (writer) {
                case Write::Synced: st = write_new_file_synced(target, "new"); break;
                case Write::Atomic: st = write_new_file_atomic(target, "new"); break;
                case Write::Copy: st = copy_to_new_file(tmp / "source", target); break;
                case Write::Pieces: {
                    auto file = NewFile::create(target);
                    ASSERT_TRUE(file.ok()) << file.error();
                    for (const char* piece : {"n", "", "ew"}) ASSERT_TRUE(file->write(piece).ok());
                    file->start_write_back();
                    ASSERT_TRUE(file->sync().ok());
                    st = file->close();
                    break;
                }
            }
            ASSERT_TRUE(st.ok()) << st.error();
            EXPECT_FALSE(fs::is_symlink(target));
            EXPECT_EQ(read_bytes(target), "new");
            EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / "file.tmp")) && writer == Write::Atomic);
            expect_elsewhere_untouched(row.before, elsewhere);
        }
    }
}

TEST(NewFile, FailuresAreTheSystemsMessage) {
    TempDir tmp;
    fs::create_directories(tmp / "folder" / "inside");
    auto over_folder = NewFile::create(tmp / "folder");
    ASSERT_FALSE(over_folder.ok());
    EXPECT_EQ(over_folder.error(), "Is a directory");
    EXPECT_TRUE(fs::exists(tmp / "folder" / "inside"));

    const Status missing_source = copy_to_new_file(tmp / "missing", tmp / "copy");
    ASSERT_FALSE(missing_source.ok());
    EXPECT_EQ(missing_source.error(), "No such file or directory");
    EXPECT_FALSE(fs::exists(tmp / "copy"));

    const Status missing_folder = write_new_file_atomic(tmp / "no" / "file", "x");
    ASSERT_FALSE(missing_folder.ok());
    EXPECT_EQ(missing_folder.error(), "No such file or directory");
}

TEST(RenameOver, ReplacesALinkAtTheTargetNotItsTarget) {
    TempDir tmp;
    write_bytes(tmp / "target", "target");
    fs::create_symlink(tmp / "target", tmp / "to");
    write_bytes(tmp / "from", "moved");
    ASSERT_TRUE(rename_over(tmp / "from", tmp / "to").ok());
    EXPECT_FALSE(fs::is_symlink(tmp / "to"));
    EXPECT_EQ(read_bytes(tmp / "to"), "moved");
    EXPECT_EQ(read_bytes(tmp / "target"), "target");
    EXPECT_FALSE(fs::exists(tmp / "from"));
}

}  // namespace
}  // namespace kavelo::platform
