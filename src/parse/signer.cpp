#include "parse/signer.h"

#include <algorithm>

#include "model/categories.h"
#include "parse/issuer_name.h"
#include "parse/patterns.h"
#include "parse/text_ops.h"
#include "parse/type_title.h"
#include "text/unicode.h"

namespace kavelo::parse {
namespace {

constexpr std::size_t SIGNATURE_WINDOW_LINES = 30;
constexpr std::size_t NAME_SEARCH_LINES = 9;
constexpr std::string_view RECIPIENTS_UPPER = "NƠI NHẬN";

bool begins_with_any(std::string_view text, std::span<const std::string_view> entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](std::string_view e) { return text.starts_with(e); });
}

// Folded (accent-free, lower-case) forms of a table of names.
template <std::size_t N>
std::vector<std::string> folded_all(const std::array<std::string_view, N>& names) {
    std::vector<std::string> out;
    for (std::string_view name : names) out.push_back(fold_and_collapse(name));
    return out;
}

bool equals_or_begins_with_any(std::string_view folded, const std::vector<std::string>& entries) {
    return std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
        return folded.starts_with(e) && (folded.size() == e.size() || folded[e.size()] == ' ');
    });
}

// A line that matches the pattern of a name but reads, without its accents, as a position
// ("PHÓ CHÁNH VĂN PHÒNG", "Chu tich") or the mark of a signature ("Đã ký"), or is a
// document type ("CHỈ THỊ").
bool reads_as_title(std::string_view line) {
    static const std::vector<std::string> positions = [] {
        std::vector<std::string> out = folded_all(SIGNER_POSITIONS);
        out.emplace_back("da ky");
        return out;
    }();
    static const std::vector<std::string> types = [] {
        std::vector<std::string> out = folded_all(model::DEFAULT_DOC_TYPES);
        for (std::string& name : folded_all(LEGAL_TYPE_NAMES)) out.push_back(std::move(name));
        return out;
    }();
    const std::string folded = fold_and_collapse(line);
    return equals_or_begins_with_any(folded, positions) ||
           std::find(types.begin(), types.end(), folded) != types.end();
}

// Whether a line under the position line is passed over when looking for the name.
bool passed_over(const std::string& line) {
    if (line.starts_with("(") || line.starts_with("-") || line.starts_with("•")) return true;
    if (line.find_first_of(":;") != std::string::npos) return true;
    if (is_upper_line(line)) {
        const std::string upper = text::to_upper(line);
        if (begins_with_any(upper, SIGNER_POSITIONS) || upper.starts_with(RECIPIENTS_UPPER)) return true;
    }
    if (!compiled<RE_PERSON_NAME>().matches(line)) return true;
    return reads_as_title(line);
}

bool is_vowel_letter(char32_t base) {
    return base == U'A' || base == U'E' || base == U'I' || base == U'O' || base == U'U' || base == U'Y';
}

}  // namespace

std::string normalize_name_case(std::string_view word) {
    std::string upper = text::to_upper(word);
    if (contains_entry(NAME_ACRONYMS, upper)) return upper;
    if (text::code_point_count(word) > 1) {
        bool has_vowel = false;
        for (std::size_t i = 0; i < word.size() && !has_vowel;) {
            const std::size_t at = i;
            char32_t cp = text::next_code_point(word, i);
            if (!is_letter(cp)) continue;
            // The letter without accents or other marks, upper-cased.
            std::string base;
            for (char32_t d : text::to_code_points(text::to_nfd(word.substr(at, i - at))))
                if (!text::is_mark(d)) text::append_utf8(base, d);
            const std::u32string folded = text::to_code_points(text::to_upper(base));
            has_vowel = folded.size() == 1 && is_vowel_letter(folded[0]);
        }
        if (!has_vowel) return upper;
    }
    return capitalize_first(text::to_lower(word));
}

std::size_t body_start_line(const std::vector<std::string>& lines, std::optional<std::size_t> code_line,
                            std::optional<std::size_t> type_line) {
    std::size_t after = 0;
    if (code_line) after = std::max(after, *code_line + 1);
    if (type_line) after = std::max(after, *type_line + 1);
    for (std::size_t i = after; i < lines.size(); ++i)
        if (compiled<RE_BODY_START>().matches(lines[i]) && !compiled<RE_RECIPIENTS>().matches(lines[i]))
            return i;
    return std::min(after, lines.size());
}

