#include "parse/lines.h"

#include "parse/text_ops.h"
#include "text/unicode.h"

namespace kavelo::parse {

std::optional<std::string> LineIterator::next_clean_line() {
    while (pos_ < text_.size()) {
        std::size_t feed = text_.find('\n', pos_);
        std::string_view piece =
            feed == std::string_view::npos ? text_.substr(pos_) : text_.substr(pos_, feed - pos_);
        pos_ = feed == std::string_view::npos ? text_.size() : feed + 1;
        if (piece.ends_with('\r')) piece.remove_suffix(1);
        std::string line = join_words(piece);
        if (!line.empty()) return line;
    }
    return std::nullopt;
}

PreparedText split_clean_lines(std::string_view text) {
    PreparedText prepared;
    prepared.normalized =
        text::is_valid_utf8(text) ? text::to_nfc(text) : text::to_nfc(text::make_valid_utf8(text));
    LineIterator it(prepared.normalized);
    while (auto line = it.next_clean_line()) prepared.lines.push_back(std::move(*line));
    return prepared;
}

}  // namespace kavelo::parse
