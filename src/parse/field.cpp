/*
 * Picks a default field for a document by weighing three signals: keywords in its title, keywords
 * in its text, and a token of its code. The text is folded and indexed once, and the five keyword
 * lists are then looked up in that index instead of each scanning the text again. The scores go to
 * a final choice that returns nothing when even the best is below the threshold.
 */
#include "parse/field.h"

#include <algorithm>
#include <unordered_map>

#include "parse/text_ops.h"
#include "text/unicode.h"

namespace kavelo::parse {
namespace {

constexpr float KEYWORDS_FOR_FULL_TEXT_SCORE = 3.0f;

// The folded text read as " " + text + " ": a keyword occurs between blanks exactly when
// it starts a blank-separated piece and ends at a blank or at the end of the text. Only the
// starts of pieces equal to a keyword's first word are kept.
class BlankPieces {
public:
    // Both the text and the keywords are only viewed, so they must outlive this object.
    BlankPieces(std::string_view folded, std::span<const FieldKeywords> fields) : text_(folded) {
        for (const FieldKeywords& field : fields)
            for (std::string_view keyword : field.keywords) {
                const std::string_view first = keyword.substr(0, keyword.find(' '));
                starts_.try_emplace(first);
                // These bounds spare a hash lookup for pieces too short or too long to be a first
                // word.
                shortest_ = std::min(shortest_, first.size());
                longest_ = std::max(longest_, first.size());
            }
        std::size_t start = 0;
        for (;;) {
            const std::size_t blank = folded.find(' ', start);
            const std::size_t length = (blank == std::string_view::npos ? folded.size() : blank) - start;
            if (length >= shortest_ && length <= longest_) {
                if (auto it = starts_.find(folded.substr(start, length)); it != starts_.end())
                    it->second.push_back(start);
            }
            // Must come before the step below: npos + 1 wraps to 0 and the scan would start over.
            if (blank == std::string_view::npos) break;
            start = blank + 1;
        }
    }

    // Finds only keywords whose first word was given to the constructor. In "vu hinh su", "hinh
    // su" is tried at 3 and ends at 10, the text's end, so it matches; in "vu hinh sung" an "n"
    // follows and it does not.
    bool contains(std::string_view keyword) const {
        auto it = starts_.find(keyword.substr(0, keyword.find(' ')));
        if (it == starts_.end()) return false;
        for (std::size_t at : it->second) {
            const std::size_t end = at + keyword.size();
            if (end <= text_.size() && text_.compare(at, keyword.size(), keyword) == 0 &&
                (end == text_.size() || text_[end] == ' '))
                return true;
        }
        return false;
    }

private:
    std::string_view text_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> starts_;
    std::size_t shortest_ = std::string_view::npos;
    std::size_t longest_ = 0;
};

// A keyword listed twice is returned twice, which raises the count used for scoring: "vu an hinh
// su" alone yields three criminal matches, as "hinh su" is listed twice.
std::vector<std::string_view> match_pieces(const BlankPieces& pieces,
                                           std::span<const std::string_view> keywords) {
    std::vector<std::string_view> found;
    for (std::string_view keyword : keywords)
        if (pieces.contains(keyword)) found.push_back(keyword);
    return found;
}

}  // namespace

std::vector<std::string_view> match_keywords(std::string_view folded,
                                             std::span<const std::string_view> keywords) {
    const FieldKeywords only{"", keywords};
    return match_pieces(BlankPieces(folded, std::span<const FieldKeywords>(&only, 1)), keywords);
}

// The earliest token in the code wins, not the earliest hint: "12/DS-HS" gives the field of "DS".
// The result views the constant table, so it stays valid after `upper` is gone.
std::optional<std::string_view> field_hint(std::string_view code) {
    const std::string upper = text::to_upper(code);
    std::size_t start = 0;
    while (start <= upper.size()) {
        std::size_t cut = upper.find_first_of(" -./", start);
        if (cut == std::string::npos) cut = upper.size();
        std::string_view token = std::string_view(upper).substr(start, cut - start);
        for (const auto& [hint, field] : FIELD_CODE_HINTS)
            if (token == hint) return field;
        start = cut + 1;
    }
    return std::nullopt;
}

std::array<float, 5> field_scores(std::string_view normalized, const std::optional<std::string>& code,
                                  const std::optional<std::string>& title) {
    const std::string folded_text = fold_text(normalized);
    const BlankPieces text_pieces(folded_text, FIELD_KEYWORDS);
    const std::string folded_title = title ? fold_text(*title) : std::string();
    const std::optional<std::string_view> hint = code ? field_hint(*code) : std::nullopt;
    std::array<float, 5> scores{};
    for (std::size_t f = 0; f < FIELD_KEYWORDS.size(); ++f) {
        const FieldKeywords& field = FIELD_KEYWORDS[f];
        const bool in_title = !folded_title.empty() && !match_keywords(folded_title, field.keywords).empty();
        const std::size_t count = match_pieces(text_pieces, field.keywords).size();
        // 32-bit arithmetic, added in the Part's order, so that a sum of exactly 0.6 passes.
        float score = in_title ? FIELD_TITLE_WEIGHT : 0.0f;
        // One match adds a third of the text weight, three or more add all of it.
        score += std::min(static_cast<float>(count) / KEYWORDS_FOR_FULL_TEXT_SCORE, 1.0f) * FIELD_TEXT_WEIGHT;
        score += (hint && *hint == field.field) ? FIELD_HINT_WEIGHT : 0.0f;
        scores[f] = score;
    }
    return scores;
}

std::optional<std::string> find_field(std::string_view normalized, const std::optional<std::string>& code,
                                      const std::optional<std::string>& title) {
    const std::array<float, 5> scores = field_scores(normalized, code, title);
    std::size_t best = 0;
    // The strict comparison leaves a tie with the field listed first.
    for (std::size_t f = 1; f < scores.size(); ++f)
        if (scores[f] > scores[best]) best = f;
    // No signal reaches 0.6 alone. Title and hint give 0.75; either one with the text needs three
    // matches, since title and two matches give about 0.57.
    if (scores[best] >= FIELD_THRESHOLD) return std::string(FIELD_KEYWORDS[best].field);
    return std::nullopt;
}

}  // namespace kavelo::parse
