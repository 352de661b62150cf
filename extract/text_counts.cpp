#include "extract/text_counts.h"

#include "text/unicode.h"

namespace kavelo::extract {

std::size_t count_letters(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        if (text::is_alphabetic(text::next_code_point(text, pos))) ++n;
    }
    return n;
}

std::size_t count_letters_or_digits(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        if (text::is_alphanumeric(text::next_code_point(text, pos))) ++n;
    }
    return n;
}

}  // namespace kavelo::extract
