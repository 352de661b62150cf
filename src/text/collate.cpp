#include "text/collate.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "text/unicode.h"

namespace kavelo::text {
namespace {

icu::UnicodeString to_icu(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

// One collator per thread: an ICU collator may not be used by two threads at once.
// Null only when ICU has no collation data at all; the texts' code points decide then.
const icu::Collator* vietnamese_collator() {
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale("vi"), status));
        if (U_FAILURE(status)) return std::unique_ptr<icu::Collator>();
        // Composed and decomposed Vietnamese letters are the same letters.
        made->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
        if (U_FAILURE(status)) return std::unique_ptr<icu::Collator>();
        return made;
    }();
    return collator.get();
}

// The letters of the Vietnamese alphabet (and the four of foreign words) in their order, as
// lower-case base letters with the mark that makes each a letter of its own.
struct AlphabetLetter {
    char32_t base;
    char32_t mark;  // 0, or U+0306 breve, U+0302 circumflex, U+031B horn
};
constexpr AlphabetLetter ALPHABET[] = {
    {U'a', 0}, {U'a', 0x306}, {U'a', 0x302}, {U'b', 0}, {U'c', 0}, {U'd', 0},     {U'đ', 0},
    {U'e', 0}, {U'e', 0x302}, {U'f', 0},     {U'g', 0}, {U'h', 0}, {U'i', 0},     {U'j', 0},
    {U'k', 0}, {U'l', 0},     {U'm', 0},     {U'n', 0}, {U'o', 0}, {U'o', 0x302}, {U'o', 0x31B},
    {U'p', 0}, {U'q', 0},     {U'r', 0},     {U's', 0}, {U't', 0}, {U'u', 0},     {U'u', 0x31B},
    {U'v', 0}, {U'w', 0},     {U'x', 0},     {U'y', 0}, {U'z', 0},
};

// The tones in dictionary order after the toneless letter: grave, hook, tilde, acute, dot.
int tone_rank(char32_t mark) {
    switch (mark) {
        case 0x300:
            return 2;
        case 0x309:
            return 3;
        case 0x303:
            return 4;
        case 0x301:
            return 5;
        case 0x323:
            return 6;
        default:
            return 0;
    }
}

bool is_letter_mark(char32_t mark) { return mark == 0x306 || mark == 0x302 || mark == 0x31B; }

void put3(std::string& key, std::uint32_t value) {
    key.push_back(static_cast<char>((value >> 16) & 0xFF));
    key.push_back(static_cast<char>((value >> 8) & 0xFF));
    key.push_back(static_cast<char>(value & 0xFF));
}

}  // namespace

std::string letter_order_key(std::string_view s) {
    // Decomposed, so that each letter is its base followed by its marks in a fixed order.
    const icu::UnicodeString u = to_icu(to_nfd(s));
    std::string primary, secondary, tertiary;
    for (int32_t i = 0; i < u.length();) {
        const UChar32 cp = u.char32At(i);
        i = u.moveIndex32(i, 1);
        const auto lower = static_cast<char32_t>(u_tolower(cp));
        const bool upper = lower != static_cast<char32_t>(cp);
        char32_t letter_mark = 0;
        int tone = 1;
        for (;;) {  // the marks that follow this character
            if (i >= u.length()) break;
            const auto next = static_cast<char32_t>(u.char32At(i));
            if (is_letter_mark(next) && letter_mark == 0) {
                letter_mark = next;
            } else if (tone_rank(next) != 0 && tone == 1) {
                tone = tone_rank(next);
            } else {
                break;  // not a mark, or another one: weighed as a character of its own
            }
            i = u.moveIndex32(i, 1);
        }
        // Primary weights: blanks and punctuation, then digits, then letters, then the rest
        // by code point; every weight is above zero, which ends the level.
        std::uint32_t weight = 0;
        std::size_t rank = 0;
        for (; rank < std::size(ALPHABET); ++rank)
            if (ALPHABET[rank].base == lower && ALPHABET[rank].mark == letter_mark) break;
        if (rank < std::size(ALPHABET)) {
            weight = 0x20000 + static_cast<std::uint32_t>(rank);
        } else if (lower >= U'0' && lower <= U'9') {
            weight = 0x10000 + static_cast<std::uint32_t>(lower - U'0');
        } else if (lower < 0x80) {
            weight = 1 + static_cast<std::uint32_t>(lower);
        } else {
            weight = 0x30000 + static_cast<std::uint32_t>(lower);
            if (letter_mark != 0) {  // a mark that makes no letter here: keep it apart
                put3(primary, weight);
                weight = 0x30000 + static_cast<std::uint32_t>(letter_mark);
            }
        }
        put3(primary, weight);
        secondary.push_back(static_cast<char>(tone));
        tertiary.push_back(static_cast<char>(upper ? 2 : 1));
    }
    std::string key = std::move(primary);
    put3(key, 0);
    key += secondary;
    key.push_back('\0');
    key += tertiary;
    return key;
}

namespace {}  // namespace

int collate(std::string_view a, std::string_view b) {
    const icu::Collator* collator = vietnamese_collator();
    const icu::UnicodeString ua = to_icu(a);
    const icu::UnicodeString ub = to_icu(b);
    const auto by_letters = [&] {
        const std::string ka = letter_order_key(a), kb = letter_order_key(b);
        return ka < kb ? -1 : (kb < ka ? 1 : 0);
    };
    if (!collator) return by_letters();
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = collator->compare(ua, ub, status);
    if (U_FAILURE(status)) return by_letters();
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

std::string sort_key(std::string_view s) {
    const icu::Collator* collator = vietnamese_collator();
    const icu::UnicodeString u = to_icu(s);
    std::string key;
    if (collator) {
        key.resize(std::max<std::size_t>(64, 4 * static_cast<std::size_t>(u.length()) + 16));
        for (;;) {
            const int32_t needed = collator->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()),
                                                        static_cast<int32_t>(key.size()));
            if (needed > 0 && static_cast<std::size_t>(needed) <= key.size()) {
                key.resize(static_cast<std::size_t>(needed) - 1);  // without the closing zero
                return key;
            }
            if (needed <= 0) break;
            key.resize(static_cast<std::size_t>(needed));
        }
    }
    // No collation data: the alphabet's own order, as `collate` falls back.
    key = letter_order_key(s);
    return key;
}

std::vector<std::string> sort_vietnamese(std::vector<std::string> texts) {
    std::vector<std::pair<std::string, std::size_t>> keyed;
    keyed.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) keyed.emplace_back(sort_key(texts[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    for (const auto& entry : keyed) sorted.push_back(std::move(texts[entry.second]));
    return sorted;
}

}  // namespace kavelo::text
