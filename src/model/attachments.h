#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

// MIME type by lower-cased extension; "application/octet-stream" for any other.
std::string mime_type_for(std::string_view file_name);

}  // namespace kavelo::model
