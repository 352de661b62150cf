#include "parse/text_ops.h"

#include <algorithm>

#include "model/folding.h"
#include "parse/patterns.h"
#include "text/unicode.h"

namespace kavelo::parse {
namespace {

// The code point at byte i, moving i past it; ASCII without a call.
inline char32_t decode(std::string_view text, std::size_t& i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
        ++i;
        return byte;
    }
    return text::next_code_point(text, i);
}

}  // namespace

bool is_letter(char32_t cp) { return is_ascii_letter(cp) || (cp >= 0x80 && text::is_alphabetic(cp)); }

bool is_number_char(char32_t cp) { return is_ascii_digit(cp) || (cp >= 0x80 && text::is_numeric(cp)); }

bool is_alnum(char32_t cp) { return is_letter(cp) || is_number_char(cp); }

bool is_upper_letter(char32_t cp) {
    return (cp >= U'A' && cp <= U'Z') || (cp >= 0x80 && text::is_uppercase(cp));
}

bool is_space(char32_t cp) {
    if (cp < 0x80) return cp == U' ' || (cp >= U'\t' && cp <= U'\r');
    return text::is_white_space(cp);
}

std::string capitalize_first(std::string_view text) {
    if (text.empty()) return {};
    std::size_t i = 0;
    text::next_code_point(text, i);
    std::string out = text::to_upper(text.substr(0, i));
    out.append(text.substr(i));
    return out;
}

bool is_upper_line(std::string_view text) {
    std::size_t letters = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = text::next_code_point(text, i);
        if (!is_letter(cp)) continue;
        if (!is_upper_letter(cp)) return false;
        ++letters;
    }
    return letters >= 2;
}

bool is_code_token(std::string_view text) {
    std::u32string cps = text::to_code_points(text);
    const std::size_t n = cps.size();
    if (n < 3 || n > 5) return false;
    if (!is_ascii_digit(cps[n - 1]) || !is_ascii_digit(cps[n - 2])) return false;
    return std::all_of(cps.begin(), cps.end() - 2, [](char32_t cp) { return is_ascii_letter(cp); });
}

std::string strip_signing_prefix(std::string_view text) {
    std::string_view trimmed = trim_view(text);
    const text::Pattern& prefix = compiled<RE_SIGNING_PREFIX>();
    if (auto m = prefix.find(trimmed)) return std::string(trim_view(trimmed.substr(m->end())));
    return std::string(trimmed);
}

std::string collapse_whitespace(std::string_view text) { return text::to_lower(join_words(text)); }

namespace {

// Folding a text is folding its characters one by one and joining the results when
//   - every character that is not a combining mark has combining class 0 and is either
//     left alone by the canonical decomposition or decomposed into an ASCII letter and
//     marks of U+0300..U+036F, and
//   - every combining mark lies in U+0300..U+036F:
// the canonical reordering then only moves marks that folding drops, and the lower-casing
// that follows is one-to-one and context-free for these characters (U+0130, whose
// lower-case form grows, is left out).
struct FoldRange {
    char32_t first, last;
};
constexpr FoldRange FOLD_RANGES[] = {{0x80, 0x24F}, {0x300, 0x36F}, {0x1E00, 0x1EFF}, {0x2000, 0x206F}};
constexpr std::size_t FOLD_TABLE_SIZE =
    (0x24F - 0x80 + 1) + (0x36F - 0x300 + 1) + (0x1EFF - 0x1E00 + 1) + (0x206F - 0x2000 + 1);

std::size_t fold_slot(char32_t cp) {
    std::size_t base = 0;
    for (const FoldRange& r : FOLD_RANGES) {
        if (cp >= r.first && cp <= r.last) return base + (cp - r.first);
        base += r.last - r.first + 1;
    }
    return FOLD_TABLE_SIZE;
}

struct FoldEntry {
    bool simple = false;
    std::string folded;
};

bool in_mark_range(char32_t cp) { return cp >= 0x300 && cp <= 0x36F; }

bool decomposes_simply(char32_t cp) {
    if (cp == 0x130) return false;
    std::string one;
    text::append_utf8(one, cp);
    const std::u32string nfd = text::to_code_points(text::to_nfd(one));
    if (in_mark_range(cp)) return !nfd.empty() && std::all_of(nfd.begin(), nfd.end(), in_mark_range);
    if (text::canonical_combining_class(cp) != 0) return false;
    if (nfd.size() == 1) return nfd[0] == cp;
    return nfd.size() > 1 && nfd[0] < 0x80 && std::all_of(nfd.begin() + 1, nfd.end(), in_mark_range);
}

const std::vector<FoldEntry>& fold_table() {
    static const std::vector<FoldEntry> table = [] {
        std::vector<FoldEntry> entries(FOLD_TABLE_SIZE);
        for (const FoldRange& r : FOLD_RANGES)
            for (char32_t cp = r.first; cp <= r.last; ++cp) {
                FoldEntry& e = entries[fold_slot(cp)];
                if (!decomposes_simply(cp)) continue;
                std::string one;
                text::append_utf8(one, cp);
                e.folded = model::fold_accents(one);
                // A mark must fold to nothing, any other character to itself or one letter.
                const std::size_t n = text::code_point_count(e.folded);
                e.simple = in_mark_range(cp) ? n == 0 : n == 1;
            }
        return entries;
    }();
    return table;
}

}  // namespace

