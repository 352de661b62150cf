#include "parse/type_title.h"

#include <algorithm>

#include "parse/patterns.h"
#include "parse/text_ops.h"
#include "text/unicode.h"

namespace kavelo::parse {
namespace {

constexpr std::size_t TYPE_SEARCH_LINES = 45;
constexpr std::size_t TYPE_PREFIX_LINE_MAX_BYTES = 84;
constexpr std::size_t TITLE_WALK_LINES = 6;
constexpr std::size_t SUBJECT_SEARCH_LINES = 40;
constexpr std::size_t SUBJECT_WALK_LINES = 3;
constexpr std::size_t CAPITALISED_WORDS_MAX = 4;

// The line's letters, number characters and whitespace, trimmed and upper-cased.
std::string type_key(std::string_view line) {
    std::string kept;
    kept.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t at = i;
        char32_t cp = text::next_code_point(line, i);
        if (is_letter(cp) || is_number_char(cp) || is_space(cp)) kept.append(line.substr(at, i - at));
    }
    return text::to_upper(trim_view(kept));
}

// The text without its first `count` characters.
std::string_view drop_characters(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) text::next_code_point(text, i);
    return text.substr(i);
}

std::size_t blank_separated_words(std::string_view line) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), ' ')) + 1;
}

bool begins_body(std::string_view line) { return lower_starts_with_any(line, SUBJECT_STOP_PREFIXES); }

// A capitalised line that begins with an authority's name ("ỦY BAN NHÂN DÂN TỈNH QUẢNG NAM"
// under the subject). After a line that ends in a linking word it continues the title.
bool is_authority_line(std::string_view line, const std::vector<std::string>& collected) {
    if (!is_upper_line(line) || !compiled<RE_AUTHORITY_LINE>().matches(text::to_upper(line))) return false;
    if (collected.empty()) return true;
    const std::string last = text::to_upper(collected.back());
    const std::size_t blank = last.rfind(' ');
    const std::string_view last_word =
        std::string_view(last).substr(blank == std::string::npos ? 0 : blank + 1);
    return !contains_entry(TITLE_LINKING_WORDS, last_word);
}

// "Hà Nội, ngày …": the place and date line, which in letters stands under the subject.
bool is_place_date_line(std::string_view line) { return compiled<RE_PLACE_DATE_LINE>().matches(line); }

bool contains_ascii_digit_or_slash(std::string_view word) {
    return std::any_of(word.begin(), word.end(), [](char c) { return (c >= '0' && c <= '9') || c == '/'; });
}

// Collects the lines under a type line that had no rest (rules 1 to 8 of the walk).
std::string title_under_type_line(const std::vector<std::string>& lines, std::size_t type_line,
                                  const std::vector<std::string>& known_issuers) {
    std::vector<std::string> header_keys;
    for (std::size_t i = 0; i < type_line; ++i) {
        std::string key = fold_and_collapse(lines[i]);
        if (!key.empty()) header_keys.push_back(std::move(key));
    }
    // The known bodies' keys are only needed when a line gets as far as rule 6.
    std::optional<std::vector<std::string>> body_keys;
    auto names_header_or_body = [&](const std::string& key) {
        if (std::find(header_keys.begin(), header_keys.end(), key) != header_keys.end()) return true;
        if (!body_keys) {
            body_keys.emplace();
            for (const std::string& body : known_issuers) {
                std::string k = fold_and_collapse(body);
                if (!k.empty()) body_keys->push_back(std::move(k));
            }
        }
        return std::find(body_keys->begin(), body_keys->end(), key) != body_keys->end();
    };

    std::vector<std::string> collected;
    const std::size_t end = std::min(lines.size(), type_line + 1 + TITLE_WALK_LINES);
    for (std::size_t i = type_line + 1; i < end; ++i) {
        const std::string& line = lines[i];
        if (begins_body(line)) break;
        if (compiled<RE_NUMBERED_ITEM>().matches(line)) break;
        if (strip_signing_prefix(line) != trim_view(line)) break;
        const bool upper_line = is_upper_line(line);
        const std::string upper = upper_line ? text::to_upper(line) : std::string();
        if (upper_line && equals_or_begins_with_word(upper, SIGNER_POSITIONS)) break;
        if (is_authority_line(line, collected) || is_place_date_line(line)) break;
        if (!collected.empty() && upper_line &&
            (equals_or_begins_with_word(upper, TITLE_CONTINUATION_WORDS) ||
             compiled<RE_NUMBER_FRACTION>().matches(line) ||
             blank_separated_words(line) > CAPITALISED_WORDS_MAX)) {
            collected.push_back(line);
            continue;
        }
        const std::string key = fold_and_collapse(line);
        if (!key.empty() && names_header_or_body(key)) break;
        if (!collected.empty() && upper_line) break;
        collected.push_back(line);
    }
    return join(collected, " ");
}

