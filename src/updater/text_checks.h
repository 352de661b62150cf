#pragma once

#include <string_view>

// Small text helpers shared inside the updater library.
namespace kavelo::updater {

// Strips ASCII white space (blank, tab, CR, LF, VT, FF) from both ends.
std::string_view trim_blanks(std::string_view s);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view s);

}  // namespace kavelo::updater
