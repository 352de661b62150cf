#pragma once

// Document field.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavelo::parse {

// Tokens of the upper-cased number and symbol that point to a field.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 9> FIELD_CODE_HINTS{{
    {"HS", "Hình sự"},
    {"DS", "Dân sự"},
    {"HC", "Hành chính"},
    {"DT", "Đảng - Đoàn thể"},
    {"DD", "Đảng - Đoàn thể"},
    {"DANG", "Đảng - Đoàn thể"},
    {"CM", "Chuyên môn nghiệp vụ"},
    {"NV", "Chuyên môn nghiệp vụ"},
    {"CMNV", "Chuyên môn nghiệp vụ"},
}};

// Accent-free, lower-case keywords of each default field; an entry listed twice counts twice.
inline constexpr std::array<std::string_view, 20> CRIMINAL_KEYWORDS{
    "hinh su",          "khoi to",          "truy to",  "bi can",          "bi cao",
    "vu an hinh su",    "dieu tra hinh su", "truy na",  "tam giam",        "tam giu",
    "hinh phat",        "xet xu",           "ban an",   "cao trang",       "vien kiem sat",
    "co quan dieu tra", "toi pham",         "pham toi", "khung hinh phat", "hinh su",
};
inline constexpr std::array<std::string_view, 12> CIVIL_KEYWORDS{
    "dan su",
    "hon nhan",
    "ly hon",
    "thua ke",
    "tranh chap dat dai",
    "quyen su dung dat",
    "boi thuong thiet hai",
    "hop dong dan su",
    "nghia vu dan su",
    "tai san chung",
    "giao dich dan su",
    "dan su",
};
inline constexpr std::array<std::string_view, 12> ADMINISTRATIVE_KEYWORDS{
    "hanh chinh", "thu tuc hanh chinh", "xu phat hanh chinh", "khieu nai",
    "to cao",     "can bo cong chuc",   "co quan nha nuoc",   "quan ly nha nuoc",
    "cap phep",   "dang ky ho tich",    "chung thuc",         "hanh chinh",
};
inline constexpr std::array<std::string_view, 15> PARTY_KEYWORDS{
    "cong tac dang", "chi bo",          "dang vien",    "dai hoi dang",   "dang bo",
    "doan the",      "doan thanh nien", "cong doan",    "hoi phu nu",     "mat tran to quoc",
    "tuyen giao",    "kiem tra dang",   "ky luat dang", "sinh hoat dang", "dang - doan the",
};
inline constexpr std::array<std::string_view, 10> PROFESSIONAL_KEYWORDS{
    "chuyen mon nghiep vu",
    "huong dan nghiep vu",
    "dao tao",
    "tap huan",
    "chuyen mon",
    "nghiep vu",
    "quy trinh nghiep vu",
    "chuyen nganh",
    "huong dan chuyen mon",
    "boi duong chuyen mon",
};

struct FieldKeywords {
    std::string_view field;
    std::span<const std::string_view> keywords;
};

// The five default fields in scoring order (the order of DEFAULT_FIELDS) with their keywords.
inline constexpr std::array<FieldKeywords, 5> FIELD_KEYWORDS{{
    {"Hình sự", CRIMINAL_KEYWORDS},
    {"Dân sự", CIVIL_KEYWORDS},
    {"Hành chính", ADMINISTRATIVE_KEYWORDS},
    {"Đảng - Đoàn thể", PARTY_KEYWORDS},
    {"Chuyên môn nghiệp vụ", PROFESSIONAL_KEYWORDS},
}};

inline constexpr float FIELD_TITLE_WEIGHT = 0.4f;
inline constexpr float FIELD_TEXT_WEIGHT = 0.25f;
inline constexpr float FIELD_HINT_WEIGHT = 0.35f;
inline constexpr float FIELD_THRESHOLD = 0.6f;

// The keywords, in list order, that occur in the folded text as whole blank-separated
// words (the text's start and end count as blanks).
std::vector<std::string_view> match_keywords(std::string_view folded,
                                             std::span<const std::string_view> keywords);

// The field hinted by the first token of the code (cut at blanks, "-", "." and "/") found
// in FIELD_CODE_HINTS, or nothing.
std::optional<std::string_view> field_hint(std::string_view code);

// The score of each default field, in FIELD_KEYWORDS order.
std::array<float, 5> field_scores(std::string_view normalized, const std::optional<std::string>& code,
                                  const std::optional<std::string>& title);

// The best-scoring default field when its score reaches 0.6, else nothing.
std::optional<std::string> find_field(std::string_view normalized, const std::optional<std::string>& code,
                                      const std::optional<std::string>& title);

}  // namespace kavelo::parse
