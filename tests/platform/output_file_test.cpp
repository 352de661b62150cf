#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/input_file.h"
#include "platform/new_file.h"
#include "support/os_errors.h"
#include "support/temp_dir.h"

namespace kavelo::platform {
namespace {

namespace fs = std::filesystem;
using kavelo::testing::read_bytes;
using kavelo::testing::TempDir;
using kavelo::testing::write_bytes;

// What sits at the name before a new file is created there.
enum class Before { Nothing, OldFile, LinkToFile, LinkToMissing, LinkToFolder };

struct BeforeRow {
    const char* name;
    Before before;
};

const std::vector<BeforeRow> BEFORE_ROWS = {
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
        case Before::Nothing:
            break;
        case Before::OldFile:
            write_bytes(at, "old content, longer than the new");
            break;
        case Before::LinkToFile:
            write_bytes(elsewhere / "target", "target");
            fs::create_symlink(elsewhere / "target", at);
            break;
        case Before::LinkToMissing:
            fs::create_symlink(elsewhere / "missing", at);
            break;
        case Before::LinkToFolder:
            fs::create_symlink(elsewhere, at);
            break;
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

TEST(OutputFile, NeverOpensAnExistingNameOrALink) {
    TempDir dir;
    write_bytes(dir / "target", "keep me");
    write_bytes(dir / "taken", "mine");
    fs::create_symlink(dir / "target", dir / "link");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    for (const char* name : {"taken", "link", "dangling"}) {
        SCOPED_TRACE(name);
        auto f = OutputFile::create_new(dir / name);
        ASSERT_FALSE(f);
        EXPECT_EQ(f.error(), "File exists");
    }
    EXPECT_EQ(read_bytes(dir / "target"), "keep me");
    EXPECT_EQ(read_bytes(dir / "taken"), "mine");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST(OutputFile, AccessGivesTheFileItsMode) {
    using fs::perms;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct Row {
        const char* name;
        OutputFile::Access access;
        perms mode;
    };
    const std::vector<Row> rows = {
        {"shared", OutputFile::Access::shared, static_cast<perms>(0644 & ~mask)},
        {"owner", OutputFile::Access::owner, perms::owner_read | perms::owner_write},
        {"program", OutputFile::Access::program, perms::owner_all},
    };
    for (const Row& row : rows) {
        for (bool replace : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (replace ? ", replacing" : ""));
            TempDir dir;
            if (replace) write_bytes(dir / "file", "old");
            OutputFile::Options options;
            options.access = row.access;
            options.replace = replace;
            auto f = OutputFile::create_new(dir / "file", options);
            ASSERT_TRUE(f) << f.error();
            ASSERT_TRUE((*f)->write("MZ"));
            ASSERT_TRUE((*f)->close());
            EXPECT_EQ(read_bytes(dir / "file"), "MZ");
            EXPECT_EQ(fs::status(dir / "file").permissions() & perms::all, row.mode);
            // Without `replace` the name, now taken, is never opened again.
            options.replace = false;
            auto again = OutputFile::create_new(dir / "file", options);
            ASSERT_FALSE(again);
            EXPECT_EQ(again.error(), "File exists");
        }
    }
}

TEST(OutputFile, WritesThroughItsBufferAndSeeksBack) {
    struct Row {
        std::size_t buffer;
        std::vector<std::string> pieces;
    };
    const std::vector<Row> rows = {
        {4, {"ab", "cd", "efghij", "", "k"}},
        {8192, {"ab", "cd", "efghij", "", "k"}},
        {16, {std::string(100, 'x'), "y"}},
        {0, {"ab", "cd", "efghij", "", "k"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.buffer);
        TempDir dir;
        auto f = OutputFile::create_new(dir / "out", row.buffer);
        ASSERT_TRUE(f) << f.error();
        std::string expected;
        for (const auto& p : row.pieces) {
            ASSERT_TRUE((*f)->write(p));
            expected += p;
            EXPECT_EQ((*f)->position(), expected.size());
        }
        // A header patched after the body, as the ZIP writer does.
        ASSERT_TRUE((*f)->seek(1, OutputFile::Origin::START));
        ASSERT_TRUE((*f)->write("Z"));
        expected[1] = 'Z';
        ASSERT_TRUE((*f)->seek(0, OutputFile::Origin::END));
        EXPECT_EQ((*f)->position(), expected.size());
        ASSERT_TRUE((*f)->write("!"));
        expected += "!";
        ASSERT_TRUE((*f)->finish(true));
        EXPECT_EQ(read_bytes(dir / "out"), expected);
        EXPECT_FALSE((*f)->write("late"));  // closed
    }
}

TEST(OutputFile, ReplacesWhateverIsAtTheNameAndNeverWritesThroughALink) {
    enum class Write { Synced, Atomic, Copy, Pieces, Buffered };
    const std::vector<std::pair<const char*, Write>> writers = {
        {"write_new_file_synced", Write::Synced},
        {"write_new_file_atomic (link at the .tmp name)", Write::Atomic},
        {"copy_to_new_file", Write::Copy},
        {"OutputFile in pieces, unbuffered", Write::Pieces},
        {"OutputFile in pieces, buffered", Write::Buffered},
    };
    for (const BeforeRow& row : BEFORE_ROWS) {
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
                case Write::Synced:
                    st = write_new_file_synced(target, "new");
                    break;
                case Write::Atomic:
                    st = write_new_file_atomic(target, "new");
                    break;
                case Write::Copy:
                    st = copy_to_new_file(tmp / "source", target);
                    break;
                case Write::Pieces:
                case Write::Buffered: {
                    OutputFile::Options options;
                    options.buffer_size = writer == Write::Pieces ? 0 : 2;
                    options.replace = true;
                    auto file = OutputFile::create_new(target, options);
                    ASSERT_TRUE(file.ok()) << file.error();
                    for (const char* piece : {"n", "", "ew"}) ASSERT_TRUE((*file)->write(piece).ok());
                    (*file)->start_write_back();
                    ASSERT_TRUE((*file)->sync().ok());
                    EXPECT_EQ(read_bytes(target), "new");  // synced means written out, buffer included
                    st = (*file)->close();
                    if (st) st = (*file)->close();  // a second close does nothing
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

TEST(OutputFile, FailuresAreTheSystemsMessage) {
    TempDir tmp;
    fs::create_directories(tmp / "folder" / "inside");
    OutputFile::Options replacing;
    replacing.replace = true;
    auto over_folder = OutputFile::create_new(tmp / "folder", replacing);
    ASSERT_FALSE(over_folder.ok());
    EXPECT_EQ(over_folder.error(), kavelo::testing::os_error_text(std::errc::is_a_directory));
    EXPECT_TRUE(fs::exists(tmp / "folder" / "inside"));

    const Status missing_source = copy_to_new_file(tmp / "missing", tmp / "copy");
    ASSERT_FALSE(missing_source.ok());
    EXPECT_EQ(missing_source.error(), kavelo::testing::os_error_text(std::errc::no_such_file_or_directory));
    EXPECT_FALSE(fs::exists(tmp / "copy"));

    const Status missing_folder = write_new_file_atomic(tmp / "no" / "file", "x");
    ASSERT_FALSE(missing_folder.ok());
    EXPECT_EQ(missing_folder.error(), kavelo::testing::os_error_text(std::errc::no_such_file_or_directory));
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

#ifdef __linux__
// Elsewhere the function is rename_over, tested above.

// Descriptors of this process open on anything under `folder`, its removed files included.
int descriptors_under(const fs::path& folder) {
    int count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        const fs::path target = fs::read_symlink(entry.path(), ec);
        if (!ec && target.string().rfind(folder.string() + "/", 0) == 0) ++count;
    }
    return count;
}

// Waits until no descriptor of this process is open under `folder`; false after a minute.
bool all_closed_under(const fs::path& folder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (descriptors_under(folder) > 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(RenameOverFreeingLater, ReplacesWhatIsThereAndLetsTheOldFileGo) {
    enum class At { Nothing, File, FileWithSecondName, LinkToFile, Fifo };
    struct Row {
        const char* name;
        At at;
    };
    const std::vector<Row> rows = {
        {"nothing", At::Nothing},
        {"a file", At::File},
        {"a file with a second name", At::FileWithSecondName},
        {"a link to a file", At::LinkToFile},
        {"a FIFO", At::Fifo},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir tmp;
        const fs::path to = tmp / "to";
        switch (row.at) {
            case At::Nothing:
                break;
            case At::File:
                write_bytes(to, std::string(1 << 20, 'o'));
                break;
            case At::FileWithSecondName:
                write_bytes(to, "old");
                fs::create_hard_link(to, tmp / "second");
                break;
            case At::LinkToFile:
                write_bytes(tmp / "target", "target");
                fs::create_symlink(tmp / "target", to);
                break;
            case At::Fifo:
                ASSERT_EQ(::mkfifo(to.c_str(), 0600), 0);  // opening it to read would block
                break;
        }
        write_bytes(tmp / "from", "moved");
        ASSERT_TRUE(rename_over_freeing_later(tmp / "from", to).ok());
        EXPECT_FALSE(fs::is_symlink(to));
        EXPECT_EQ(read_bytes(to), "moved");
        EXPECT_FALSE(fs::exists(tmp / "from"));
        if (row.at == At::FileWithSecondName) {
            EXPECT_EQ(read_bytes(tmp / "second"), "old");
        }
        if (row.at == At::LinkToFile) {
            EXPECT_EQ(read_bytes(tmp / "target"), "target");
        }
        // The replaced file is held only until it has been freed.
        EXPECT_TRUE(all_closed_under(tmp.path()));
    }

    TempDir tmp;
    write_bytes(tmp / "to", "kept");
    const Status missing = rename_over_freeing_later(tmp / "missing", tmp / "to");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), kavelo::testing::os_error_text(std::errc::no_such_file_or_directory));
    EXPECT_EQ(read_bytes(tmp / "to"), "kept");
    EXPECT_EQ(descriptors_under(tmp.path()), 0);
}
#endif

TEST(InputFile, ReadsInOrderAndAtOffsets) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>('a' + i % 26);
    write_bytes(dir / "in", bytes);
    for (std::size_t buffer : {1u, 7u, 8192u}) {
        SCOPED_TRACE(buffer);
        auto f = InputFile::open(dir / "in", buffer);
        ASSERT_TRUE(f) << f.error();
        EXPECT_EQ(*(*f)->size(), bytes.size());
        std::string got;
        char piece[333];
        while (true) {
            auto n = (*f)->read(piece, sizeof piece);
            ASSERT_TRUE(n) << n.error();
            if (*n == 0) break;
            got.append(piece, *n);
        }
        EXPECT_EQ(got, bytes);
        char at[10];
        auto n = (*f)->read_at(4995, at, sizeof at);
        ASSERT_TRUE(n);
        EXPECT_EQ(std::string(at, *n), bytes.substr(4995));
    }
    auto missing = InputFile::open(dir / "none");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), kavelo::testing::os_error_text(std::errc::no_such_file_or_directory));
}

TEST(FileSystem, RenamesWithoutReplacingAndReportsFreeSpace) {
    TempDir dir;
    write_bytes(dir / "a", "a");
    write_bytes(dir / "b", "b");
    EXPECT_EQ(rename_no_replace(dir / "a", dir / "b"), std::errc::file_exists);
    EXPECT_EQ(read_bytes(dir / "b"), "b");
    EXPECT_FALSE(rename_no_replace(dir / "a", dir / "c"));
    EXPECT_EQ(read_bytes(dir / "c"), "a");
    if (!exchange_paths(dir / "b", dir / "c")) {
        EXPECT_EQ(read_bytes(dir / "b"), "a");
        EXPECT_EQ(read_bytes(dir / "c"), "b");
    }
    auto free = free_space(dir.path());
    ASSERT_TRUE(free) << free.error();
    EXPECT_GT(*free, 0u);
    EXPECT_FALSE(free_space(dir / "none" / "deeper"));
}

}  // namespace
}  // namespace kavelo::platform
