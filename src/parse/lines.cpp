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

std::string_view normalized_text(std::string_view text, std::string& storage) {
    if (text::is_nfc(text)) return text;
    storage = text::is_valid_utf8(text) ? text::to_nfc(text) : text::to_nfc(text::make_valid_utf8(text));
    return storage;
}

std::vector<std::string> clean_lines(std::string_view normalized) {
    std::vector<std::string> lines;
    LineIterator it(normalized);
    while (auto line = it.next_clean_line()) lines.push_back(std::move(*line));
    return lines;
}

PreparedText split_clean_lines(std::string_view text) {
    PreparedText prepared;
    std::string storage;
    const std::string_view normalized = normalized_text(text, storage);
    // An empty `storage` means the text itself was already normalised.
    prepared.normalized = storage.empty() ? std::string(normalized) : std::move(storage);
    prepared.lines = clean_lines(prepared.normalized);
    return prepared;
}

}  // namespace kavelo::parse
