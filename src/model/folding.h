#pragma once

#include <string>
#include <string_view>

namespace kavelo::model {

// The search form of a text: NFD, marks U+0300..U+036F removed, Đ/đ to "d", then full
// lower-case mapping. Marks produced only by the lower-casing stay. Never fails.
std::string fold_accents(std::string_view text);

}  // namespace kavelo::model
