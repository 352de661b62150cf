#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace kavelo::extract {

// The largest image, in pixels, handed to OCR or met inside a PDF: an A4 page scanned at
// 600 dpi fits; the recognition of anything larger would cost more memory than extraction
// is allowed.
inline constexpr std::uint64_t IMAGE_PIXEL_LIMIT = 40'000'000;
// The most that one PDF stream other than an image or a font may inflate to, and all such
// streams of a file together: page descriptions of real documents stay far below.
inline constexpr std::uint64_t PDF_CONTENT_STREAM_LIMIT = 16u << 20;
inline constexpr std::uint64_t PDF_CONTENT_TOTAL_LIMIT = 64u << 20;
// The most that an embedded font or an image without a readable size may inflate to.
inline constexpr std::uint64_t PDF_OTHER_STREAM_LIMIT = 160u << 20;

inline constexpr std::string_view PDF_TOO_LARGE_INSIDE =
    "PDF này có nội dung giải nén quá lớn nên không đọc được (file hỏng hoặc bất thường).";
inline constexpr std::string_view IMAGE_DAMAGED = "File ảnh bị hỏng hoặc không đúng định dạng.";

// Refuses, with a user text, a PDF whose streams would inflate beyond the limits above or
// that holds an image of more than IMAGE_PIXEL_LIMIT pixels. Streams are inflated with a
// bound and thrown away; nothing else of the file is interpreted, so a file this check
// cannot read (damaged, encrypted) passes and is left to the PDF libraries.
Status check_pdf_limits(std::string_view bytes);

// The pixel size from the header of a PNG, JPEG, BMP, GIF, TIFF (every page) or WebP
// file, whatever its extension; refuses an image over IMAGE_PIXEL_LIMIT and a file whose
// header is not one of these.
Status check_image_file(const std::filesystem::path& path);

// The refusal for an image of `width` x `height` pixels, or success.
Status check_pixel_count(std::uint64_t width, std::uint64_t height);

}  // namespace kavelo::extract
