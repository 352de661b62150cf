#include "model/folding.h"

#include <gtest/gtest.h>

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
