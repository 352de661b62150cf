#pragma once

// Shared text operations and tables of field recognition, plus the
// small helpers the steps share. Every function is pure and may be called from any thread;
// texts are UTF-8 (recognition repairs invalid sequences before any step runs).

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavelo::parse {

// Character classes of recognition.
bool is_letter(char32_t cp);        // ASCII letter or Unicode Alphabetic
bool is_number_char(char32_t cp);   // ASCII digit or Unicode numeric category
bool is_alnum(char32_t cp);         // letter or number character
bool is_upper_letter(char32_t cp);  // "A" to "Z" or Unicode Uppercase
bool is_space(char32_t cp);         // Unicode White_Space
inline bool is_ascii_digit(char32_t cp) { return cp >= U'0' && cp <= U'9'; }
inline bool is_ascii_letter(char32_t cp) { return (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z'); }

// Position titles of signing blocks, in capitals; the titles from "PHÓ CHỦ NHIỆM" on are
// those that signing blocks of ministries, offices, party bodies, schools and hospitals add.
inline constexpr std::array<std::string_view, 46> SIGNER_POSITIONS{
    "TỔNG GIÁM ĐỐC",
    "PHÓ GIÁM ĐỐC",
    "GIÁM ĐỐC",
    "PHÓ THỦ TƯỚNG",
    "THỦ TƯỚNG",
    "PHÓ CHỦ TỊCH",
    "CHỦ TỊCH",
    "THỨ TRƯỞNG",
    "BỘ TRƯỞNG",
    "TỔNG CỤC TRƯỞNG",
    "CỤC TRƯỞNG",
    "PHÓ CHÁNH ÁN",
    "CHÁNH ÁN",
    "PHÓ VIỆN TRƯỞNG",
    "VIỆN TRƯỞNG",
    "HIỆU TRƯỞNG",
    "PHÓ TRƯỞNG PHÒNG",
    "TRƯỞNG PHÒNG",
    "PHÓ BÍ THƯ",
    "BÍ THƯ",
    "TRƯỞNG BAN",
    "PHÓ TRƯỞNG BAN",
    "CHÁNH VĂN PHÒNG",
    "CHỈ HUY TRƯỞNG",
    "CHỈ HUY",
    "CHÁNH THANH TRA",
    "TRƯỞNG CÔNG AN",
    "THẨM PHÁN",
    "KIỂM SÁT VIÊN",
    "PHÓ CHỦ NHIỆM",
    "CHỦ NHIỆM",
    "TỔNG THƯ KÝ",
    "PHÓ VỤ TRƯỞNG",
    "VỤ TRƯỞNG",
    "PHÓ CHÁNH VĂN PHÒNG",
    "PHÓ CỤC TRƯỞNG",
    "PHÓ TỔNG CỤC TRƯỞNG",
    "PHÓ HIỆU TRƯỞNG",
    "PHÓ TỔNG GIÁM ĐỐC",
    "PHÓ CHÁNH THANH TRA",
    "PHÓ CHỈ HUY TRƯỞNG",
    "PHÓ TRƯỞNG CÔNG AN",
    "TRƯỞNG ĐOÀN",
    "PHÓ TRƯỞNG ĐOÀN",
    "TRƯỞNG KHOA",
    "PHÓ TRƯỞNG KHOA",
};

inline constexpr std::array<std::string_view, 28> ISSUER_ACRONYMS{
    "BCA",   "UBND", "HĐND", "HDND", "CSCĐ", "CSCD", "K02",  "CAT",  "CAH",  "CAP",
    "TW",    "CP",   "QH",   "TTG",  "BTL",  "CAND", "VN",   "CNXH", "XHCN", "TAND",
    "VKSND", "BHYT", "BHXH", "CBCS", "ANTT", "ATGT", "PCCC", "CNCH",
};

// The first character upper-cased (full mapping), the rest unchanged.
std::string capitalize_first(std::string_view text);

// At least two letters, and every letter upper-case; other characters are ignored.
bool is_upper_line(std::string_view text);

// 3 to 5 characters: one to three ASCII letters, then two ASCII digits (K02, PC06).
bool is_code_token(std::string_view text);

// Trimmed, without one signing-on-behalf mark ("KT.", "TM.", …) at the start, trimmed again.
std::string strip_signing_prefix(std::string_view text);

// Words (split at whitespace) joined with one blank, lower-cased.
std::string collapse_whitespace(std::string_view text);

// Helpers shared by the steps.

// model::fold_accents of the text, the same text for every input. Texts made of
// ASCII, the Latin and Vietnamese letters, the combining diacritics and the general
// punctuation are folded character by character from a table that fold_accents itself
// filled at first use; any other text goes to fold_accents whole.
std::string fold_text(std::string_view text);

// The pieces of the text between runs of whitespace (no empty pieces).
std::vector<std::string_view> split_words(std::string_view text);
// The words of the text joined with one blank (no case change).
std::string join_words(std::string_view text);
std::string join(std::span<const std::string> parts, std::string_view separator);
// The pieces between single blanks (U+0020); empty pieces are kept.
std::vector<std::string_view> split_at_blanks(std::string_view text);

// Whitespace removed from both ends.
std::string_view trim_view(std::string_view text);

// The text without any of the given characters at either end.
std::string_view strip_ends(std::string_view text, std::u32string_view chars);
// The text without any of the given characters at its end.
std::string_view strip_end(std::string_view text, std::u32string_view chars);

// The word's letters and number characters, upper-cased.
std::string alnum_upper_key(std::string_view word);

// Whether the lower-cased text begins with one of the (lower-case) prefixes. Only a bounded
// start of the text is lower-cased, so this stays cheap on very long lines.
bool lower_starts_with_any(std::string_view text, std::span<const std::string_view> prefixes);

// Whether `upper_text` equals one of the entries or begins with one followed by a blank
// (or, with `comma_too`, by a comma: "BỘ TRƯỞNG, CHỦ NHIỆM").
bool equals_or_begins_with_word(std::string_view upper_text, std::span<const std::string_view> entries,
                                bool comma_too = false);

bool contains_entry(std::span<const std::string_view> entries, std::string_view text);

}  // namespace kavelo::parse
