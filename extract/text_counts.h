#pragma once

#include <cstddef>
#include <string_view>

namespace kavelo::extract {

// Counts over code points of UTF-8 text (bad sequences count as one non-letter).
std::size_t count_letters(std::string_view text);            // Unicode Alphabetic
std::size_t count_letters_or_digits(std::string_view text);  // Alphabetic or numeric

}  // namespace kavelo::extract
