#pragma once

#include <string>
#include <string_view>

namespace kavelo::model {

// The search form of a text: NFD, marks U+0300..U+036F removed, Đ/đ to "d", then full
// lower-case mapping. Marks produced only by the lower-casing stay. Never fails; any thread.
// Texts made of Latin and Vietnamese letters are folded through a table; the result is
// always that of fold_accents_unicode.
std::string fold_accents(std::string_view text);

// The same into `out`, which it replaces: a caller folding many texts reuses one buffer.
void fold_accents_into(std::string_view text, std::string& out);

// The same folding computed through the Unicode functions for any text.
std::string fold_accents_unicode(std::string_view text);

}  // namespace kavelo::model