// The subject line ("V/v …", "Về việc …") among the first 40 lines and the lines that
// continue it, or nothing when there is no subject line.
std::optional<std::string> title_from_subject_line(const std::vector<std::string>& lines) {
    const std::size_t limit = std::min(lines.size(), SUBJECT_SEARCH_LINES);
    const text::Pattern& subject = compiled<RE_SUBJECT_LINE>();
    for (std::size_t s = 0; s < limit; ++s) {
        if (!subject.matches(lines[s])) continue;
        std::vector<std::string> collected;
        const std::size_t end = std::min(lines.size(), s + SUBJECT_WALK_LINES);
        for (std::size_t i = s; i < end; ++i) {
            const std::string& line = lines[i];
            if (begins_body(line)) break;
            if (i > s && (is_upper_line(line) || compiled<RE_NUMBERED_ITEM>().matches(line))) break;
            if (i > s && (is_authority_line(line, collected) || is_place_date_line(line))) break;
            collected.push_back(line);
        }
        return join(collected, " ");
    }
    return std::nullopt;
}

}  // namespace

std::string fold_and_collapse(std::string_view text) { return join_words(fold_text(text)); }

std::optional<std::string> type_from_code(std::string_view code) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = code.find('/', start);
        parts.push_back(
            code.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        std::string_view head = it->substr(0, it->find('-'));
        const std::string key = text::to_upper(head);
        for (const auto& [part, type] : TYPE_ABBREVIATIONS)
            if (key == part) return std::string(type);
    }
    return std::nullopt;
}

TypeFinding find_type(const std::vector<std::string>& lines, const std::optional<std::string>& code,
                      const std::vector<std::string>& known_types) {
    struct KnownType {
        std::string upper;
        std::string prefix;  // upper + " "
        std::size_t upper_chars;
        const std::string* text;
    };
    std::vector<KnownType> pairs;
    pairs.reserve(known_types.size());
    for (const std::string& type : known_types) {
        // An empty type would equal the key of a line made only of punctuation.
        if (type.empty()) continue;
        std::string upper = text::to_upper(type);
        std::string prefix = upper + " ";
        const std::size_t chars = text::code_point_count(upper);
        pairs.push_back({std::move(upper), std::move(prefix), chars, &type});
    }

    static const std::vector<std::string> legal_upper = [] {
        std::vector<std::string> out;
        for (std::string_view name : LEGAL_TYPE_NAMES) out.push_back(text::to_upper(name));
        return out;
    }();

    TypeFinding found;
    const std::size_t limit = std::min(lines.size(), TYPE_SEARCH_LINES);
    for (std::size_t i = 0; i < limit; ++i) {
        const std::string& line = lines[i];
        const std::string key = type_key(line);
        auto exact =
            std::find_if(pairs.begin(), pairs.end(), [&](const KnownType& k) { return k.upper == key; });
        if (exact != pairs.end()) {
            found.type = *exact->text;
            found.from_line = true;
            found.line = i;
            return found;
        }
        auto legal = std::find(legal_upper.begin(), legal_upper.end(), key);
        if (legal != legal_upper.end()) {
            found.type = std::string(LEGAL_TYPE_NAMES[static_cast<std::size_t>(legal - legal_upper.begin())]);
            found.from_line = true;
            found.line = i;
            return found;
        }
        if (line.size() > TYPE_PREFIX_LINE_MAX_BYTES) continue;
        auto prefix = std::find_if(pairs.begin(), pairs.end(), [&](const KnownType& k) {
            return std::string_view(key).starts_with(k.prefix);
        });
        if (prefix != pairs.end()) {
            found.type = *prefix->text;
            found.from_line = true;
            found.line = i;
            found.rest = std::string(trim_view(drop_characters(line, prefix->upper_chars)));
            return found;
        }
    }
    if (code) found.type = type_from_code(*code);
    return found;
}

