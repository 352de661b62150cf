#include "parse/signer.h"

#include <algorithm>

#include "model/categories.h"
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

SignerFinding find_signer(const std::vector<std::string>& lines, std::size_t body_start) {
    SignerFinding found;
    const std::size_t first =
        std::max(lines.size() - std::min(lines.size(), SIGNATURE_WINDOW_LINES), body_start);
    for (std::size_t i = lines.size(); i-- > first;) {
        const std::string without_heading = compiled<RE_RECIPIENTS>().replace_first(lines[i], "");
        const std::string t = strip_signing_prefix(without_heading);
        if (t.empty() || !is_upper_line(t)) continue;
        if (!equals_or_begins_with_word(text::to_upper(t), SIGNER_POSITIONS, true)) continue;

        found.position = capitalize_first(text::to_lower(trim_view(t)));
        const std::size_t end = std::min(lines.size(), i + 1 + NAME_SEARCH_LINES);
        for (std::size_t j = i + 1; j < end; ++j) {
            // The name without the academic titles written before it.
            const std::string stripped = compiled<RE_NAME_TITLES>().replace_first(lines[j], "");
            const std::string line(trim_view(stripped));
            if (passed_over(line)) continue;
            if (is_upper_line(line)) {
                std::vector<std::string> words;
                for (std::string_view word : split_words(line)) words.push_back(normalize_name_case(word));
                found.signer = join(words, " ");
            } else {
                found.signer = line;
            }
            break;
        }
        return found;
    }
    return found;
}

}  // namespace kavelo::parse
