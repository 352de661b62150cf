#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kavelo::extract {

// The text layer of the whole PDF, pages in order, or none when the file cannot be read or
// parsed (no message: a missing layer only means OCR is needed). Any thread may call it.
std::optional<std::string> read_pdf_text_layer(const std::filesystem::path& path);

}  // namespace kavelo::extract