std::optional<std::string> find_title(const std::vector<std::string>& lines, std::string_view normalized,
                                      const TypeFinding& found, const std::vector<std::string>& known_issuers,
                                      std::optional<std::string>& type) {
    std::string candidate;
    if (found.from_line) {
        candidate = found.rest ? *found.rest : title_under_type_line(lines, found.line, known_issuers);
    }
    if (candidate.empty()) {
        if (auto subject = title_from_subject_line(lines)) {
            candidate = std::move(*subject);
            if (!type) type = std::string(OFFICIAL_LETTER_TYPE);
        }
    }
    if (!type && compiled<RE_ADDRESSEE>().matches(normalized)) type = std::string(OFFICIAL_LETTER_TYPE);
    if (candidate.empty() || !type) return std::nullopt;
    return clean_title(candidate, *type);
}

std::string clean_title(std::string_view candidate, std::string_view type) {
    // 1. Trim, drop brackets at both ends, trim again.
    std::string text(trim_view(strip_ends(trim_view(candidate), U"()")));
    // 2. "V/v" becomes "về việc ".
    text = compiled<RE_SUBJECT_PREFIX>().replace_first(text, "về việc ");
    // 3. Closing punctuation and blanks go.
    text = std::string(strip_end(text, U".:;, "));
    // 4. One blank between words.
    text = join_words(text);
    // 5. A title in capitals is re-cased word by word.
    std::size_t letters = 0, upper = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = text::next_code_point(text, i);
        if (!is_letter(cp)) continue;
        ++letters;
        if (is_upper_letter(cp)) ++upper;
    }
    if (letters > 4 && upper * 4 > letters * 3) {
        std::vector<std::string> words;
        std::size_t position = 0;
        for (std::string_view word : split_at_blanks(text))
            words.push_back(next_recased_word(word, position++));
        text = join(words, " ");
    }
    // 6. The type's name in front; a capital first letter not followed by another becomes small.
    if (!text.empty()) {
        std::size_t i = 0;
        char32_t first = text::next_code_point(text, i);
        std::size_t j = i;
        const bool next_upper = i < text.size() && is_upper_letter(text::next_code_point(text, j));
        if (is_upper_letter(first) && !next_upper) text = text::to_lower(text.substr(0, i)) + text.substr(i);
    }
    std::string title(type);
    title.push_back(' ');
    title.append(text);
    return title;
}

std::string next_recased_word(std::string_view word, std::size_t position) {
    const std::string key = alnum_upper_key(word);
    if (key == "CSCD") return compiled<RE_CSCD>().replace_first(word, "CSCĐ");
    if (contains_entry(ISSUER_ACRONYMS, key) || is_code_token(key) || contains_ascii_digit_or_slash(word))
        return text::to_upper(word);
    std::string lowered = text::to_lower(word);
    return position == 0 ? capitalize_first(lowered) : lowered;
}

}  // namespace kavelo::parse
