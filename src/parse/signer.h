#pragma once

// Signer and position.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavelo::parse {

// Words kept upper-case in a re-cased name.
inline constexpr std::array<std::string_view, 18> NAME_ACRONYMS{
    "UBND",  "HĐND", "TAND", "VKSND", "MTTQ", "BCH",    "TNHH", "CP", "TW",
    "ĐCSVN", "CSGT", "PCCC", "BHXH",  "BHYT", "LĐTBXH", "TP",   "TX", "TT",
};

struct SignerFinding {
    std::optional<std::string> position;
    std::optional<std::string> signer;
};

// The lowest position line among the last 30 lines, and the name a few lines under it.
SignerFinding find_signer(const std::vector<std::string>& lines);

// One word of a name written in capitals, re-cased ("NGUYỄN" to "Nguyễn"; acronyms and
// words without a vowel stay upper-case).
std::string normalize_name_case(std::string_view word);

}  // namespace kavelo::parse
