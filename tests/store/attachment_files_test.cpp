#include "store/attachment_files.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "store/backup_test_support.h"
#include "support/temp_dir.h"

namespace kavelo::store {
namespace {

namespace fs = std::filesystem;
using testing::make_doc;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

TEST(ResolveAttachment, FollowsHasFileAndTheFileOnDisk) {
    TempDir dir;
    fs::create_directories(dir / "files");
    struct Row {
        const char* name;
        bool has_file;
        std::optional<std::string> file_name, file_type;
        const char* on_disk;  // file created in files/, or ""
        std::optional<std::string> resolved_name, resolved_mime;
    };
    const Row rows[] = {
        {"has file", true, "a.PDF", "application/pdf", "d.pdf", "a.PDF", "application/pdf"},
        {"hasFile false", false, "a.pdf", "application/pdf", "d.pdf", std::nullopt, std::nullopt},
        {"file deleted", true, "a.pdf", "application/pdf", "", std::nullopt, std::nullopt},
        {"no name", true, std::nullopt, std::nullopt, "d.bin", "tep_dinh_kem", "application/octet-stream"},
        {"empty type", true, "x.docx", "", "d.docx", "x.docx",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"empty name", true, "", "text/plain", "d.bin", "", "text/plain"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir / "files");
        fs::create_directories(dir / "files");
        if (*row.on_disk) write_bytes(dir / "files" / row.on_disk, "x");
        model::Doc d = make_doc("d", "T");
        d.hasFile = row.has_file;
        d.fileName = row.file_name;
        d.fileType = row.file_type;
        auto r = resolve_attachment(dir.path(), d);
        ASSERT_EQ(r.has_value(), row.resolved_name.has_value());
        model::Data data;
        data.trash.push_back(d);
        EXPECT_EQ(count_attachments(dir.path(), data), r ? 1u : 0u);
        EXPECT_EQ(existing_attachment_path(dir.path(), d).has_value(), r.has_value());
        if (!r) continue;
        EXPECT_EQ(r->path, dir / "files" / row.on_disk);
        EXPECT_EQ(r->file_name, *row.resolved_name);
        EXPECT_EQ(r->mime, *row.resolved_mime);
    }
}

TEST(RemoveAttachmentFiles, DeletesByStemButSparesOtherDocuments) {
    TempDir dir;
    fs::create_directories(dir / "files");
    for (auto name : {"doc_1.pdf", "doc_1.docx", "doc_10.pdf", "doc_1", "doc_2.pdf"})
        write_bytes(dir / "files" / name, "x");
    model::Data store;
    // "doc:1" shares the stem doc_1 and owns doc_1.docx.
    model::Doc other = make_doc("doc:1", "Khác");
    other.hasFile = true;
    other.fileName = "b.docx";
    store.docs.push_back(other);
    store.docs.push_back(make_doc("doc_1", "Chính"));
    remove_attachment_files(dir.path(), "doc_1", store);
    EXPECT_EQ(testing::entry_names(dir / "files"),
              (std::vector<std::string>{"doc_1", "doc_1.docx", "doc_10.pdf", "doc_2.pdf"}));

    remove_attachment_files(dir.path(), "doc_1", model::Data{});
    EXPECT_EQ(testing::entry_names(dir / "files"),
              (std::vector<std::string>{"doc_1", "doc_10.pdf", "doc_2.pdf"}));
    remove_attachment_files(dir / "missing", "doc_1", store);  // nothing to list: no report
}

TEST(PendingAttachment, StaysBesideTheEarlierFileUntilCommittedOrDiscarded) {
    struct Row {
        const char* name;
        const char* picked;
        bool commit;
        std::vector<std::string> after;
    };
    const std::vector<Row> rows = {
        {"same name, committed", "mới.txt", true, {"doc_1.txt"}},
        {"same name, discarded", "mới.txt", false, {"doc_1.txt"}},
        {"other name, committed", "mới.pdf", true, {"doc_1.pdf"}},
        {"other name, discarded", "mới.pdf", false, {"doc_1.txt"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        fs::create_directories(dir / "files");
        write_bytes(dir / "files" / "doc_1.txt", "bản cũ");
        const fs::path picked = dir.path() / platform::path_from_utf8(row.picked);
        write_bytes(picked, "bản mới");
        platform::CopyStep step = platform::CopyStep::READ;
        auto pending = stage_attachment(dir.path(), "doc_1", picked, step);
        ASSERT_TRUE(pending.ok()) << pending.error();
        EXPECT_EQ(pending->file_name, row.picked);
        // Until the save: the earlier file as it was, the copy under its temporary name.
        EXPECT_EQ(read_bytes(dir / "files" / "doc_1.txt"), "bản cũ");
        EXPECT_EQ(read_bytes(pending->temp), "bản mới");
        if (row.commit) {
            ASSERT_TRUE(commit_attachment(dir.path(), "doc_1", *pending, model::Data{}).ok());
            EXPECT_EQ(read_bytes(pending->dest), "bản mới");
        } else {
            discard_attachment(*pending);
            EXPECT_EQ(read_bytes(dir / "files" / "doc_1.txt"), "bản cũ");
        }
        EXPECT_EQ(testing::entry_names(dir / "files"), row.after);
    }
}

TEST(PendingAttachment, AFailedCopyNamesTheSideThatFailed) {
    TempDir dir;
    fs::create_directories(dir / "files");
    write_bytes(dir / "picked.pdf", "bytes");
    struct Row {
        const char* name;
        fs::path picked;
        bool folder_at_destination;
        platform::CopyStep step;
    };
    const std::vector<Row> rows = {
        {"source missing", dir / "gone.pdf", false, platform::CopyStep::READ},
        {"source is a folder", dir / "files", false, platform::CopyStep::READ},
        {"destination is a folder", dir / "picked.pdf", true, platform::CopyStep::WRITE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.folder_at_destination) fs::create_directories(dir / "files" / "doc_1.pdf" / "inside");
        platform::CopyStep step =
            row.step == platform::CopyStep::READ ? platform::CopyStep::WRITE : platform::CopyStep::READ;
        auto pending = stage_attachment(dir.path(), "doc_1", row.picked, step);
        ASSERT_FALSE(pending.ok());
        EXPECT_FALSE(pending.error().empty());
        EXPECT_EQ(step, row.step);
        EXPECT_FALSE(fs::exists(dir / "files" / "doc_1.pdf.tmp"));
        EXPECT_FALSE(fs::exists(dir / "files" / "doc_1.tmp"));
    }
}

}  // namespace
}  // namespace kavelo::store
