#include "model/folding.h"

#include <array>
#include <cstdint>
#include <optional>

#include "text/unicode.h"

// Documents are folded at every start-up, so the common letters take a table: each code point
// of the Latin and Vietnamese blocks maps to its folded form, computed once by the Unicode
// path itself. Folding is per code point there (the marks it removes are the only
// non-starters those blocks decompose to, and lower-casing in the root locale is context-free
// outside Greek), so a text made only of such code points folds to the concatenation of
// their table entries. Any other text takes the Unicode path.

namespace kavelo::model {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};
// Basic Latin to Latin Extended-B, the combining diacritical marks, Latin Extended Additional.
constexpr std::array<Range, 3> TABLE_RANGES{{{0x0000, 0x024F}, {0x0300, 0x036F}, {0x1E00, 0x1EFF}}};
constexpr std::size_t TABLE_SIZE = (0x024F + 1) + (0x036F - 0x0300 + 1) + (0x1EFF - 0x1E00 + 1);

std::optional<std::size_t> table_slot(char32_t cp) {
    std::size_t base = 0;
    for (const Range& r : TABLE_RANGES) {
        if (cp >= r.first && cp <= r.last) return base + (cp - r.first);
        base += r.last - r.first + 1;
    }
    return std::nullopt;
}

struct Entry {
    std::uint8_t size = 0;
    bool usable = false;
    char bytes[6] = {};
};

struct FoldTable {
    std::array<Entry, TABLE_SIZE> entries;

    FoldTable() {
        for (const Range& r : TABLE_RANGES) {
            for (char32_t cp = r.first; cp <= r.last; ++cp) {
                std::string one;
                text::append_utf8(one, cp);
                const std::string folded = fold_accents_unicode(one);
                Entry& e = entries[*table_slot(cp)];
                // Only entries whose code point decomposes to starters and removed marks are
                // safe to join (a kept non-starter could be reordered against its neighbours).
                bool joinable = folded.size() <= sizeof e.bytes;
                for (char32_t part : text::to_code_points(text::to_nfd(one))) {
                    const bool removed = part >= 0x300 && part <= 0x36F;
                    if (!removed && text::canonical_combining_class(part) != 0) joinable = false;
                }
                if (!joinable) continue;
                e.usable = true;
                e.size = static_cast<std::uint8_t>(folded.size());
                folded.copy(e.bytes, folded.size());
            }
        }
    }
};

const FoldTable& fold_table() {
    static const FoldTable table;
    return table;
}

// Decodes one well-formed UTF-8 sequence at `pos`; none for a bad or truncated one.
std::optional<char32_t> decode(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    auto cont = [&](std::size_t i) {
        return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    };
    auto at = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i]) & 0x3F); };
    if (b0 >= 0xC2 && b0 <= 0xDF && cont(pos + 1)) {
        const char32_t cp = (static_cast<char32_t>(b0 & 0x1F) << 6) | at(pos + 1);
        pos += 2;
        return cp;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && cont(pos + 1) && cont(pos + 2)) {
        const char32_t cp = (static_cast<char32_t>(b0 & 0x0F) << 12) | (at(pos + 1) << 6) | at(pos + 2);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        pos += 3;
        return cp;
    }
    return std::nullopt;  // four-byte forms lie outside the table anyway
}

}  // namespace

std::string fold_accents(std::string_view text) {
    std::string out;
    fold_accents_into(text, out);
    return out;
}

void fold_accents_into(std::string_view text, std::string& out) {
    const FoldTable& table = fold_table();
    out.clear();
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : static_cast<char>(c));
            ++pos;
            continue;
        }
        const std::optional<char32_t> cp = decode(text, pos);
        const std::optional<std::size_t> slot = cp ? table_slot(*cp) : std::nullopt;
        if (!slot || !table.entries[*slot].usable) {
            out = fold_accents_unicode(text);
            return;
        }
        const Entry& e = table.entries[*slot];
        out.append(e.bytes, e.size);
    }
}

std::string fold_accents_unicode(std::string_view text) {
    bool ascii = true;
    for (unsigned char c : text)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return text::to_lower(text);
    // U+0130 (capital I with dot above) is kept whole through the decomposition, so that its
    // dot is produced by the lower-casing below and stays: "İ" folds to "i" + U+0307.
    std::u32string cps;
    std::size_t start = 0;
    static constexpr std::string_view DOTTED_I = "\u0130";
    while (start <= text.size()) {
        std::size_t at = text.find(DOTTED_I, start);
        std::size_t end = at == std::string_view::npos ? text.size() : at;
        cps += text::to_code_points(text::to_nfd(text.substr(start, end - start)));
        if (at == std::string_view::npos) break;
        cps += U'\u0130';
        start = at + DOTTED_I.size();
    }
    std::string stripped;
    stripped.reserve(text.size());
    for (char32_t cp : cps) {
        if (cp >= 0x300 && cp <= 0x36F) continue;
        if (cp == 0x110 || cp == 0x111) cp = U'd';
        text::append_utf8(stripped, cp);
    }
    return text::to_lower(stripped);
}

}  // namespace kavelo::model
