/*
 * Pins down how lines of Vietnamese official documents are cut into cells, repaired and put into
 * reading order. The cell and repair tests run tables of single lines, while layout_lines gets a
 * whole page, where column order and the dropping of page furniture show together. The remaining
 * tests cover code symbols that lost their Đ, numbers standing in a type line, and a date word
 * glued to a number. No state is shared between the tests, so they can run in any order.
 */
#include "parse/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavelo::parse {
namespace {

using Cells = std::vector<std::string>;

// The header flag goes to split_cells as its second argument. It turns on the cuts at header
// markers such as "V/v", which would break up body sentences that merely cite a number.
struct CellRow {
    const char* name;
    std::string line;
    bool header;
    Cells cells;
};

TEST(SplitCells, CutsAtColumnsRulesAndTheTemplatesMarkers) {
    const CellRow rows[] = {
        {"pipe cells and rules",
         "| ỦY BAN NHÂN DÂN TỈNH HẬU GIANG ------- | CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM Độc lập - Tự do - "
         "Hạnh phúc |",
         true,
         {"ỦY BAN NHÂN DÂN TỈNH HẬU GIANG", "---", "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM",
          "Độc lập - Tự do - Hạnh phúc"}},
        {"wide gaps of a text layer",
         "Nơi nhận:          KT. CHỦ TỊCH",
         false,
         {"Nơi nhận:", "KT. CHỦ TỊCH"}},
        {"number, subject and place-and-date phrase in one cell",
         "Số: 2638/LĐTBXH-KHTC V/v xây dựng dự toán Hà Nội, ngày 05 tháng 3 năm 2024",
         true,
         {"Số: 2638/LĐTBXH-KHTC", "V/v xây dựng dự toán", "Hà Nội, ngày 05 tháng 3 năm 2024"}},
        {"a place of two words stays whole",
         "Yên Phong, ngày 12 tháng 4 năm 2024",
         true,
         {"Yên Phong, ngày 12 tháng 4 năm 2024"}},
        {"header markers are not cut in the body",
         "Căn cứ Nghị định Số: 15/2024/NĐ-CP ngày 01 tháng 02 năm 2024",
         false,
         {"Căn cứ Nghị định Số: 15/2024/NĐ-CP ngày 01 tháng 02 năm 2024"}},
        {"signing mark after the recipients",
         "- Lưu: VT. TM. BAN THƯỜNG VỤ BÍ THƯ Lê Văn Tám",
         false,
         {"- Lưu: VT.", "TM. BAN THƯỜNG VỤ BÍ THƯ Lê Văn Tám"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Whole vectors are compared, so the order and number of cells count too. In the first row
        // the outer pipes leave no empty cells and the seven hyphens come back as a cell of three,
        // which makes four cells in all.
        EXPECT_EQ(split_cells(row.line, row.header), row.cells);
    }
}

TEST(RepairLine, RejoinsSplitLettersAndSetsGluedWordsApart) {
    // Each pair holds the input, then the expected line. Latin Eth looks like Đ on screen, so it
    // is spelled as bytes; that literal is broken before "C LẬP" because C is a hex digit and
    // would be read as part of the escape before it.
    const std::pair<std::string, std::string> rows[] = {
        {"ỦY B AN NHÂN D Â N", "ỦY BAN NHÂN DÂN"},
        {"452/QĐ - U B ND", "452/QĐ - UBND"},
        {"CHỦ TỊ CH", "CHỦ TỊCH"},
        {"VỀVIỆC BAN HÀNH", "VỀ VIỆC BAN HÀNH"},
        {"PHÓ CHỦ NHIỆMTrần Quốc Toản", "PHÓ CHỦ NHIỆM Trần Quốc Toản"},
        {"\xC3\x90\xE1\xBB\x98"
         "C LẬP",
         "ĐỘC LẬP"},                               // Latin Eth for Đ
        {"QĐ\xC3\x90-UBND", "QĐ-UBND"},            // doubled by a font
        {"3120/BGDĐT-GDTrH", "3120/BGDĐT-GDTrH"},  // a symbol keeps its case
        {"A B C", "A B C"},                        // letters that make no known word
    };
    for (const auto& [line, repaired] : rows) {
        SCOPED_TRACE(line);
        EXPECT_EQ(repair_line(line), repaired);
    }
}

TEST(LayoutLines, PutsTheHeadersLeftColumnFirstAndDropsPageFurniture) {
    const std::string text =
        "*Source: https://example.invalid/van-ban*\n"
        "# Về việc phê duyệt kế hoạch\n"
        "ỦY BAN NHÂN DÂN          CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\n"
        "TỈNH BẮC NINH            Độc lập - Tự do - Hạnh phúc\n"
        "Số: 12/QĐ-UBND           Bắc Ninh, ngày 02 tháng 01 năm 2025\n"
        "QUYẾT ĐỊNH\n"
        "CÔNG BÁO/Số 12 + 13/Ngày 20-01-2025\n"
        "17\n"
        "Điều 1. Phê duyệt kế hoạch.\n";
    // Three rows of two cells become six lines, the three left cells before the three right ones.
    // Read row by row, the national title would fall between "ỦY BAN NHÂN DÂN" and "TỈNH BẮC NINH"
    // and split the issuer's name. The source line, the "#" title, the gazette line and the lone
    // "17" leave nothing behind.
    EXPECT_EQ(layout_lines(text),
              (Cells{"ỦY BAN NHÂN DÂN", "TỈNH BẮC NINH", "Số: 12/QĐ-UBND",
                     "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM", "Độc lập - Tự do - Hạnh phúc",
                     "Bắc Ninh, ngày 02 tháng 01 năm 2025", "QUYẾT ĐỊNH", "Điều 1. Phê duyệt kế hoạch."}));
}

// The choice goes by the whole part between separators, not by letter pairs: ND standing alone
// becomes NĐ, while UBND keeps its D, and in HDND only the first D changes.
TEST(RepairCodeSymbols, RestoresĐInKnownParts) {
    EXPECT_EQ(repair_code_symbols("15/QD-UBND"), "15/QĐ-UBND");
    EXPECT_EQ(repair_code_symbols("27/2024/NQ-HDND"), "27/2024/NQ-HĐND");
    EXPECT_EQ(repair_code_symbols("12/2024/ND-CP"), "12/2024/NĐ-CP");
    EXPECT_EQ(repair_code_symbols("45/TP-HC"), "45/TP-HC");
    EXPECT_EQ(repair_code_symbols("10/DA-UBND"), "10/DA-UBND");  // Dự án or Đề án: left as written
}

}  // namespace
}  // namespace kavelo::parse

namespace kavelo::parse {
namespace {

TEST(NumberInTypeLine, ReadsTheNumberAfterTheTypesName) {
    const std::vector<std::string> judgment{"TÒA ÁN NHÂN DÂN TỈNH AN GIANG",
                                            "BẢN ÁN 12/2023/HS-ST NGÀY 05/6/2023 VỀ TỘI TRỘM CẮP TÀI SẢN"};
    const auto found = number_in_type_line(judgment);
    // ASSERT ends the test here if nothing was found, so the dereferences below never touch an
    // empty optional.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->code, "12/2023/HS-ST");
    // The line is a zero-based index into the vector, so 1 means the second line, the one that
    // opens with the type's name.
    EXPECT_EQ(found->line, 1u);
    // The number may follow "SỐ" or come straight after the type's name as in the judgment above,
    // and it ends before "NGÀY" in both.
    const std::vector<std::string> act{"NGHỊ QUYẾT SỐ 15-NQ/TW NGÀY 20 THÁNG 3 NĂM 1990"};
    ASSERT_TRUE(number_in_type_line(act).has_value());
    EXPECT_EQ(number_in_type_line(act)->code, "15-NQ/TW");
    // A type line without a number, or with a bare count, gives nothing.
    EXPECT_FALSE(number_in_type_line({"QUYẾT ĐỊNH", "Về việc thành lập tổ công tác"}).has_value());
    EXPECT_FALSE(number_in_type_line({"BÁO CÁO 6 THÁNG ĐẦU NĂM"}).has_value());
}

TEST(StripGluedDateWord, TakesTheDateWordOffTheNumber) {
    EXPECT_EQ(strip_glued_date_word("39-SLNGÀY"), "39-SL");
    // A number with no date word comes back unchanged.
    EXPECT_EQ(strip_glued_date_word("15/QĐ-UBND"), "15/QĐ-UBND");
}

}  // namespace
}  // namespace kavelo::parse
