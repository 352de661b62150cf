#include "text/collate.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucol.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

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

}  // namespace

int collate(std::string_view a, std::string_view b) {
    const icu::Collator* collator = vietnamese_collator();
    const icu::UnicodeString ua = to_icu(a);
    const icu::UnicodeString ub = to_icu(b);
    if (!collator) return ua.compare(ub);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = collator->compare(ua, ub, status);
    if (U_FAILURE(status)) return ua.compare(ub);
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
    // No collation data: the UTF-16 units, high byte first, order as `collate` falls back.
    key.clear();
    for (int32_t i = 0; i < u.length(); ++i) {
        const char16_t unit = u.charAt(i);
        key.push_back(static_cast<char>(unit >> 8));
        key.push_back(static_cast<char>(unit & 0xFF));
    }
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
