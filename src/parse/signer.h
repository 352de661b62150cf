#pragma once

// Signer and position.

#include <array>
#include <cstddef>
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

// The lowest signing block of the body, wherever it stands (also before an annex): the cell
// with a position title (after a mark such as "KT.", "TM.", "THỪA LỆNH"), whose position is
// the last title of its upper-case run with the body it heads, and the name after it in the
// same cell or a few cells under it ("(Đã ký)", ranks and academic titles passed over).
// Lines above `body_start` (the header, the title and the authority line under it) are
// never read: a position named there is not a signing block.
SignerFinding find_signer(const std::vector<std::string>& lines, std::size_t body_start = 0);

// Where the body begins: the first line after the number's and the type's lines that
// begins the body ("Căn cứ", "Kính gửi", "Điều 1", …; the recipients heading, which may
// stand either side of the signing block, does not count), else the line after them.
std::size_t body_start_line(const std::vector<std::string>& lines, std::optional<std::size_t> code_line,
                            std::optional<std::size_t> type_line);

// One word of a name written in capitals, re-cased ("NGUYỄN" to "Nguyễn"; acronyms and
// words without a vowel stay upper-case).
std::string normalize_name_case(std::string_view word);

}  // namespace kavelo::parse
