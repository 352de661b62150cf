#include "parse/type_title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/categories.h"
#include "parse_test_util.h"

namespace kavelo::parse {
namespace {

using testing::both_forms;
using testing::filler;
using testing::lines_of;
using testing::shown;
using Texts = std::vector<std::string>;

struct TypeRow {
    const char* name;
    Texts known;
    std::string text;
    std::optional<std::string> code;
    std::optional<std::string> type;
    bool from_line = false;
    std::size_t line = 0;
    std::optional<std::string> rest = std::nullopt;
};

enum class Rest { Checked, Unchecked };

// The type found in every row's text, in both Unicode forms, with its line when a line named
// it, and the rest of that line when asked.
void expect_types(std::span<const TypeRow> rows, Rest rest) {
    for (const auto& row : rows) {
        for (const auto& form : both_forms(row.text)) {
            SCOPED_TRACE(std::string(row.name) + " / " + form.form);
            const TypeFinding found = find_type(lines_of(form.text), row.code, row.known);
            EXPECT_EQ(found.type, row.type) << shown(found.type);
            EXPECT_EQ(found.from_line, row.from_line);
            if (row.from_line) {
                EXPECT_EQ(found.line, row.line);
            }
            if (rest == Rest::Checked) {
                EXPECT_EQ(found.rest, row.rest) << shown(found.rest);
            }
        }
    }
}

TEST(FindType, FromTheFirstLinesThenFromTheCode) {
    const std::string long_line =
        "KẾ HOẠCH triển khai thực hiện công tác phòng chống thiên tai và tìm kiếm cứu nạn năm 2024";
    const TypeRow rows[] = {
        {"line equal to a type", {"Quyết định"}, "QUYẾT ĐỊNH", std::nullopt, "Quyết định", true, 0},
        {"punctuation dropped", {"Quyết định"}, "QUYẾT ĐỊNH:", std::nullopt, "Quyết định", true, 0},
        {"type as the list writes it", {"quyết định"}, "Quyết Định", std::nullopt, "quyết định", true, 0},
        {"type line under the header",
         {"Quyết định"},
         "ỦY BAN NHÂN DÂN\nSố: 1/QĐ\nQUYẾT ĐỊNH",
         "1/QĐ",
         "Quyết định",
         true,
         2},
        {"prefix pass with a rest",
         {"Kế hoạch"},
         "KẾ HOẠCH triển khai công tác năm 2024",
         std::nullopt,
         "Kế hoạch",
         true,
         0,
         "triển khai công tác năm 2024"},
        {"prefix line longer than 84 bytes", {"Kế hoạch"}, long_line, std::nullopt, std::nullopt},
        {"equal line may be long", {long_line}, long_line, std::nullopt, long_line, true, 0},
        {"longer known type by the equal pass",
         {"Quyết định", "Quyết định khen thưởng"},
         "QUYẾT ĐỊNH KHEN THƯỞNG",
         std::nullopt,
         "Quyết định khen thưởng",
         true,
         0},
        {"first prefix in list order",
         {"Quyết định", "Quyết định khen thưởng"},
         "QUYẾT ĐỊNH KHEN THƯỞNG NĂM 2024",
         std::nullopt,
         "Quyết định",
         true,
         0,
         "KHEN THƯỞNG NĂM 2024"},
        {"prefix needs a blank after the type", {"Kế hoạch"}, "KẾ HOẠCHX", std::nullopt, std::nullopt},
        // The rest is cut by characters of the line as written, punctuation included.
        {"rest cut from the line as written",
         {"Kế hoạch"},
         "- KẾ HOẠCH năm 2024",
         std::nullopt,
         "Kế hoạch",
         true,
         0,
         "CH năm 2024"},
        {"line 44 is near enough",
         {"Quyết định"},
         filler(44) + "QUYẾT ĐỊNH",
         std::nullopt,
         "Quyết định",
         true,
         44},
        {"line 45 is too far", {"Quyết định"}, filler(45) + "QUYẾT ĐỊNH", std::nullopt, std::nullopt},
        {"code abbreviation", {}, "Số: 15/2024/QĐ-UBND", "15/2024/QĐ-UBND", "Quyết định"},
        {"code abbreviation when the list lacks the type", {"Công văn"}, "x", "12/BC-UBND", "Báo cáo"},
        {"code without a type part", testing::default_types(), "x", "12/UBND-VP", std::nullopt},
        {"code part in small letters", {}, "x", "5/ttr-ubnd", "Tờ trình"},
        {"three-letter part", {}, "x", "3/CTr-UBND", "Chương trình"},
        {"parts from the last", {}, "x", "12/BC/QĐ", "Quyết định"},
        {"type line beats the code", {"Kế hoạch"}, "KẾ HOẠCH", "1/QĐ-UBND", "Kế hoạch", true, 0},
        {"empty known type is ignored",
         {"", "Quyết định"},
         "---\nQUYẾT ĐỊNH",
         std::nullopt,
         "Quyết định",
         true,
         1},
        {"nothing", testing::default_types(), "Kính gửi: Các đơn vị", std::nullopt, std::nullopt},
    };
    expect_types(rows, Rest::Checked);
}

TEST(TypeAbbreviations, NameDefaultDocumentTypes) {
    for (const auto& [part, type] : TYPE_ABBREVIATIONS) {
        SCOPED_TRACE(std::string(part));
        const bool default_type = std::find(model::DEFAULT_DOC_TYPES.begin(), model::DEFAULT_DOC_TYPES.end(),
                                            type) != model::DEFAULT_DOC_TYPES.end();
        const bool legal_type =
            std::find(LEGAL_TYPE_NAMES.begin(), LEGAL_TYPE_NAMES.end(), type) != LEGAL_TYPE_NAMES.end();
        EXPECT_TRUE(default_type || legal_type) << type;
        EXPECT_EQ(type_from_code("1/" + std::string(part) + "-UBND"), std::optional<std::string>(type));
    }
}

TEST(FindType, NamesTheKindsOfLegalDocuments) {
    const Texts defaults = testing::default_types();
    const TypeRow rows[] = {
        {"circular", defaults, "Số: 45/2025/TT-BTC\nTHÔNG TƯ\nHƯỚNG DẪN QUẢN LÝ KINH PHÍ", "45/2025/TT-BTC",
         "Thông tư", true, 1},
        {"circular whose subject begins with a type", defaults, "THÔNG TƯ\nQUY ĐỊNH VỀ HỒ SƠ BỆNH ÁN",
         std::nullopt, "Thông tư", true, 0},
        {"decree", defaults, "NGHỊ ĐỊNH\nQUY ĐỊNH CHI TIẾT", std::nullopt, "Nghị định", true, 0},
        {"law", defaults, "Luật số: 41/2024/QH15\nLUẬT\nBẢO HIỂM XÃ HỘI", "41/2024/QH15", "Luật", true, 1},
        {"ordinance", defaults, "PHÁP LỆNH\nCHI PHÍ TỐ TỤNG", std::nullopt, "Pháp lệnh", true, 0},
        {"joint circular", defaults, "THÔNG TƯ LIÊN TỊCH\nQUY ĐỊNH CHẾ ĐỘ BỒI DƯỠNG", std::nullopt,
         "Thông tư liên tịch", true, 0},
        {"also with no known types", {}, "NGHỊ ĐỊNH", std::nullopt, "Nghị định", true, 0},
        {"the store's own spelling first", {"Thông Tư"}, "THÔNG TƯ", std::nullopt, "Thông Tư", true, 0},
        {"only a line equal to the kind", defaults, "THÔNG TƯ SỐ 12 CỦA BỘ", std::nullopt, std::nullopt},
        {"decree from the number", defaults,
         "Số: 112/2025/NĐ-CP\nQUY ĐỊNH VỀ KIỂM TRA VĂN BẢN QUY PHẠM PHÁP "
         "LUẬT CỦA CƠ QUAN NHÀ NƯỚC CÁC CẤP",
         "112/2025/NĐ-CP", "Nghị định"},
        {"circular from the number", defaults, "Số: 08/2025/TT-BYT", "08/2025/TT-BYT", "Thông tư"},
        {"joint circular from the number", defaults, "Số: 12/2024/TTLT-BTC-BNV", "12/2024/TTLT-BTC-BNV",
         "Thông tư liên tịch"},
        {"a report of a proposal is no circular", defaults, "Số: 35/TTr-PGDĐT", "35/TTr-PGDĐT", "Tờ trình"},
    };
    expect_types(rows, Rest::Unchecked);
    // The built-in list that stored lists rely on is left as it is.
    EXPECT_EQ(model::DEFAULT_DOC_TYPES.size(), 30u);
    for (std::string_view legal : LEGAL_TYPE_NAMES)
        EXPECT_EQ(std::find(model::DEFAULT_DOC_TYPES.begin(), model::DEFAULT_DOC_TYPES.end(), legal),
                  model::DEFAULT_DOC_TYPES.end())
            << legal;
}

struct TitleRow {
    const char* name;
    Texts known_types;
    Texts known_issuers;
    std::string text;
    std::optional<std::string> code;
    std::optional<std::string> type;
    std::optional<std::string> title;
};

// The type and the title found in every row's text, in both Unicode forms.
void expect_titles(std::span<const TitleRow> rows) {
    for (const auto& row : rows) {
        for (const auto& form : both_forms(row.text)) {
            SCOPED_TRACE(std::string(row.name) + " / " + form.form);
            const PreparedText prepared = split_clean_lines(form.text);
            const TypeFinding found = find_type(prepared.lines, row.code, row.known_types);
            std::optional<std::string> type = found.type;
            const auto title =
                find_title(prepared.lines, prepared.normalized, found, row.known_issuers, type);
            EXPECT_EQ(type, row.type) << shown(type);
            EXPECT_EQ(title, row.title) << shown(title);
        }
    }
}

TEST(FindTitle, FromTheTypeLineItsFollowingLinesOrASubjectLine) {
    const Texts qd{"Quyết định"};
    const TitleRow rows[] = {
        {"mixed-case line under the type",
         qd,
         {},
         "QUYẾT ĐỊNH\nVề việc ban hành Quy chế làm việc\nCăn cứ Luật Tổ chức",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc ban hành Quy chế làm việc"},
        {"capitalised title continued by a year line",
         {"Nghị quyết"},
         {},
         "NGHỊ QUYẾT\nVỀ VIỆC THÔNG QUA KẾ HOẠCH\nNĂM 2024\nHỘI ĐỒNG NHÂN DÂN",
         std::nullopt,
         "Nghị quyết",
         "Nghị quyết về việc thông qua kế hoạch năm 2024"},
        {"capitalised line of more than four words continues",
         qd,
         {},
         "QUYẾT ĐỊNH\nVỀ VIỆC BAN HÀNH QUY CHẾ\nLÀM VIỆC CỦA ỦY BAN NHÂN DÂN\nCăn cứ Luật",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc ban hành quy chế làm việc của ủy ban nhân dân"},
        {"capitalised line of exactly four words ends it",
         qd,
         {},
         "QUYẾT ĐỊNH\nVỀ VIỆC KHEN THƯỞNG\nHỘI ĐỒNG THI ĐUA\nCăn cứ Luật",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc khen thưởng"},
        {"number fraction continues",
         {"Nghị quyết"},
         {},
         "NGHỊ QUYẾT\nVỀ KẾ HOẠCH ĐẦU TƯ CÔNG\nGIAI ĐOẠN 2021/2025",
         std::nullopt,
         "Nghị quyết",
         "Nghị quyết về kế hoạch đầu tư công giai đoạn 2021/2025"},
        {"continuation word continues",
         {"Nghị quyết"},
         {},
         "NGHỊ QUYẾT\nVỀ PHÁT TRIỂN KINH TẾ\nTỈNH BẮC NINH",
         std::nullopt,
         "Nghị quyết",
         "Nghị quyết về phát triển kinh tế tỉnh bắc ninh"},
        {"mixed-case lines are collected",
         qd,
         {},
         "QUYẾT ĐỊNH\nVề việc khen thưởng\ncác tập thể\nnăm 2024",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc khen thưởng các tập thể năm 2024"},
        {"line repeating the header ends it",
         qd,
         {},
         "ỦY BAN NHÂN DÂN\nQUYẾT ĐỊNH\nVề việc khen thưởng\nUy  ban nhan dân\nCăn cứ",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc khen thưởng"},
        {"same line without the header is collected",
         qd,
         {},
         "QUYẾT ĐỊNH\nVề việc khen thưởng\nỦy ban nhân dân",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc khen thưởng Ủy ban nhân dân"},
        {"line naming a known body ends it",
         qd,
         {"Ủy ban nhân dân huyện Yên Phong"},
         "QUYẾT ĐỊNH\nVề việc khen thưởng\nỦy ban nhân dân huyện Yên Phong",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc khen thưởng"},
        {"header repeated at once falls back to the subject line",
         qd,
         {},
         "ỦY BAN NHÂN DÂN\nQUYẾT ĐỊNH\nỦY BAN NHÂN DÂN\nVề việc khen thưởng",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc khen thưởng"},
        {"signing mark ends it",
         qd,
         {},
         "QUYẾT ĐỊNH\nVề việc X\nTM. ỦY BAN NHÂN DÂN",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc X"},
        {"position line ends it",
         qd,
         {},
         "QUYẾT ĐỊNH\nVề việc X\nCHỦ TỊCH ỦY BAN NHÂN DÂN TỈNH BẮC NINH",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc X"},
        {"numbered item ends it",
         {"Kế hoạch"},
         {},
         "KẾ HOẠCH\nTriển khai công tác năm 2024\n1. Mục đích",
         std::nullopt,
         "Kế hoạch",
         "Kế hoạch triển khai công tác năm 2024"},
        {"body start ends it",
         qd,
         {},
         "QUYẾT ĐỊNH\nVề việc X\nKính gửi: Y",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc X"},
        {"at most six lines",
         qd,
         {},
         "QUYẾT ĐỊNH\na1\na2\na3\na4\na5\na6\na7",
         std::nullopt,
         "Quyết định",
         "Quyết định a1 a2 a3 a4 a5 a6"},
        {"rest of the type line",
         {"Kế hoạch"},
         {},
         "KẾ HOẠCH triển khai công tác năm 2024\nCăn cứ",
         std::nullopt,
         "Kế hoạch",
         "Kế hoạch triển khai công tác năm 2024"},
        {"subject line for a letter",
         testing::default_types(),
         {},
         "Số: 12/UBND-VP\nV/v: triển khai công tác năm 2024\nKính gửi: Các phòng",
         "12/UBND-VP",
         "Công văn",
         "Công văn về việc triển khai công tác năm 2024"},
        {"addressee alone makes a letter without title",
         testing::default_types(),
         {},
         "UBND XÃ AN BÌNH\nKính gửi: Các đơn vị",
         std::nullopt,
         "Công văn",
         std::nullopt},
        {"addressee without accents", {}, {}, "Kinh gui: cac don vi", std::nullopt, "Công văn", std::nullopt},
        {"type from the code with a subject line",
         {},
         {},
         "Số: 12/BC-UBND\nV/v kết quả thực hiện",
         "12/BC-UBND",
         "Báo cáo",
         "Báo cáo về việc kết quả thực hiện"},
        {"subject in brackets",
         {},
         {},
         "(V/v tổ chức hội nghị)",
         std::nullopt,
         "Công văn",
         "Công văn về việc tổ chức hội nghị"},
        {"subject spelled out",
         {},
         {},
         "Về việc tổ chức hội nghị",
         std::nullopt,
         "Công văn",
         "Công văn về việc tổ chức hội nghị"},
        {"subject over three lines at most",
         {},
         {},
         "V/v a1\na2\na3\na4",
         std::nullopt,
         "Công văn",
         "Công văn về việc a1 a2 a3"},
        {"capitalised line ends the subject",
         {},
         {},
         "V/v a1\nCỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM",
         std::nullopt,
         "Công văn",
         "Công văn về việc a1"},
        {"numbered item ends the subject",
         {},
         {},
         "V/v a1\n1. Nội dung",
         std::nullopt,
         "Công văn",
         "Công văn về việc a1"},
        {"subject line beyond line 40",
         {},
         {},
         filler(40) + "V/v tổ chức hội nghị",
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"subject line on line 39",
         {},
         {},
         filler(39) + "V/v tổ chức hội nghị",
         std::nullopt,
         "Công văn",
         "Công văn về việc tổ chức hội nghị"},
        {"vv is not a subject mark without a word boundary",
         {},
         {},
         "V/vx",
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"capitals re-cased with acronyms and codes",
         qd,
         {},
         "QUYẾT ĐỊNH\nVỀ VIỆC KHEN THƯỞNG CÔNG AN XÃ K02 THEO SỐ 12/QĐ CỦA UBND TỈNH",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc khen thưởng công an xã K02 theo số 12/QĐ của UBND tỉnh"},
        {"acronym kept first",
         qd,
         {},
         "QUYẾT ĐỊNH\nUBND tỉnh giao chỉ tiêu",
         std::nullopt,
         "Quyết định",
         "Quyết định UBND tỉnh giao chỉ tiêu"},
        {"no type, no subject, no addressee",
         testing::default_types(),
         {},
         "Một dòng bất kỳ",
         std::nullopt,
         std::nullopt,
         std::nullopt},
    };
    expect_titles(rows);
}

TEST(FindTitle, StopsAtAnAuthorityLineAndAPlaceAndDateLine) {
    const Texts qd{"Quyết định"};
    const TitleRow rows[] = {
        {"authority line under a capitalised title",
         qd,
         {},
         "QUYẾT ĐỊNH\nVỀ VIỆC TRIỂN KHAI THỰC HIỆN CƠ CHẾ LỒNG GHÉP NGUỒN VỐN\nỦY BAN NHÂN DÂN TỈNH QUẢNG "
         "NAM\n"
         "Căn cứ Luật",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc triển khai thực hiện cơ chế lồng ghép nguồn vốn"},
        {"council's line under a resolution's title",
         {"Nghị quyết"},
         {},
         "NGHỊ QUYẾT\nQUY ĐỊNH MỨC HỖ TRỢ ĐÓNG BẢO HIỂM Y TẾ\nHỘI ĐỒNG NHÂN DÂN TỈNH NINH BÌNH\nKHÓA XV, KỲ "
         "HỌP "
         "THỨ 24",
         std::nullopt,
         "Nghị quyết",
         "Nghị quyết quy định mức hỗ trợ đóng bảo hiểm y tế"},
        {"an authority after a linking word belongs to the title",
         qd,
         {},
         "QUYẾT ĐỊNH\nBAN HÀNH QUY CHẾ LÀM VIỆC CỦA\nỦY BAN NHÂN DÂN TỈNH NHIỆM KỲ 2021 - 2026",
         std::nullopt,
         "Quyết định",
         "Quyết định ban hành quy chế làm việc của ủy ban nhân dân tỉnh nhiệm kỳ 2021 - 2026"},
        {"place and date line under the subject",
         testing::default_types(),
         {},
         "Số: 5123/VPCP-KTTH\nV/v triển khai thực hiện giải ngân\nHà Nội, ngày 17 tháng 7 năm 2025\nKính "
         "gửi: "
         "Các Bộ",
         "5123/VPCP-KTTH",
         "Công văn",
         "Công văn về việc triển khai thực hiện giải ngân"},
        {"subject continued on its next line",
         testing::default_types(),
         {},
         "V/v hướng dẫn thực hiện chính sách trợ giúp xã hội\nđối với người khuyết tật\nHà Nội, ngày 11 "
         "tháng 6 "
         "năm 2024",
         std::nullopt,
         "Công văn",
         "Công văn về việc hướng dẫn thực hiện chính sách trợ giúp xã hội đối với người khuyết tật"},
        {"place and date line under the type line",
         qd,
         {},
         "QUYẾT ĐỊNH\nBắc Ninh, ngày 5 tháng 3 năm 2024\nVề việc khen thưởng",
         std::nullopt,
         "Quyết định",
         "Quyết định về việc khen thưởng"},
    };
    expect_titles(rows);
}

TEST(CleanTitle, TrimsRecasesAndPutsTheTypeInFront) {
    const struct {
        const char* name;
        std::string_view candidate, type, title;
    } rows[] = {
        {"subject mark with colon and brackets", "  (V/v: tổ chức hội nghị)  ", "Công văn",
         "Công văn về việc tổ chức hội nghị"},
        {"bracket before a final point stays", "(V/v: tổ chức hội nghị).", "Công văn",
         "Công văn về việc tổ chức hội nghị)"},
        {"closing marks removed", "Về việc X ;:,.", "Quyết định", "Quyết định về việc X"},
        {"inner brackets kept", "Về việc (sửa đổi) X", "Quyết định", "Quyết định về việc (sửa đổi) X"},
        {"four capitals are not re-cased", "ABCD", "Quyết định", "Quyết định ABCD"},
        {"five capitals are re-cased", "ABCDE", "Quyết định", "Quyết định abcde"},
        {"exactly three quarters is not re-cased", "ABCDEFgh", "Quyết định", "Quyết định ABCDEFgh"},
        {"more than three quarters is re-cased", "ABCDEFGh", "Quyết định", "Quyết định abcdefgh"},
        {"first capital before a capital kept", "HĐND tỉnh", "Nghị quyết", "Nghị quyết HĐND tỉnh"},
        {"first small letter kept", "ban hành quy chế", "Quyết định", "Quyết định ban hành quy chế"},
        {"digit first", "2024 kế hoạch", "Kế hoạch", "Kế hoạch 2024 kế hoạch"},
        {"collapsed", "về   việc\tX", "Quyết định", "Quyết định về việc X"},
        // The title step puts the type, a blank and the cleaned text together even when
        // cleaning leaves nothing (a line of brackets under the type line).
        {"nothing left after cleaning", "( )", "Quyết định", "Quyết định "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(clean_title(row.candidate, row.type), row.title);
    }
}

TEST(NextRecasedWord, KeepsAcronymsAndCodesUpperCase) {
    const struct {
        std::string_view word;
        std::size_t position;
        std::string_view output;
    } rows[] = {
        {"UBND", 3, "UBND"},   {"K02", 1, "K02"},     {"CSCD", 2, "CSCĐ"}, {"(cscd)", 2, "(CSCĐ)"},
        {"2024", 1, "2024"},   {"12/qđ", 1, "12/QĐ"}, {"TỈNH", 0, "Tỉnh"}, {"TỈNH", 1, "tỉnh"},
        {"hđnd,", 1, "HĐND,"}, {"pc06", 4, "PC06"},   {"NHÂN", 1, "nhân"}, {"V/V", 0, "V/V"},
        {"Q1", 2, "Q1"},       {"VIỆC", 0, "Việc"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.word) + " at " + std::to_string(row.position));
        EXPECT_EQ(next_recased_word(row.word, row.position), row.output);
    }
}

TEST(FoldAndCollapse, FoldsAccentsAndSpacing) {
    EXPECT_EQ(fold_and_collapse("  Ủy  BAN\tnhân Đân "), "uy ban nhan dan");
    EXPECT_EQ(fold_and_collapse(" \t"), "");
}

}  // namespace
}  // namespace kavelo::parse