namespace {

constexpr std::array<std::string_view, 6> MARK_WORDS{"THỪA LỆNH", "THỪA ỦY QUYỀN", "THỪA UỶ QUYỀN",
                                                     "THAY MẶT",  "KÝ THAY",       "QUYỀN"};

// Military and police ranks written before a signer's name.
constexpr std::array<std::string_view, 14> RANKS{
    "đại tướng", "thượng tướng", "trung tướng", "thiếu tướng", "đại tá",   "thượng tá", "trung tá",
    "thiếu tá",  "đại úy",       "thượng úy",   "trung úy",    "thiếu úy", "đại uý",    "thượng uý",
};

bool word_is_upper(std::string_view word) {
    bool letter = false;
    for (std::size_t i = 0; i < word.size();) {
        const char32_t cp = text::next_code_point(word, i);
        if (!is_letter(cp)) continue;
        letter = true;
        if (!is_upper_letter(cp)) return false;
    }
    return letter || word == "-" || word == "," || word == "–";
}

bool word_is_capitalised(std::string_view word) {
    std::size_t i = 0;
    if (word.empty()) return false;
    const char32_t cp = text::next_code_point(word, i);
    return is_letter(cp) && is_upper_letter(cp);
}

// The longest position title that begins at word `at` of the upper-case words, as a word
// count, or 0.
std::size_t position_at(const std::vector<std::string>& upper, std::size_t at) {
    std::size_t best = 0;
    for (std::string_view title : SIGNER_POSITIONS) {
        const std::vector<std::string_view> parts = split_words(title);
        if (at + parts.size() > upper.size() || parts.size() <= best) continue;
        bool same = true;
        for (std::size_t k = 0; k < parts.size() && same; ++k) {
            std::string_view w = upper[at + k];
            if (k + 1 == parts.size()) w = strip_end(w, U",");
            same = w == parts[k];
        }
        if (same) best = parts.size();
    }
    return best;
}

// The words of a cell with a signing mark ("KT.", "TM.", "THỪA LỆNH") taken off its front.
std::string without_mark(std::string_view cell, bool& marked) {
    std::string t = strip_signing_prefix(cell);
    marked = t.size() != trim_view(cell).size();
    const std::string upper = text::to_upper(t);
    for (std::string_view mark : MARK_WORDS) {
        if (upper.starts_with(mark) && upper.size() > mark.size() && upper[mark.size()] == ' ') {
            marked = true;
            return std::string(trim_view(std::string_view(t).substr(mark.size())));
        }
    }
    return t;
}

// Parenthesised notes ("(Đã ký)", "(đã ký và đóng dấu)"), signature marks, ranks and academic
// titles taken off the front of a text.
std::string_view skip_notes(std::string_view text) {
    for (;;) {
        text = trim_view(text);
        if (text.starts_with("(")) {
            const std::size_t close = text.find(')');
            if (close == std::string_view::npos) return {};
            text.remove_prefix(close + 1);
            continue;
        }
        const std::string folded = fold_and_collapse(text.substr(0, std::min<std::size_t>(text.size(), 40)));
        if (folded.starts_with("da ky") || folded.starts_with("ky ten")) {
            const std::size_t blank = text.find(' ', text.find(' ') + 1);
            text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank);
            continue;
        }
        const std::string lower = text::to_lower(text.substr(0, std::min<std::size_t>(text.size(), 40)));
        bool ranked = false;
        for (std::string_view rank : RANKS) {
            if (lower.starts_with(rank) && (lower.size() == rank.size() || lower[rank.size()] == ' ')) {
                // The rank's own bytes: lower-casing keeps the length of these letters.
                text.remove_prefix(std::min(text.size(), rank.size()));
                ranked = true;
                break;
            }
        }
        if (ranked) continue;
        if (auto m = compiled<RE_NAME_TITLES>().find(text); m && m->begin() == 0 && m->end() > 0) {
            text.remove_prefix(m->end());
            continue;
        }
        return text;
    }
}

// A signer's name at the front of a text: two to five capitalised words, re-cased when in
// capitals; or nothing.
std::optional<std::string> name_at(std::string_view text) {
    text = skip_notes(text);
    constexpr std::size_t MAX_NAME_WORDS = 5;
    std::vector<std::string> words;
    const std::vector<std::string_view> all = split_words(text);
    std::size_t used = 0;
    bool ended = false;  // a point or comma closed the name
    for (; used < all.size() && words.size() < MAX_NAME_WORDS; ++used) {
        const std::string_view bare = strip_end(all[used], U".,;");
        if (!word_is_capitalised(bare) || bare.find_first_of("0123456789/:") != std::string_view::npos) break;
        words.emplace_back(bare);
        if (bare.size() != all[used].size()) {
            ended = true;
            ++used;
            break;
        }
    }
    // A name stands alone: more words after it make it a sentence or a heading.
    if (!ended && used < all.size()) {
        const std::string_view next = all[used];
        std::size_t at = 0;
        if (!next.empty() && is_letter(text::next_code_point(next, at))) return std::nullopt;
    }
    if (words.size() < 2) return std::nullopt;
    const std::string name = join(words, " ");
    if (!compiled<RE_PERSON_NAME>().matches(name) || reads_as_title(name)) return std::nullopt;
    if (!body_kind(expand_abbreviations(text::to_upper(name))).empty()) return std::nullopt;
    if (is_upper_line(name)) {
        std::vector<std::string> recased;
        for (const std::string& word : words) recased.push_back(normalize_name_case(word));
        return join(recased, " ");
    }
    return name;
}

