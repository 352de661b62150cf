/*
 * Pins down how a document's number and issue date are read from its lines. clean_code and
 * repair_ocr_ones are checked on single strings, then find_code and find_issue_date on whole
 * texts. find_date joins the two: it takes the line where find_code found the number, looks for a
 * date there first, and then turns to the header and the text up to the body. Most tables run
 * through both_forms, so a result may not depend on whether the accents are composed.
 */
#include "parse/number_date.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "parse_test_util.h"

namespace kavelo::parse {
namespace {

using testing::both_forms;
using testing::filler;
using testing::lines_of;
using testing::shown;

// Points, commas and semicolons are trimmed from the ends only, so the point in "12.2024/QĐ"
// stays. Text made of marks alone comes back as an empty string.
TEST(CleanCode, ClosesSlashesAndTrimsPunctuation) {
    const struct {
        const char* name;
        std::string_view input, output;
    } rows[] = {
        {"clean already", "15/2024/QĐ-UBND", "15/2024/QĐ-UBND"},
        {"blanks around slashes", "15 / 2024 /QĐ-UBND", "15/2024/QĐ-UBND"},
        {"final point", "15/QĐ-UBND.", "15/QĐ-UBND"},
        {"marks at both ends", ".,;12/BC;,", "12/BC"},
        {"inner points kept", "12.2024/QĐ", "12.2024/QĐ"},
        {"only marks", ".;", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(clean_code(row.input), row.output);
    }
}

struct CodeRow {
    const char* name;
    std::string text;
    std::optional<std::string> code;
    // Zero-based index of the line that holds the number, which after a bare label is the line
    // below it. It is compared only when a code is both expected and found, so rows expecting none
    // leave it at 0.
    std::size_t line = 0;
};

TEST(FindCode, ReadsTheNumberAndItsLine) {
    // Blanks around a hyphen are closed only when capitals of a symbol follow. "123 / UBND - VP"
    // becomes 123/UBND-VP, but in "15/QĐ-UBND - Hà Nội" the code ends before the second hyphen,
    // since otherwise a merged place name would become part of the number.
    const CodeRow rows[] = {
        {"plain", "Số: 15/2024/QĐ-UBND", "15/2024/QĐ-UBND", 0},
        {"blanks around slashes", "Số:15 / 2024 / QĐ-UBND", "15/2024/QĐ-UBND", 0},
        {"final point", "Số: 15/QĐ-UBND.", "15/QĐ-UBND", 0},
        {"blanks around a hyphen closed up", "Số: 123 / UBND - VP", "123/UBND-VP", 0},
        {"blanks around the hyphen after the number", "Số: 367 - QĐ/TWĐTN-VP", "367-QĐ/TWĐTN-VP", 0},
        {"hyphen with a blank on one side", "Số: 45/TB -VPCP", "45/TB-VPCP", 0},
        {"ampersand inside the symbol", "Số: 278/PGD&ĐT-THCS Thanh Chương, ngày 9 tháng 9 năm 2024",
         "278/PGD&ĐT-THCS", 0},
        {"ampersand after a blank is not the symbol", "Số: 12/QĐ-UBND & các", "12/QĐ-UBND", 0},
        {"a merged place line after a hyphen is not the symbol", "Số: 15/QĐ-UBND - Hà Nội, ngày 5/3/2024",
         "15/QĐ-UBND", 0},
        {"small letters after a hyphen are not the symbol", "Số: 12/UBND - về việc", "12/UBND", 0},
        {"bare label, hyphen with blanks on the next line", "Số:\n45 - TB/VP", "45-TB/VP", 1},
        {"ocr five for S", "5ố: 07/KH-UBND", "07/KH-UBND", 0},
        {"capitals", "SỐ: 07/KH-UBND", "07/KH-UBND", 0},
        {"without accent", "So: 07/KH-UBND", "07/KH-UBND", 0},
        {"without colon", "Số 12/BC-UBND", "12/BC-UBND", 0},
        {"point as label end", "Số. 12/BC", "12/BC", 0},
        {"merged with the date", "Số: 15/QĐ-UBND Hà Nội, ngày 5 tháng 3 năm 2024", "15/QĐ-UBND", 0},
        {"under the header", "ỦY BAN NHÂN DÂN\nTỈNH BẮC NINH\nSố: 15/QĐ-UBND", "15/QĐ-UBND", 2},
        {"bare label then number", "UBND XÃ AN BÌNH\nSố:\n45/TB-VP\nHà Nội", "45/TB-VP", 2},
        {"bare label then no number", "Số:\nHà Nội, ngày 5 tháng 3 năm 2024", std::nullopt},
        {"bare label on the last line", "UBND\nSố:", std::nullopt},
        {"legal basis is not the number", "Căn cứ Quyết định số 15/QĐ-UBND ngày 1/2/2024", std::nullopt},
        {"reference is not the number", "Theo Công văn số 12/UBND", std::nullopt},
        {"label without digits", "Số: QĐ-UBND", std::nullopt},
        {"label inside a word", "Hồ sơ: 12/HS", std::nullopt},
        // Pass 1 looks only at lines beginning with "Số"; pass 2 at any line.
        {"line beginning with So wins", "Quyết định số 9/QĐ\nSố: 15/QĐ-UBND", "15/QĐ-UBND", 1},
        {"any line in pass 2", "ỦY BAN NHÂN DÂN Số 12/UBND-VP", "12/UBND-VP", 0},
        {"a document cited by the body is not the number", "Thực hiện Công văn số 12/UBND-VP", std::nullopt},
        {"nor one cited after the body began", "Kính gửi: Sở Tư pháp\nXét Tờ trình số 175/TTr-NV",
         std::nullopt},
        {"label line that only pass 2 reads", "Sổ tay\nVăn bản số 3/BC", "3/BC", 1},
        {"line 30 is too far", filler(30) + "Số: 1/QĐ", std::nullopt},
        {"line 29 is near enough", filler(29) + "Số: 1/QĐ", "1/QĐ", 29},
        {"label on line 29, number on line 30", filler(29) + "Số:\n1/QĐ", "1/QĐ", 30},
    };
    for (const auto& row : rows) {
        for (const auto& form : both_forms(row.text)) {
            SCOPED_TRACE(std::string(row.name) + " / " + form.form);
            auto found = find_code(lines_of(form.text));
            // Reducing the result to an optional string lets one expectation catch a wrong code, a
            // missing one and an unwanted one.
            EXPECT_EQ(found ? std::optional<std::string>(found->code) : std::nullopt, row.code)
                << shown(found ? std::optional<std::string>(found->code) : std::nullopt);
            // Both sides are checked because a mismatch above does not stop the test, and found
            // may be empty here.
            if (found && row.code) {
                EXPECT_EQ(found->line, row.line);
            }
        }
    }
}

TEST(RepairOcrOnes, AppliesTheSixRepairsInOrder) {
    const struct {
        const char* name;
        std::string_view input, output;
    } rows[] = {
        {"letter glued to a misread one and a digit", "ngàyl5", "ngày 15"},
        {"case-insensitive class takes i", "ngàyi5", "ngày 15"},
        {"digit then misread one ends a word", "năm 202l", "năm 2021"},
        {"misread one before a digit", "ngày |5", "ngày 15"},
        {"two misread ones", "ngày Il tháng", "ngày 11 tháng"},
        {"month word and a lone misread one", "tháng l năm", "tháng 1 năm"},
        {"month word as OCR spells it", "THANG I năm", "THANG 1 năm"},
        {"day word glued to a digit", "ngày12", "ngày 12"},
        {"nothing to repair", "Hà Nội, ngày 5 tháng 3 năm 2024", "Hà Nội, ngày 5 tháng 3 năm 2024"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(repair_ocr_ones(row.input), row.output);
    }
}

// Dates are expected as year, month and day with leading zeros, so "ngày 5 tháng 3 năm 2024" must
// give 2024-03-05. An empty optional means that no date may be found.
struct DateRow {
    const char* name;
    std::string text;
    std::optional<std::string> date;
};

// The issue date of every row's text, in both Unicode forms, without stopping at the body.
void expect_issue_dates(std::span<const DateRow> rows) {
    for (const auto& row : rows) {
        for (const auto& form : both_forms(row.text)) {
            SCOPED_TRACE(std::string(row.name) + " / " + form.form);
            const auto lines = lines_of(form.text);
            // With false, a body line does not end the search, so a row can put a legal basis
            // first and still expect the date below it.
            EXPECT_EQ(find_issue_date(lines, false), row.date);
        }
    }
}

// The date of every row's text, in both Unicode forms, with the line of its number as found.
void expect_dates(std::span<const DateRow> rows) {
    for (const auto& row : rows) {
        for (const auto& form : both_forms(row.text)) {
            SCOPED_TRACE(std::string(row.name) + " / " + form.form);
            const auto lines = lines_of(form.text);
            auto code = find_code(lines);
            // The index comes from find_code on these same lines, so it fits the vector searched
            // here. Rows without a number pass nullopt, which leaves find_date only the header and
            // the text after it.
            EXPECT_EQ(find_date(lines, code ? std::optional<std::size_t>(code->line) : std::nullopt),
                      row.date);
        }
    }
}

// A date that the calendar does not have is passed over and the search goes on: 31 February is
// skipped and 1 March on the next line is taken. The word form wins over a numeric one even when
// it stands later in the line. Years need four digits, and numeric dates may have no blanks
// inside.
TEST(FindIssueDate, ReadsWordAndNumericDates) {
    // Words before the date decide whether it is the issue date. After "từ", "đến", "trước", a
    // clock time or a legal basis the date belongs to something else, and the search moves on to
    // later lines.
    const DateRow rows[] = {
        {"word form", "Hà Nội, ngày 05 tháng 03 năm 2024", "2024-03-05"},
        {"single digits", "ngày 5 tháng 3 năm 2024", "2024-03-05"},
        {"capitals", "BẮC NINH, NGÀY 5 THÁNG 3 NĂM 2024", "2024-03-05"},
        {"without accents", "ngay 5 thang 3 nam 2024", "2024-03-05"},
        {"without blanks", "ngày05tháng03năm2024", "2024-03-05"},
        {"numeric with slashes", "ngày 5/3/2024", "2024-03-05"},
        {"numeric with points", "ngày 5.3.2024", "2024-03-05"},
        {"numeric with hyphens", "Ngày 18-6-2024", "2024-06-18"},
        {"numeric with blanks is no date", "ngày 5 / 3 / 2024", std::nullopt},
        {"numeric needs a blank after the word", "Ngày: 18-6-2024", std::nullopt},
        {"word form before an earlier numeric form", "ngày 5/3/2024 và ngày 7 tháng 4 năm 2024",
         "2024-04-07"},
        {"ocr one glued to the day word", "ngàyl5 tháng 3 năm 2024", "2024-03-15"},
        {"ocr one as month", "ngày 5 tháng l năm 2024", "2024-01-05"},
        {"ocr one before a digit", "ngày I5 tháng 3 năm 2024", "2024-03-15"},
        {"ocr one after a digit", "ngày 1l tháng 3 năm 2024", "2024-03-11"},
        {"ocr two ones", "ngày ll tháng 3 năm 2024", "2024-03-11"},
        {"invalid date then a valid one", "ngày 31 tháng 2 năm 2024\nngày 1 tháng 3 năm 2024", "2024-03-01"},
        {"not a leap year", "ngày 29 tháng 2 năm 2023", std::nullopt},
        {"leap day", "ngày 29 tháng 2 năm 2024", "2024-02-29"},
        {"two-digit year", "ngày 5 tháng 3 năm 24", std::nullopt},
        {"month thirteen", "ngày 5 tháng 13 năm 2024", std::nullopt},
        {"legal basis skipped", "Căn cứ Luật ngày 5 tháng 3 năm 2024", std::nullopt},
        {"from date skipped", "Áp dụng từ ngày 5/3/2024", std::nullopt},
        {"until date skipped", "có hiệu lực đến ngày 5 tháng 3 năm 2024", std::nullopt},
        {"deadline skipped", "gửi trước ngày 5 tháng 3 năm 2024", std::nullopt},
        {"clock time skipped", "Vào lúc 08:30 ngày 5 tháng 3 năm 2024", std::nullopt},
        {"decree reference skipped", "Nghị định số 15 ngày 5 tháng 3 năm 2024", std::nullopt},
        {"circular reference skipped", "Thông tư số 4 ngày 5 tháng 3 năm 2024", std::nullopt},
        {"skipped line then a date", "Căn cứ Luật ngày 1 tháng 1 năm 2015\nngày 5 tháng 3 năm 2024",
         "2024-03-05"},
        {"no date", "QUYẾT ĐỊNH", std::nullopt},
    };
    expect_issue_dates(rows);
}

// Each opening line is followed by a line with a valid date, so whether that date is found shows
// whether the search stopped. "Điều 10." must not count as "Điều 1.", which a plain prefix test
// would confuse.
TEST(FindIssueDate, StopsAtTheFirstBodyLineWhenAsked) {
    const struct {
        const char* name;
        std::string first_line;
        bool stops;
    } rows[] = {
        {"addressee", "Kính gửi: Các đơn vị", true},
        {"legal basis", "Căn cứ Luật Tổ chức chính quyền địa phương;", true},
        {"implementation", "Thực hiện Kế hoạch số 5/KH-UBND", true},
        {"proposal", "Theo đề nghị của Giám đốc Sở", true},
        {"consideration", "Xét đề nghị của Trưởng phòng", true},
        {"assurance", "Để đảm bảo an toàn", true},
        {"recipients", "Nơi nhận:", true},
        {"first heading", "I. MỤC ĐÍCH", true},
        {"first numbered item", "1. Mục đích", true},
        {"first article", "Điều 1. Phạm vi", true},
        {"article ten is not article one", "Điều 10. Hiệu lực", false},
        {"ordinary line", "Dòng nội dung", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto lines = lines_of(row.first_line + "\nngày 5 tháng 3 năm 2024");
        // A stopping line must hide the date below it, hence the negation.
        EXPECT_EQ(find_issue_date(lines, true).has_value(), !row.stops);
        // The same lines without stopping must give the date, which proves that its absence above
        // comes from the flag and not from the text.
        EXPECT_EQ(find_issue_date(lines, false), std::optional<std::string>("2024-03-05"));
    }
}

TEST(FindDate, PrefersTheCodeLineThenTheHeaderThenTheTextUpToTheBody) {
    const DateRow rows[] = {
        {"date on the code line first",
         "Hà Nội, ngày 5 tháng 3 năm 2024\nSố: 15/QĐ-UBND ngày 7 tháng 8 năm 2023", "2023-08-07"},
        {"numeric date on the code line", "ngày 5 tháng 3 năm 2024\nSố: 15/QĐ-UBND ngày 7/8/2023",
         "2023-08-07"},
        {"date on the line after a bare label",
         "ngày 5 tháng 3 năm 2024\nSố:\n45/TB-VP ngày 2 tháng 1 năm 2024", "2024-01-02"},
        {"code line without a date", "Số: 15/QĐ-UBND\nHà Nội, ngày 5 tháng 3 năm 2024", "2024-03-05"},
        {"noise on the code line", "Số: 15/QĐ-UBND từ ngày 1/1/2024\nngày 5 tháng 3 năm 2024", "2024-03-05"},
        {"line 10 whatever precedes it", "Kính gửi: Các đơn vị\n" + filler(9) + "ngày 5 tháng 3 năm 2024",
         "2024-03-05"},
        {"line 20 without a body line before it", filler(20) + "ngày 5 tháng 3 năm 2024", "2024-03-05"},
        {"line 20 after the addressee",
         filler(16) + "Kính gửi: Các đơn vị\n" + filler(3) + "ngày 5 tháng 3 năm 2024", std::nullopt},
        {"line 20 after a legal basis", filler(18) + "Căn cứ Luật\nngày 5 tháng 3 năm 2024", std::nullopt},
        {"no date at all", "Số: 1/QĐ\nQUYẾT ĐỊNH", std::nullopt},
    };
    expect_dates(rows);
}

// A line with the day word but no whole date is joined with up to three lines below it. "ngày 10",
// "tháng", "01", "năm 2026" are four lines and give 2026-01-10; with the year on a fifth line
// nothing is found. The join must begin at the day word, so "tháng 01" followed by "năm 2026"
// gives nothing.
TEST(FindIssueDate, JoinsADateSplitOverLines) {
    // A body or noise line ends the join even though these rows do not stop the search at the
    // body. Otherwise the year of a cited law could complete an unfinished date.
    const DateRow rows[] = {
        {"day, month word and the rest on three lines", "Tân Phú, ngày 10\ntháng\n01 năm 2026", "2026-01-10"},
        {"year on the next line", "Điện\nBiên, ngày 16 tháng 11\nnăm 2023", "2023-11-16"},
        {"day word alone at the end of the place line", "Sơn Tây, ngày\n23 tháng 01 năm 2025", "2025-01-23"},
        {"numeric date after the day word", "Hà Nội, ngày\n5/3/2024", "2024-03-05"},
        {"ocr one in a split date", "ngàyl5\ntháng l\nnăm 2024", "2024-01-15"},
        {"three lines joined", "ngày 10\ntháng\n01\nnăm 2026", "2026-01-10"},
        {"not four", "ngày 10\ntháng\n01\nnăm\n2026", std::nullopt},
        {"a body line ends the join", "ngày 10 tháng 01\nCăn cứ Luật năm 2026", std::nullopt},
        {"a noise line ends the join", "ngày 10 tháng 01\ntừ ngày 2026", std::nullopt},
        {"a line without the day word is not joined", "tháng 01\nnăm 2026", std::nullopt},
        {"a whole date on its line is taken first", "ngày 5 tháng 3 năm 2024\nnăm 2025", "2024-03-05"},
    };
    expect_issue_dates(rows);
}

// A date is taken as a cited document's when a document kind, "số" and a number come before it.
// Without the number, as in "CHỈ THỊ ngày 5 tháng 3 năm 2024", it is the document's own date.
TEST(FindIssueDate, SkipsTheDatesOfCitedDocuments) {
    // Skipping a citation does not end the search: after the directive of 03/9/2019 the split date
    // below is still joined and gives 2025-02-14.
    const DateRow rows[] = {
        {"directive in a capitalised title", "THỰC HIỆN CHỈ THỊ SỐ 37-CT/TW NGÀY 03/9/2019 CỦA BAN BÍ THƯ",
         std::nullopt},
        {"resolution", "triển khai Nghị quyết số 12/NQ-HĐND ngày 7 tháng 4 năm 2025", std::nullopt},
        {"notice", "theo Thông báo số 88/TB-VP ngày 12/5/2025", std::nullopt},
        {"decision", "Quyết định số 5/QĐ-UBND ngày 1/2/2024", std::nullopt},
        {"letter", "V/v thực hiện Công văn số 2231/UBND-NC ngày 28/5/2025", std::nullopt},
        {"the document's own date after a cited one",
         "THỰC HIỆN CHỈ THỊ SỐ 37-CT/TW NGÀY 03/9/2019\nYên Thế, ngày 14\ntháng 02 năm 2025", "2025-02-14"},
        {"a directive without its number is not a reference", "CHỈ THỊ ngày 5 tháng 3 năm 2024",
         "2024-03-05"},
    };
    expect_issue_dates(rows);
}

// Joining works in each place find_date looks. "ngày 05 tháng 3" at the end of the code line takes
// "năm 2024" from the next line and gives 2024-03-05.
TEST(FindDate, JoinsTheCodeLineWithTheRestOfItsDate) {
    // In the last row the date starts at index 16 and the addressee comes only at index 18, so the
    // date is complete before the body line can stop the search.
    const DateRow rows[] = {
        {"date begun on the code line", "Số: 318/TB-UBND Gia Lai, ngày 05 tháng 3\nnăm 2024", "2024-03-05"},
        {"split date in the header", "Số: 27/TB-UBND\nTân Phú, ngày 10\ntháng\n01 năm 2026", "2026-01-10"},
        {"split date after the header, up to the body",
         filler(16) + "Hà Nội, ngày 5\ntháng 3 năm 2024\nKính gửi: Các đơn vị", "2024-03-05"},
    };
    expect_dates(rows);
}

}  // namespace
}  // namespace kavelo::parse
