#include "store/attachment_files.h"

#include <gtest/gtest.h>

#include "store/backup_test_support.h"
#include "support/temp_dir.h"

namespace kavelo::store {
namespace {

namespace fs = std::filesystem;
using testing::make_doc;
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

}  // namespace
}  // namespace kavelo::store
