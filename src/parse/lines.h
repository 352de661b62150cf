#pragma once

// Line preparation of field recognition.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavelo::parse {

// The input as every recognition step sees it.
struct PreparedText {
    std::string normalized;          // valid UTF-8, canonically composed (NFC)
    std::vector<std::string> lines;  // non-empty lines, words joined by one blank
};

// Repairs invalid UTF-8 (U+FFFD), composes the text (NFC), cuts it at each line feed
// (dropping a carriage return that ends a piece), collapses every piece's whitespace runs
// to one blank and drops the pieces that become empty. Never fails.
PreparedText split_clean_lines(std::string_view text);

// The two steps of split_clean_lines apart, for a caller that need not own the text: the
// normalised text is `text` itself when it is well-formed and composed already (most texts
// are), else its repaired, composed copy, kept in `storage`.
std::string_view normalized_text(std::string_view text, std::string& storage);
std::vector<std::string> clean_lines(std::string_view normalized);

// Walks the lines of an already normalised text. The text must outlive the iterator.
class LineIterator {
public:
    explicit LineIterator(std::string_view normalized) : text_(normalized) {}

    // The next non-empty line with its whitespace runs collapsed to one blank, or nothing
    // at the end.
    std::optional<std::string> next_clean_line();

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace kavelo::parse
