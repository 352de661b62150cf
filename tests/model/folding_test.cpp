#include "model/folding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "model/search_text.h"
#include "text/unicode.h"

namespace kavelo::model {
namespace {

struct FoldRow {
    const char* name;
    const char* input;
    const char* folded;
};

TEST(FoldAccents, FoldsVietnamese) {
    const FoldRow rows[] = {
        {"decision", "Quyết định", "quyet dinh"},
        {"party", "Đảng - Đoàn thể", "dang - doan the"},
        {"capitals", "QUYẾT ĐỊNH", "quyet dinh"},
        {"decomposed_input", "Quye\u0302\u0301t \u0111i\u0323nh", "quyet dinh"},
        {"all_tones", "àáảãạ ằắẳẵặ ầấẩẫậ", "aaaaa aaaaa aaaaa"},
        {"horn_letters", "Ơ ư ƠỜ", "o u oo"},
        {"punctuation_kept", "Số: 12/QĐ-UBND\tngày\n", "so: 12/qd-ubnd\tngay\n"},
        {"capital_i_dot", "\u0130", "i\u0307"},
        {"ascii", "ABC xyz 123", "abc xyz 123"},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fold_accents(row.input), row.folded);
    }
}

TEST(FoldAccents, CapitalsFoldLikeSmallLetters) {
    for (const char* s : {"Ủy ban nhân dân tỉnh Đắk Lắk", "Nghị quyết về việc ĐẦU TƯ"}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(fold_accents(text::to_upper(s)), fold_accents(s));
    }
}

// The table covers these blocks; every code point of them, alone and among neighbours that
// a decomposition could reorder against, folds as the Unicode path folds it.
TEST(FoldAccents, TableEqualsUnicodePathOverItsRanges) {
    const std::pair<char32_t, char32_t> ranges[] = {{0x0000, 0x024F}, {0x0300, 0x036F}, {0x1E00, 0x1EFF}};
    for (const auto& [first, last] : ranges) {
        for (char32_t cp = first; cp <= last; ++cp) {
            std::string one;
            text::append_utf8(one, cp);
            ASSERT_EQ(fold_accents(one), fold_accents_unicode(one))
                << "U+" << std::hex << static_cast<unsigned>(cp);
            const std::string among = "Ab" + one + "\u0301\u0323z" + one + "\u1EA0";
            ASSERT_EQ(fold_accents(among), fold_accents_unicode(among))
                << "U+" << std::hex << static_cast<unsigned>(cp);
        }
    }
}

TEST(FoldAccents, TableEqualsUnicodePathOnMixedTexts) {
    const char* const pieces[] = {
        "Quyết", "đ", "Đ", "\u0130", "e\u0302\u0301", "\u0323",   "ΣΑΣ",      "日本",         "😀",
        "ǅ",     "ẞ", " ", "\t",     "\xC3",          "\xE1\xBA", "\xC0\x80", "\xED\xA0\x80", "Ω",
        "ﬁ",     "Ǖ", "ỹ", "\u0345", "\u1DC0",        "a"};
    std::uint32_t seed = 1;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int k = 0; k < 6; ++k) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % std::size(pieces)];
        }
        ASSERT_EQ(fold_accents(text), fold_accents_unicode(text)) << text;
    }
}

TEST(SearchText, JoinsSixTextsAndFolds) {
    Doc d;
    d.title = "Quyết định";
    d.code = "12/QĐ";
    d.issuer = "";
    d.signer = " ";
    d.position = "Chủ tịch";
    d.note = "Ghi chú";
    d.type = "Không tìm";
    rebuild_search_text(d);
    EXPECT_EQ(d.cached_search_text, "quyet dinh 12/qd   chu tich ghi chu");

    Doc fresh = d;
    fresh.cached_search_text.clear();
    EXPECT_EQ(doc_search_text(fresh), d.cached_search_text);
    EXPECT_TRUE(fresh.cached_search_text.empty());
}

}  // namespace
}  // namespace kavelo::model
