#pragma once

// Document type and title.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavelo::parse {

// Upper-cased part of a number and symbol, and the type it names.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 21> TYPE_ABBREVIATIONS{{
    {"NQ", "Nghị quyết"}, {"QĐ", "Quyết định"}, {"CT", "Chỉ thị"},
    {"QC", "Quy chế"},    {"TB", "Thông báo"},  {"CTR", "Chương trình"},
    {"KH", "Kế hoạch"},   {"PA", "Phương án"},  {"ĐA", "Đề án"},
    {"DA", "Dự án"},      {"BC", "Báo cáo"},    {"HD", "Hướng dẫn"},
    {"BB", "Biên bản"},   {"TTR", "Tờ trình"},  {"HĐ", "Hợp đồng"},
    {"CV", "Công văn"},   {"CĐ", "Công điện"},  {"GM", "Giấy mời"},
    {"NĐ", "Nghị định"},  {"TT", "Thông tư"},   {"TTLT", "Thông tư liên tịch"},
}};

// The kinds of legal documents that are not in the built-in list of types (stored lists rely
// on that list, so it stays as it is): a line equal to one of them gives it as the type.
inline constexpr std::array<std::string_view, 5> LEGAL_TYPE_NAMES{
    "Thông tư liên tịch", "Thông tư", "Nghị định", "Luật", "Pháp lệnh",
};

// Lower-case starts of a line that begins the body and ends a title.
inline constexpr std::array<std::string_view, 7> SUBJECT_STOP_PREFIXES{
    "căn cứ", "theo ", "kính gửi", "điều ", "xét ", "thực hiện", "nơi nhận",
};

// Upper-case words with which a capitalised line continues a capitalised title.
inline constexpr std::array<std::string_view, 24> TITLE_CONTINUATION_WORDS{
    "VỀ",   "V/V",  "SỐ",        "VÀ",    "CỦA",   "TRONG",  "ĐẾN",    "TỪ",
    "NĂM",  "NGÀY", "THÁNG",     "KHÓA",  "NHIỆM", "CHO",    "VỚI",    "TẠI",
    "HOẶC", "TỈNH", "THÀNH PHỐ", "HUYỆN", "XÃ",    "PHƯỜNG", "THỊ XÃ", "THỊ TRẤN",
};

// Upper-case words at the end of a title line after which an authority's name still
// belongs to the title ("… QUY CHẾ LÀM VIỆC CỦA" / "ỦY BAN NHÂN DÂN TỈNH …").
inline constexpr std::array<std::string_view, 10> TITLE_LINKING_WORDS{
    "CỦA", "VÀ", "VỚI", "CHO", "TẠI", "ĐẾN", "VỀ", "TRONG", "THUỘC", "GIỮA",
};

// The type "Công văn", which the title step settles on for a letter without a type line.
inline constexpr std::string_view OFFICIAL_LETTER_TYPE = "Công văn";

// What the type step hands to the title step.
struct TypeFinding {
    std::optional<std::string> type;
    bool from_line = false;           // the type was read from a line of the text
    std::size_t line = 0;             // that line's index (when from_line)
    std::optional<std::string> rest;  // the rest of that line after the type's name
};

// The type from the first 45 lines against the known types (in list order) and the legal
// type names, else from the abbreviation in the code.
TypeFinding find_type(const std::vector<std::string>& lines, const std::optional<std::string>& code,
                      const std::vector<std::string>& known_types);

// The type named by the code's abbreviation (parts from the last "/" backwards), or nothing.
std::optional<std::string> type_from_code(std::string_view code);

// The title, from the type line, the lines under it or a subject line. `type` is the
// type found so far and may become "Công văn".
std::optional<std::string> find_title(const std::vector<std::string>& lines, std::string_view normalized,
                                      const TypeFinding& found, const std::vector<std::string>& known_issuers,
                                      std::optional<std::string>& type);

// A non-empty title candidate cleaned, re-cased when in capitals, with the type in front.
std::string clean_title(std::string_view candidate, std::string_view type);

// One word of a capitalised title re-cased; `position` counts words from 0.
std::string next_recased_word(std::string_view word, std::size_t position);

// fold_accents of the text with whitespace runs collapsed to one blank.
std::string fold_and_collapse(std::string_view text);

}  // namespace kavelo::parse
