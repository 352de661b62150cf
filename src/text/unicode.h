#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavelo::text {

// Unicode helpers over ICU. Every function takes and returns UTF-8; ill-formed input is
// read with U+FFFD in place of each bad sequence. Case mapping uses the root locale,
// never the process locale. Safe to call from any thread.

std::string to_nfc(std::string_view s);
std::string to_nfd(std::string_view s);
std::string to_lower(std::string_view s);  // full lower-case mapping
std::string to_upper(std::string_view s);  // full upper-case mapping

bool is_white_space(char32_t cp);  // the Unicode White_Space property
bool is_alphabetic(char32_t cp);   // the Alphabetic property
bool is_numeric(char32_t cp);      // general category N*
bool is_uppercase(char32_t cp);    // the Uppercase property
bool is_mark(char32_t cp);         // general category M* (combining marks)
bool is_alphanumeric(char32_t cp);

// The code point that starts at byte `pos` of `s`, moving `pos` past it; a bad sequence
// gives U+FFFD and moves past its maximal ill-formed part. `pos` must be below s.size().
char32_t next_code_point(std::string_view s, std::size_t& pos);

// The number of code points of `s` (each bad sequence counts as one).
std::size_t code_point_count(std::string_view s);

// Whether `s` is well-formed UTF-8 (no surrogates, no overlong forms).
bool is_valid_utf8(std::string_view s);

// Whether `s` is well-formed UTF-8 that to_nfc would give back unchanged.
bool is_nfc(std::string_view s);

// The Canonical_Combining_Class of the code point (0 for starters).
int canonical_combining_class(char32_t cp);

// Removes Unicode white space from both ends.
std::string trim(std::string_view s);

// Decodes UTF-8 into code points (bad sequences become U+FFFD) and back.
std::u32string to_code_points(std::string_view s);
std::string from_code_points(std::u32string_view cps);
void append_utf8(std::string& out, char32_t cp);

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string make_valid_utf8(std::string_view s);

}  // namespace kavelo::text
