#include "model/attachments.h"

#include <gtest/gtest.h>

namespace kavelo::model {
namespace {

struct NameRow {
    const char* name;
    const char* file_name;
    const char* extension;
    const char* mime;
};

TEST(AttachmentNames, ExtensionAndMimeType) {
    const NameRow rows[] = {
        {"pdf_upper", "Quyet dinh.PDF", "pdf", "application/pdf"},
        {"tar_gz", "backup.tar.gz", "gz", "application/octet-stream"},
        {"docx_upper", "To trinh.DOCX", "docx",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"no_dot", "README", "bin", "application/octet-stream"},
        {"ends_in_dot", "file.", "bin", "application/octet-stream"},
        {"eleven_letters", "a.abcdefghijk", "bin", "application/octet-stream"},
        {"ten_letters", "a.abcdefghij", "abcdefghij", "application/octet-stream"},
        {"vietnamese_letter", "a.tệp", "bin", "application/octet-stream"},
        {"space", "a.p df", "bin", "application/octet-stream"},
        {"separator", "a.x/y", "bin", "application/octet-stream"},
        {"jpeg", "scan.JPeG", "jpeg", "image/jpeg"},
        {"jpg", "scan.jpg", "jpg", "image/jpeg"},
        {"doc", "old.doc", "doc", "application/msword"},
        {"xlsx", "bang.xlsx", "xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"txt", "ghi.txt", "txt", "text/plain"},
        {"png", "a.png", "png", "image/png"},
        {"gif", "a.gif", "gif", "image/gif"},
        {"webp", "a.webp", "webp", "image/webp"},
        {"bmp", "a.bmp", "bmp", "image/bmp"},
        // Lower-casing comes before the ASCII test: the Kelvin sign lowers to an ASCII k.
        {"kelvin_sign", "a.\u212a", "k", "application/octet-stream"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(attachment_extension(row.file_name), row.extension);
        EXPECT_EQ(mime_type_for(row.file_name), row.mime);
    }
}

TEST(AttachmentNames, SafeFileStemReplacesEachCharacterOnce) {
    EXPECT_EQ(safe_file_stem("doc_1718000000000_0a1b2c3d"), "doc_1718000000000_0a1b2c3d");
    EXPECT_EQ(safe_file_stem("a/b:c d-é"), "a_b_c_d-_");
    EXPECT_EQ(safe_file_stem("Đ"), "_");
    EXPECT_EQ(safe_file_stem("x/y"), safe_file_stem("x:y"));
}

TEST(AttachmentNames, PathIsUnderFilesFolder) {
    auto p = attachment_path("/data/Kavelo", "doc_1718000000000_0a1b2c3d", "Quyet dinh.PDF");
    EXPECT_EQ(p, std::filesystem::path("/data/Kavelo/files/doc_1718000000000_0a1b2c3d.pdf"));
    EXPECT_EQ(attachment_path("/d", "../x", "a"), std::filesystem::path("/d/files/___x.bin"));
}

}  // namespace
}  // namespace kavelo::model
