#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kavelo::model {

// File name used wherever a document or a backup entry has an attachment but no name.
inline constexpr std::string_view DEFAULT_ATTACHMENT_NAME = "tep_dinh_kem";

// The identifier with every character other than A-Z, a-z, 0-9 and "-" replaced by "_"
// (one "_" per code point).
std::string safe_file_stem(std::string_view id);

// The lower-cased text after the last "." when it is 1..10 ASCII letters or digits; "bin" otherwise.
std::string attachment_extension(std::string_view file_name);

// data folder / "files" / (safe_file_stem(id) + "." + attachment_extension(file name)).
std::filesystem::path attachment_path(const std::filesystem::path& data_dir, std::string_view id,
                                      std::string_view file_name);

// How the program treats a kind of file, by the extension of its name.
enum class FileGroup {
    DOCUMENT,  // offered by the attachment chooser as a document; opened with the system's program
    IMAGE,     // a scan or photo: offered by the attachment chooser's second filter; opened likewise
    OTHER,     // only given its MIME type (a backup may bring one); neither offered nor opened
};

struct FileType {
    std::string_view extension;  // lower case, without the dot
    std::string_view mime_type;
    FileGroup group;
    bool readable;  // extraction reads its text (an image's through OCR)
};

// Every kind of file the program knows, in the order the choosers list them. The old binary
// Word format is attached and opened but never read: no recognition is offered for it.
inline constexpr std::array<FileType, 13> FILE_TYPES{{
    {"pdf", "application/pdf", FileGroup::DOCUMENT, true},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", FileGroup::DOCUMENT,
     true},
    {"doc", "application/msword", FileGroup::DOCUMENT, false},
    {"txt", "text/plain", FileGroup::DOCUMENT, true},
    {"png", "image/png", FileGroup::IMAGE, true},
    {"jpg", "image/jpeg", FileGroup::IMAGE, true},
    {"jpeg", "image/jpeg", FileGroup::IMAGE, true},
    {"bmp", "image/bmp", FileGroup::IMAGE, true},
    {"gif", "image/gif", FileGroup::IMAGE, true},
    {"tif", "image/tiff", FileGroup::IMAGE, true},
    {"tiff", "image/tiff", FileGroup::IMAGE, true},
    {"webp", "image/webp", FileGroup::IMAGE, true},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", FileGroup::OTHER, false},
}};

// The row whose extension is exactly `extension` (already lower-cased, no dot), or null.
const FileType* find_file_type(std::string_view extension);

// The row for the lower-cased text after the last "." of `file_name`, or null.
const FileType* file_type_of(std::string_view file_name);

// The extensions of the rows of `group`, in table order.
std::vector<std::string_view> extensions_in(FileGroup group);

// The extensions whose text extraction reads, in table order.
std::vector<std::string_view> readable_extensions();

// MIME type by lower-cased extension (FILE_TYPES); "application/octet-stream" for any other.
std::string mime_type_for(std::string_view file_name);

}  // namespace kavelo::model