std::string fold_text(std::string_view text) {
    const std::vector<FoldEntry>& table = fold_table();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32)
                                                     : static_cast<char>(byte));
            ++i;
            continue;
        }
        // An ill-formed sequence reads as U+FFFD, which lies outside the table.
        const std::size_t slot = fold_slot(text::next_code_point(text, i));
        if (slot == FOLD_TABLE_SIZE || !table[slot].simple) return model::fold_accents(text);
        out.append(table[slot].folded);
    }
    return out;
}

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        if (is_space(decode(text, i))) {
            if (start != std::string_view::npos) words.push_back(text.substr(start, at - start));
            start = std::string_view::npos;
        } else if (start == std::string_view::npos) {
            start = at;
        }
    }
    if (start != std::string_view::npos) words.push_back(text.substr(start));
    return words;
}

std::string join_words(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pending_blank = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        if (is_space(decode(text, i))) {
            pending_blank = true;
            continue;
        }
        if (pending_blank && !out.empty()) out.push_back(' ');
        pending_blank = false;
        out.append(text.substr(at, i - at));
    }
    return out;
}

std::string join(std::span<const std::string> parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::vector<std::string_view> split_at_blanks(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t blank = text.find(' ', start);
        if (blank == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
}

namespace {

bool is_one_of(char32_t cp, std::u32string_view chars) { return chars.find(cp) != std::u32string_view::npos; }

std::size_t start_of_last_code_point(std::string_view text, std::size_t end) {
    std::size_t s = end - 1;
    while (s > 0 && (static_cast<unsigned char>(text[s]) & 0xC0) == 0x80 && end - s < 4) --s;
    return s;
}

}  // namespace

std::string_view trim_view(std::string_view text) {
    std::size_t b = 0;
    while (b < text.size()) {
        std::size_t i = b;
        if (!is_space(text::next_code_point(text, i))) break;
        b = i;
    }
    std::size_t e = text.size();
    while (e > b) {
        std::size_t s = start_of_last_code_point(text, e);
        std::size_t i = s;
        if (!is_space(text::next_code_point(text, i)) || i != e) break;
        e = s;
    }
    return text.substr(b, e - b);
}

std::string_view strip_end(std::string_view text, std::u32string_view chars) {
    std::size_t e = text.size();
    while (e > 0) {
        std::size_t s = start_of_last_code_point(text, e);
        std::size_t i = s;
        char32_t cp = text::next_code_point(text, i);
        if (i != e || !is_one_of(cp, chars)) break;
        e = s;
    }
    return text.substr(0, e);
}

std::string_view strip_ends(std::string_view text, std::u32string_view chars) {
    std::size_t b = 0;
    while (b < text.size()) {
        std::size_t i = b;
        if (!is_one_of(text::next_code_point(text, i), chars)) break;
        b = i;
    }
    return strip_end(text.substr(b), chars);
}

std::string alnum_upper_key(std::string_view word) {
    std::string kept;
    kept.reserve(word.size());
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t at = i;
        if (is_alnum(text::next_code_point(word, i))) kept.append(word.substr(at, i - at));
    }
    return text::to_upper(kept);
}

bool lower_starts_with_any(std::string_view text, std::span<const std::string_view> prefixes) {
    std::size_t longest = 0;
    for (std::string_view p : prefixes) longest = std::max(longest, text::code_point_count(p));
    // Lower-casing never shortens a character to nothing, so the first `longest` characters
    // of the lower-cased text come from at most as many characters of the text; a few more
    // are kept for the context of context-dependent mappings.
    std::size_t end = 0;
    for (std::size_t n = 0; end < text.size() && n < longest + 4; ++n) text::next_code_point(text, end);
    const std::string lowered = text::to_lower(text.substr(0, end));
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view p) { return std::string_view(lowered).starts_with(p); });
}

bool equals_or_begins_with_word(std::string_view upper_text, std::span<const std::string_view> entries,
                                bool comma_too) {
    for (std::string_view entry : entries) {
        if (!upper_text.starts_with(entry)) continue;
        if (upper_text.size() == entry.size() || upper_text[entry.size()] == ' ') return true;
        if (comma_too && upper_text[entry.size()] == ',') return true;
    }
    return false;
}

bool contains_entry(std::span<const std::string_view> entries, std::string_view text) {
    return std::find(entries.begin(), entries.end(), text) != entries.end();
}

}  // namespace kavelo::parse
