#include "text/collate.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/unicode.h"

namespace kavelo::text {
namespace {

struct OrderRow {
    const char* name;
    std::string_view before;
    std::string_view after;
};

// Each row's first text comes before its second in a Vietnamese dictionary.
constexpr OrderRow ORDER_ROWS[] = {
    {"a before ă", "an", "ăn"},
    {"ă before â", "ăn", "ân"},
    {"â before b", "ấy", "ba"},
    {"d before đ", "dạ", "đa"},
    {"đ before e", "đường", "em"},
    {"e before ê", "em", "êm"},
    {"o before ô", "ong", "ông"},
    {"ô before ơ", "ông", "ơn"},
    {"u before ư", "ủy", "ưa"},
    {"ư before v", "ưu", "văn"},
    {"Văn phòng before Viện", "Văn phòng Chính phủ", "Viện Kiểm sát nhân dân tối cao"},
    {"Ủy ban before Văn phòng", "Ủy ban nhân dân tỉnh", "Văn phòng Chính phủ"},
    {"Đảng ủy after Công an", "Công an tỉnh", "Đảng ủy khối"},
    {"B before Đ", "Bộ Tài chính", "Đảng ủy khối"},
    {"tones weigh after the letters", "Bà Tư", "Ba Văn"},
    {"ô is a letter of its own", "Bo Tu", "Bộ Công an"},
    {"tone order: none before grave", "ma", "mà"},
    {"lower case before upper case", "quyết định", "Quyết định"},
    {"shorter prefix first", "Bộ", "Bộ Tư pháp"},
    {"digits before letters", "2024", "Ban"},
};

TEST(Collate, OrdersAsAVietnameseDictionary) {
    for (const OrderRow& row : ORDER_ROWS) {
        SCOPED_TRACE(row.name);
        EXPECT_LT(collate(row.before, row.after), 0);
        EXPECT_GT(collate(row.after, row.before), 0);
        EXPECT_LT(sort_key(row.before), sort_key(row.after)) << "the key orders as collate does";
        EXPECT_LT(letter_order_key(row.before), letter_order_key(row.after)) << "without ICU's data";
    }
}

TEST(Collate, BothUnicodeFormsAreTheSameText) {
    const std::string_view rows[] = {"Quyết định", "Đảng ủy", "Ủy ban nhân dân", "Viện", "ương"};
    for (std::string_view text : rows) {
        SCOPED_TRACE(std::string(text));
        const std::string nfd = to_nfd(text);
        ASSERT_NE(nfd, std::string(text));
        EXPECT_EQ(collate(text, nfd), 0);
        EXPECT_EQ(sort_key(text), sort_key(nfd));
        EXPECT_EQ(letter_order_key(text), letter_order_key(nfd));
        EXPECT_EQ(collate(text, text), 0);
    }
}

TEST(Collate, IllFormedBytesAreReadAsReplacementCharacters) {
    EXPECT_EQ(collate("a\xFF", "a\xEF\xBF\xBD"), 0);
    EXPECT_EQ(sort_key("a\xC3"), sort_key("a\xEF\xBF\xBD"));
    EXPECT_EQ(collate("", ""), 0);
    EXPECT_LT(collate("", "a"), 0);
}

TEST(SortVietnamese, PutsIssuingBodiesInDictionaryOrder) {
    std::vector<std::string> texts = {
        "Viện Kiểm sát nhân dân tối cao",
        "Ủy ban nhân dân tỉnh",
        "Văn phòng Chính phủ",
        "Đảng ủy khối",
        "Bộ Tài chính",
        "Công an tỉnh",
        "Tòa án nhân dân",
        to_nfd("Ủy ban nhân dân huyện"),
        "Ban Tổ chức",
    };
    texts = sort_vietnamese(std::move(texts));
    const std::vector<std::string> expected = {
        "Ban Tổ chức",          "Bộ Tài chính",        "Công an tỉnh",
        "Đảng ủy khối",         "Tòa án nhân dân",     to_nfd("Ủy ban nhân dân huyện"),
        "Ủy ban nhân dân tỉnh", "Văn phòng Chính phủ", "Viện Kiểm sát nhân dân tối cao",
    };
    EXPECT_EQ(texts, expected);
}

TEST(SortVietnamese, KeepsTheOrderOfTextsThatCompareEqual) {
    std::vector<std::string> texts = {"b", to_nfd("Đề án"), "a", "Đề án"};
    texts = sort_vietnamese(std::move(texts));
    const std::vector<std::string> expected = {"a", "b", to_nfd("Đề án"), "Đề án"};
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(sort_vietnamese({}).empty());
}

}  // namespace
}  // namespace kavelo::text
