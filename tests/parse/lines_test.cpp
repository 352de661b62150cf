/*
 * Checks how raw text becomes clean lines: cut at line feeds, runs of whitespace narrowed to one
 * blank, ends trimmed and empty lines dropped. split_clean_lines returns all the lines together
 * with the normalized text, which keeps its whitespace, while LineIterator hands out one line per
 * call and remembers its place.
 */
#include "parse/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse_test_util.h"
#include "text/unicode.h"

namespace kavelo::parse {
namespace {

using Lines = std::vector<std::string>;

struct LinesRow {
    const char* name;
    std::string text;
    Lines lines;
};

TEST(SplitCleanLines, CutsCollapsesAndDropsEmptyLines) {
    // Some literals are broken after a hex escape because a following "5" or "b" would be read as
    // part of it. The stray byte FF is replaced by U+FFFD, not dropped.
    const LinesRow rows[] = {
        {"empty text", "", {}},
        {"only whitespace", " \t\n \r\n\xC2\xA0\n", {}},
        {"line feeds", "ỦY BAN NHÂN DÂN\nTỈNH BẮC NINH", {"ỦY BAN NHÂN DÂN", "TỈNH BẮC NINH"}},
        {"windows line ends", "ỦY BAN NHÂN DÂN\r\nTỈNH BẮC NINH\r\n", {"ỦY BAN NHÂN DÂN", "TỈNH BẮC NINH"}},
        {"runs of blanks and tabs", "  Số:\t 15/QĐ-UBND    Hà Nội  ", {"Số: 15/QĐ-UBND Hà Nội"}},
        {"unicode spaces",
         "Hà\xC2\xA0Nội,\xE3\x80\x80ngày\xE2\x80\xAF"
         "5",
         {"Hà Nội, ngày 5"}},
        {"blank line dropped", "a\n\t \t\n\nb", {"a", "b"}},
        {"carriage return inside a line is a blank", "a\rb\n", {"a b"}},
        {"lone carriage returns do not cut", "a\r\rb", {"a b"}},
        {"line separator is only a blank",
         "a\xE2\x80\xA8"
         "b",
         {"a b"}},
        {"last piece without a line feed", "a\nb", {"a", "b"}},
        {"invalid bytes repaired", "Số\xFF: 1", {"Số\xEF\xBF\xBD: 1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Only a line feed cuts. Windows line ends still work because the carriage return left at
        // the end is trimmed like a blank.
        const PreparedText prepared = split_clean_lines(row.text);
        EXPECT_EQ(prepared.lines, row.lines);
    }
}

TEST(SplitCleanLines, DecomposedTextGivesTheComposedLines) {
    const std::string text = "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\nĐộc lập - Tự do - Hạnh phúc\n";
    for (const auto& form : testing::both_forms(text)) {
        SCOPED_TRACE(form.form);
        const PreparedText prepared = split_clean_lines(form.text);
        // Whichever Unicode form comes in, the result is composed, so the lines can be compared
        // with composed literals.
        EXPECT_EQ(prepared.normalized, text::to_nfc(text));
        EXPECT_EQ(prepared.lines,
                  (Lines{"CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM", "Độc lập - Tự do - Hạnh phúc"}));
    }
}

TEST(SplitCleanLines, NormalizedTextKeepsItsLineBreaks) {
    const PreparedText prepared = split_clean_lines("Kính  gửi:\r\nCác đơn vị");
    // The double blank and the "\r\n" survive here, though the same text loses both in its clean
    // lines.
    EXPECT_EQ(prepared.normalized, "Kính  gửi:\r\nCác đơn vị");
}

TEST(LineIterator, GivesTheNextCleanLineUntilTheEnd) {
    const std::string text = "\n  QUYẾT   ĐỊNH \r\n\t\nVề việc  X\n";
    LineIterator it(text);
    EXPECT_EQ(it.next_clean_line(), std::optional<std::string>("QUYẾT ĐỊNH"));
    EXPECT_EQ(it.next_clean_line(), std::optional<std::string>("Về việc X"));
    EXPECT_EQ(it.next_clean_line(), std::nullopt);
    // Asking again after the end gives nullopt once more; the iterator does not start over.
    EXPECT_EQ(it.next_clean_line(), std::nullopt);
}

}  // namespace
}  // namespace kavelo::parse
