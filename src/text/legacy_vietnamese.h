#pragma once

// Vietnamese texts written in the 8-bit encodings of old word processors (TCVN3, also
// called ABC, and VNI) and read as Latin-1 or Windows-1252, so that "Thông tư" shows as
// "Th«ng t­" (TCVN3) or "Thoâng tö" (VNI).

#include <string>
#include <string_view>

namespace kavelo::text {

enum class LegacyEncoding { none, tcvn3, vni };

// Which legacy encoding the UTF-8 text shows by its byte patterns, or none: many of the
// letters that only that encoding produces, and fewer Vietnamese letters of Unicode.
LegacyEncoding detect_legacy_vietnamese(std::string_view text);

inline bool looks_like_legacy_vietnamese(std::string_view text) {
    return detect_legacy_vietnamese(text) != LegacyEncoding::none;
}

// The text converted to Unicode (composed) from the given encoding; every character that
// the encoding does not use is kept as it is. Invalid UTF-8 is kept byte for byte.
std::string legacy_vietnamese_to_unicode(std::string_view text, LegacyEncoding encoding);

// The text converted from the encoding it shows, or unchanged when it shows none.
std::string legacy_vietnamese_to_unicode(std::string_view text);

}  // namespace kavelo::text
