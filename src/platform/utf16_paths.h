#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kavelo::platform {

// A path from UTF-16 text and back. On Windows the path's own wide text, unchanged (lone
// surrogates included); elsewhere UTF-8 bytes, with U+FFFD for a lone surrogate on the way
// in and for each byte that is not UTF-8 on the way out.
std::filesystem::path path_from_utf16(std::u16string_view text);
std::u16string path_to_utf16(const std::filesystem::path& path);

}  // namespace kavelo::platform