struct PositionCell {
    std::string position;  // as written
    std::string rest;      // what follows it in the cell
};

// The position of a signing block's cell: the last title of its upper-case run ("KT. CHỦ
// TỊCH PHÓ CHỦ TỊCH" gives "PHÓ CHỦ TỊCH"), with the body it heads ("VỤ TRƯỞNG VỤ KẾ
// HOẠCH - TÀI CHÍNH"); a name in capitals after it is left for the name.
std::optional<PositionCell> position_in(std::string_view cell) {
    // A signing block's cell is short and begins with a capital (or its mark).
    constexpr std::size_t LONGEST_BLOCK_CELL = 400;
    if (cell.size() > LONGEST_BLOCK_CELL) return std::nullopt;
    {
        std::size_t at = 0;
        const char32_t first = cell.empty() ? 0 : text::next_code_point(cell, at);
        if (!is_letter(first) || !is_upper_letter(first)) return std::nullopt;
    }
    // The recipients heading may stand on the position's line ("Nơi nhận: KT. GIÁM ĐỐC").
    const std::string without_heading = compiled<RE_RECIPIENTS>().replace_first(cell, "");
    bool marked = false;
    const std::string t = without_mark(without_heading, marked);
    if (t.empty()) return std::nullopt;
    // A position written in small letters on its own line ("Phó Chủ tịch").
    {
        const std::string upper = text::to_upper(join_words(t));
        for (std::string_view title : SIGNER_POSITIONS)
            if (upper == title) return PositionCell{t, {}};
    }
    const std::vector<std::string_view> all = split_words(t);
    std::vector<std::string> upper;
    std::size_t run = 0;
    while (run < all.size() && word_is_upper(all[run])) upper.push_back(text::to_upper(all[run++]));
    if (run == 0) return std::nullopt;
    std::size_t last = upper.size(), length = 0;
    for (std::size_t i = 0; i < upper.size();) {
        const std::size_t n = position_at(upper, i);
        if (n == 0) {
            if (i == 0 && !marked) return std::nullopt;  // an unmarked block begins with its title
            ++i;
            continue;
        }
        // "BỘ TRƯỞNG, CHỦ NHIỆM": titles joined by a comma are one position.
        const bool joined = last != upper.size() && last + length == i && upper[i - 1].ends_with(",");
        if (joined) {
            length += n;
        } else {
            last = i;
            length = n;
        }
        i += n;
    }
    if (last == upper.size()) return std::nullopt;
    std::size_t end = last + length;
    std::vector<std::string> after(upper.begin() + static_cast<std::ptrdiff_t>(end), upper.end());
    if (!after.empty()) {
        const std::string tail = join(after, " ");
        const std::string folded = fold_and_collapse(tail);
        const bool names_body = !body_kind(expand_abbreviations(tail)).empty() || tail.starts_with("-") ||
                                tail.starts_with(",") || folded.starts_with("thuong truc") ||
                                folded.starts_with("quoc hoi") || folded.starts_with("chinh phu") ||
                                folded.starts_with("nuoc") || folded.starts_with("thuong vu");
        // With a name in small letters after it, the whole upper-case run is the position;
        // otherwise a tail that names no body is the name in capitals.
        if (run < all.size() || names_body) end = upper.size();
    }
    PositionCell found;
    std::vector<std::string> position_words(all.begin() + static_cast<std::ptrdiff_t>(last),
                                            all.begin() + static_cast<std::ptrdiff_t>(end));
    found.position = join(position_words, " ");
    std::vector<std::string> rest_words(all.begin() + static_cast<std::ptrdiff_t>(end), all.end());
    found.rest = join(rest_words, " ");
    return found;
}

}  // namespace

SignerFinding find_signer(const std::vector<std::string>& lines, std::size_t body_start) {
    SignerFinding found;
    const std::size_t first = std::min(body_start, lines.size());
    for (std::size_t i = lines.size(); i-- > first;) {
        const auto cell = position_in(lines[i]);
        if (!cell) continue;
        found.position = capitalize_first(text::to_lower(strip_end(trim_view(cell->position), U",.;:")));
        if (auto name = name_at(cell->rest)) {
            found.signer = std::move(name);
            return found;
        }
        const std::size_t end = std::min(lines.size(), i + 1 + NAME_SEARCH_LINES);
        for (std::size_t j = i + 1; j < end; ++j) {
            if (position_in(lines[j])) break;  // another block's position
            const std::string stripped = compiled<RE_NAME_TITLES>().replace_first(lines[j], "");
            const std::string_view line = skip_notes(stripped);
            if (line.empty()) continue;
            const std::string whole(line);
            if (passed_over(whole)) continue;
            if (auto name = name_at(line)) {
                found.signer = std::move(name);
                break;
            }
        }
        return found;
    }
    return found;
}

}  // namespace kavelo::parse
