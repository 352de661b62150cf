#pragma once

// Vietnamese alphabetical order over ICU's collation for the locale "vi": a before ă before
// â, d before đ, e before ê, o before ô before ơ, u before ư, tones after the letter, case
// and tone differences weighed after the letters. Every function takes UTF-8; ill-formed
// input is read with U+FFFD in place of each bad sequence. Safe to call from any thread.

#include <string>
#include <string_view>
#include <vector>

namespace kavelo::text {

// Negative, zero or positive as `a` sorts before, with or after `b` in Vietnamese order.
// Texts that differ only in their Unicode form (composed or decomposed) compare equal.
int collate(std::string_view a, std::string_view b);

// Bytes that compare (as unsigned bytes, std::string's `<`) exactly as `collate` orders
// the texts: the key to sort by when many texts are compared many times.
std::string sort_key(std::string_view s);

// The same order without ICU's collation data (which a build may lack): the letters of the
// Vietnamese alphabet, then tones (none, grave, hook, tilde, acute, dot), then case, each
// level weighed only where the earlier ones are equal. What the functions above use when
// ICU cannot give a collator.
std::string letter_order_key(std::string_view s);

// `texts` in Vietnamese order; texts equal in that order keep their relative order.
[[nodiscard]] std::vector<std::string> sort_vietnamese(std::vector<std::string> texts);

}  // namespace kavelo::text
