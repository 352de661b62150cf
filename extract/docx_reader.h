#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace kavelo::extract {

inline constexpr std::string_view DOCX_INVALID = "File DOCX không hợp lệ (file .doc cũ chưa hỗ trợ).";
inline constexpr std::string_view DOCX_NO_BODY = "Không thấy nội dung trong file DOCX.";
// A body entry larger than this is refused rather than read into memory; with the text made
// from it, reading a body stays under four times the TXT limit.
inline constexpr std::size_t DOCX_BODY_LIMIT = 64u * 1024 * 1024;

// The body text of a .docx file: paragraph ends and breaks become line breaks, tabs one
// blank, field instructions dropped, the five XML entities replaced. The error is a user
// text, or the system's or the ZIP reader's own text.
Result<std::string> read_docx_text(const std::filesystem::path& path);

// The text walk over word/document.xml alone.
std::string docx_xml_to_text(std::string_view xml);

}  // namespace kavelo::extract
