#include "model/attachments.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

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
        {"tif", "scan.TIF", "tif", "image/tiff"},
        {"tiff", "scan.tiff", "tiff", "image/tiff"},
        // Lower-casing comes before the ASCII test: the Kelvin sign lowers to an ASCII k.
        {"kelvin_sign", "a.\u212a", "k", "application/octet-stream"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(attachment_extension(row.file_name), row.extension);
        EXPECT_EQ(mime_type_for(row.file_name), row.mime);
    }
}

struct KindRow {
    const char* name;
    const char* file_name;
    bool known;
    FileGroup group;
    bool readable;
};

TEST(FileTypes, TellWhatIsOfferedOpenedAndRead) {
    const KindRow rows[] = {
        {"pdf", "Quyet dinh.PDF", true, FileGroup::DOCUMENT, true},
        {"docx", "to trinh.docx", true, FileGroup::DOCUMENT, true},
        {"old binary Word is attached, never read", "cu.DOC", true, FileGroup::DOCUMENT, false},
        {"txt", "ghi.txt", true, FileGroup::DOCUMENT, true},
        {"scan", "scan.jpeg", true, FileGroup::IMAGE, true},
        {"tiff scan", "scan.tif", true, FileGroup::IMAGE, true},
        {"spreadsheet only named", "bang.xlsx", true, FileGroup::OTHER, false},
        {"unknown", "nen.zip", false, FileGroup::OTHER, false},
        {"no extension", "README", false, FileGroup::OTHER, false},
        {"last dot counts", "pdf.tar", false, FileGroup::OTHER, false},
    };
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.name);
        const FileType* type = file_type_of(row.file_name);
        ASSERT_EQ(type != nullptr, row.known);
        if (!type) continue;
        EXPECT_EQ(type->group, row.group);
        EXPECT_EQ(type->readable, row.readable);
        EXPECT_EQ(type->mime_type, mime_type_for(row.file_name));
    }
}

TEST(FileTypes, ListsInChooserOrder) {
    using List = std::vector<std::string_view>;
    EXPECT_EQ(extensions_in(FileGroup::DOCUMENT), (List{"pdf", "docx", "doc", "txt"}));
    EXPECT_EQ(extensions_in(FileGroup::IMAGE),
              (List{"png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff", "webp"}));
    EXPECT_EQ(readable_extensions(),
              (List{"pdf", "docx", "txt", "png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff", "webp"}));
    EXPECT_EQ(find_file_type("PDF"), nullptr) << "the table holds lower-case extensions only";
    for (const FileType& type : FILE_TYPES) {
        SCOPED_TRACE(std::string(type.extension));
        EXPECT_EQ(find_file_type(type.extension), &type) << "each extension is listed once";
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
