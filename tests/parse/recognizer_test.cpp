#include "parse/recognizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "parse_test_util.h"
#include "text/unicode.h"

namespace kavelo::parse {
namespace {

using testing::default_types;
using testing::shown;
using Texts = std::vector<std::string>;

// A decision of a provincial people's committee, as a PDF text layer gives it: the two
// header columns come out one after the other.
constexpr std::string_view PROVINCIAL_DECISION = R"(ỦY BAN NHÂN DÂN
TỈNH BẮC NINH
Số: 123/QĐ-UBND
CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM
Độc lập - Tự do - Hạnh phúc
Bắc Ninh, ngày 05 tháng 3 năm 2024
QUYẾT ĐỊNH
Về việc công bố danh mục thủ tục hành chính mới ban hành
trong lĩnh vực hộ tịch thuộc thẩm quyền giải quyết của Ủy ban nhân dân cấp xã
CHỦ TỊCH ỦY BAN NHÂN DÂN TỈNH BẮC NINH
Căn cứ Luật Tổ chức chính quyền địa phương ngày 19 tháng 6 năm 2015;
Căn cứ Nghị định số 63/2010/NĐ-CP ngày 08 tháng 6 năm 2010 của Chính phủ về kiểm soát thủ tục hành chính;
Xét đề nghị của Giám đốc Sở Tư pháp tại Tờ trình số 45/TTr-STP ngày 01 tháng 3 năm 2024,
QUYẾT ĐỊNH:
Điều 1. Công bố kèm theo Quyết định này danh mục thủ tục hành chính mới ban hành trong lĩnh vực hộ tịch.
Điều 2. Quyết định này có hiệu lực thi hành kể từ ngày ký.
Điều 3. Chánh Văn phòng Ủy ban nhân dân tỉnh, Giám đốc Sở Tư pháp, Chủ tịch Ủy ban nhân dân các huyện, thị xã, thành phố và các cơ quan có liên quan chịu trách nhiệm thi hành Quyết định này./.
Nơi nhận:
- Như Điều 3;
- Cục Kiểm soát TTHC (Văn phòng Chính phủ);
- Lưu: VT, NC.
TM. ỦY BAN NHÂN DÂN
CHỦ TỊCH
Nguyễn Hương Giang
)";

// An official letter with a subject line ("V/v") and no type line.
constexpr std::string_view OFFICIAL_LETTER = R"(UBND HUYỆN YÊN PHONG
PHÒNG TƯ PHÁP
Số: 45/TP-HC
V/v hướng dẫn chứng thực bản sao
từ bản chính năm 2024
CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM
Độc lập - Tự do - Hạnh phúc
Yên Phong, ngày 12 tháng 4 năm 2024
Kính gửi: Ủy ban nhân dân các xã, thị trấn
Thực hiện Kế hoạch số 15/KH-UBND ngày 10 tháng 01 năm 2024 của Ủy ban nhân dân huyện về công tác tư pháp năm 2024, Phòng Tư pháp hướng dẫn một số nội dung về chứng thực bản sao từ bản chính như sau:
1. Tiếp nhận hồ sơ đúng quy định.
2. Lưu trữ sổ chứng thực đầy đủ.
Đề nghị Ủy ban nhân dân các xã, thị trấn triển khai thực hiện./.
Nơi nhận:
- Như trên;
- Lưu: VT.
TRƯỞNG PHÒNG
Lê Thị Mai
)";

// A ministry circular; "Thông tư" is a type the user added to the store.
constexpr std::string_view MINISTRY_CIRCULAR = R"(BỘ TƯ PHÁP
Số: 04/2024/TT-BTP
CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM
Độc lập - Tự do - Hạnh phúc
Hà Nội, ngày 15 tháng 5 năm 2024
THÔNG TƯ
Hướng dẫn nghiệp vụ đăng ký hộ tịch
Căn cứ Luật Hộ tịch ngày 20 tháng 11 năm 2014;
Căn cứ Nghị định số 98/2022/NĐ-CP ngày 29 tháng 11 năm 2022 của Chính phủ quy định chức năng, nhiệm vụ, quyền hạn và cơ cấu tổ chức của Bộ Tư pháp;
Theo đề nghị của Vụ trưởng Vụ Pháp luật dân sự - kinh tế;
Bộ trưởng Bộ Tư pháp ban hành Thông tư hướng dẫn nghiệp vụ đăng ký hộ tịch.
Điều 1. Phạm vi điều chỉnh
Thông tư này hướng dẫn chi tiết quy trình nghiệp vụ đăng ký hộ tịch và tập huấn chuyên môn cho công chức tư pháp - hộ tịch.
Điều 2. Hiệu lực thi hành
Thông tư này có hiệu lực từ ngày 01 tháng 7 năm 2024.
Nơi nhận:
- Thủ tướng Chính phủ;
- Lưu: VT, Vụ PLDSKT.
KT. BỘ TRƯỞNG
THỨ TRƯỞNG
Nguyễn Thanh Tịnh
)";

// A first-instance criminal judgment of a district court.
constexpr std::string_view COURT_JUDGMENT = R"(TÒA ÁN NHÂN DÂN
HUYỆN GIA LÂM
THÀNH PHỐ HÀ NỘI
Bản án số: 25/2024/HS-ST
Ngày 18-6-2024
CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM
Độc lập - Tự do - Hạnh phúc
NHÂN DANH
NƯỚC CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM
TÒA ÁN NHÂN DÂN HUYỆN GIA LÂM, THÀNH PHỐ HÀ NỘI
- Thành phần Hội đồng xét xử sơ thẩm gồm có:
Thẩm phán - Chủ tọa phiên tòa: Ông Phạm Văn Đức
Ngày 18 tháng 6 năm 2024, tại trụ sở Tòa án nhân dân huyện Gia Lâm xét xử sơ thẩm công khai vụ án hình sự thụ lý số 20/2024/TLST-HS đối với bị cáo Trần Văn B về tội trộm cắp tài sản.
QUYẾT ĐỊNH:
Tuyên bố bị cáo Trần Văn B phạm tội trộm cắp tài sản.
Xử phạt bị cáo 12 tháng tù.
Nơi nhận:
- VKSND huyện Gia Lâm;
- Lưu hồ sơ vụ án.
TM. HỘI ĐỒNG XÉT XỬ SƠ THẨM
THẨM PHÁN - CHỦ TỌA PHIÊN TÒA
Phạm Văn Đức
)";

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The OCR-damaged provincial decision: "5ố" for "Số" and a misread one in the date.
std::string ocr_damaged_decision() {
    std::string text = replace_all(std::string(PROVINCIAL_DECISION), "Số: 123/QĐ-UBND", "5ố: 123/QĐ-UBND");
    return replace_all(text, "ngày 05 tháng 3 năm 2024", "ngàyl5 tháng 3 năm 2024");
}

Texts types_with_circular() {
    Texts types = default_types();
    types.push_back("Thông tư");
    return types;
}

struct DocumentRow {
    const char* name;
    std::string text;
    Texts known_types;
    Texts known_issuers;
    RecognitionResult expected;
};

std::vector<DocumentRow> document_rows() {
    return {
        {"provincial decision",
         std::string(PROVINCIAL_DECISION),
         default_types(),
         {"Ủy ban nhân dân tỉnh Bắc Ninh", "Sở Tư pháp tỉnh Bắc Ninh"},
         {.code = "123/QĐ-UBND",
          .title =
              "Quyết định về việc công bố danh mục thủ tục hành chính mới ban hành trong lĩnh vực hộ tịch "
              "thuộc thẩm quyền giải quyết của Ủy ban nhân dân cấp xã",
          .type = "Quyết định",
          .issuer = "Ủy ban nhân dân tỉnh Bắc Ninh",
          .signer = "Nguyễn Hương Giang",
          .position = "Chủ tịch",
          .date = "2024-03-05",
          .field = "Hành chính"}},
        {"official letter",
         std::string(OFFICIAL_LETTER),
         default_types(),
         {"Ủy ban nhân dân huyện Yên Phong", "Phòng Tư pháp"},
         {.code = "45/TP-HC",
          .title = "Công văn về việc hướng dẫn chứng thực bản sao từ bản chính năm 2024",
          .type = "Công văn",
          .issuer = "Phòng Tư pháp huyện Yên Phong",
          .signer = "Lê Thị Mai",
          .position = "Trưởng phòng",
          .date = "2024-04-12",
          .field = "Hành chính"}},
        {"ministry circular",
         std::string(MINISTRY_CIRCULAR),
         types_with_circular(),
         {"Bộ Tư pháp"},
         {.code = "04/2024/TT-BTP",
          .title = "Thông tư hướng dẫn nghiệp vụ đăng ký hộ tịch",
          .type = "Thông tư",
          .issuer = "Bộ Tư pháp",
          .signer = "Nguyễn Thanh Tịnh",
          .position = "Thứ trưởng",
          .date = "2024-05-15",
          .field = "Chuyên môn nghiệp vụ"}},
        // Without the user's "Thông tư" the type line still names a legal document kind;
        // the line under it, which begins with the default type "Hướng dẫn", is the title.
        {"ministry circular with the default types",
         std::string(MINISTRY_CIRCULAR),
         default_types(),
         {},
         {.code = "04/2024/TT-BTP",
          .title = "Thông tư hướng dẫn nghiệp vụ đăng ký hộ tịch",
          .type = "Thông tư",
          .issuer = "Bộ Tư pháp",
          .signer = "Nguyễn Thanh Tịnh",
          .position = "Thứ trưởng",
          .date = "2024-05-15",
          .field = "Chuyên môn nghiệp vụ"}},
        {"court judgment",
         std::string(COURT_JUDGMENT),
         default_types(),
         {"Tòa án nhân dân huyện Gia Lâm"},
         {.code = "25/2024/HS-ST",
          .title = "Bản án số: 25/2024/HS-ST",
          .type = "Bản án",
          .issuer = "Tòa án nhân dân huyện Gia Lâm",
          .signer = "Phạm Văn Đức",
          .position = "Thẩm phán - chủ tọa phiên tòa",
          .date = "2024-06-18",
          .field = "Hình sự"}},
        {"ocr-damaged decision",
         ocr_damaged_decision(),
         default_types(),
         {},
         {.code = "123/QĐ-UBND",
          .title =
              "Quyết định về việc công bố danh mục thủ tục hành chính mới ban hành trong lĩnh vực hộ tịch "
              "thuộc thẩm quyền giải quyết của Ủy ban nhân dân cấp xã",
          .type = "Quyết định",
          .issuer = "Ủy ban nhân dân tỉnh Bắc Ninh",
          .signer = "Nguyễn Hương Giang",
          .position = "Chủ tịch",
          .date = "2024-03-15",
          .field = "Hành chính"}},
        {"number line alone",
         "Số: 12/QĐ-UBND ngày 5 tháng 3 năm 2024",
         default_types(),
         {"Ủy ban nhân dân tỉnh Bắc Ninh"},
         {.code = "12/QĐ-UBND", .type = "Quyết định", .date = "2024-03-05"}},
        {"empty text", "", default_types(), {"Bộ Tư pháp"}, {}},
        {"only whitespace", " \t\r\n\xC2\xA0\n\n  ", default_types(), {}, {}},
        {"empty lists",
         "ỦY BAN NHÂN DÂN\nTỈNH BẮC NINH",
         {},
         {},
         {.issuer = "Ủy ban nhân dân tỉnh Bắc Ninh"}},
    };
}

void expect_same(const RecognitionResult& got, const RecognitionResult& want) {
    EXPECT_EQ(got.code, want.code) << shown(got.code);
    EXPECT_EQ(got.title, want.title) << shown(got.title);
    EXPECT_EQ(got.type, want.type) << shown(got.type);
    EXPECT_EQ(got.issuer, want.issuer) << shown(got.issuer);
    EXPECT_EQ(got.signer, want.signer) << shown(got.signer);
    EXPECT_EQ(got.position, want.position) << shown(got.position);
    EXPECT_EQ(got.date, want.date) << shown(got.date);
    EXPECT_EQ(got.field, want.field) << shown(got.field);
}

// Ways of writing the same text that recognition must not notice at all.
struct Variant {
    const char* name;
    std::function<std::string(const std::string&)> apply;
};

std::vector<Variant> variants() {
    return {
        {"as written", [](const std::string& t) { return t; }},
        {"windows line ends", [](const std::string& t) { return replace_all(t, "\n", "\r\n"); }},
        {"decomposed", [](const std::string& t) { return text::to_nfd(t); }},
        {"decomposed with windows line ends",
         [](const std::string& t) { return replace_all(text::to_nfd(t), "\n", "\r\n"); }},
        {"blank lines between lines", [](const std::string& t) { return replace_all(t, "\n", "\n \t\n"); }},
    };
}

// Ways of spacing the words that change no line. The field step counts keywords in the
// whole text between single blanks, so only the field may differ.
std::vector<Variant> spacing_variants() {
    return {
        {"doubled spaces", [](const std::string& t) { return replace_all(t, " ", "  "); }},
        {"tabs and no-break spaces", [](const std::string& t) { return replace_all(t, " ", "\t\xC2\xA0"); }},
    };
}

TEST(RecognizeFields, WholeDocumentsFieldByField) {
    for (const auto& row : document_rows()) {
        for (const auto& variant : variants()) {
            SCOPED_TRACE(std::string(row.name) + " / " + variant.name);
            expect_same(recognize_fields(variant.apply(row.text), row.known_types, row.known_issuers),
                        row.expected);
        }
    }
}

TEST(RecognizeFields, RespacedWordsGiveTheSameLineFields) {
    for (const auto& row : document_rows()) {
        for (const auto& variant : spacing_variants()) {
            SCOPED_TRACE(std::string(row.name) + " / " + variant.name);
            RecognitionResult got =
                recognize_fields(variant.apply(row.text), row.known_types, row.known_issuers);
            got.field = row.expected.field;
            expect_same(got, row.expected);
        }
    }
}

TEST(RecognizeFields, RespacedWordsKeepOnlyFieldsFromTitleAndCode) {
    const struct {
        const char* name;
        std::string_view text;
        Texts known_types;
        std::optional<std::string> field;
    } rows[] = {
        // Title keyword and three text keywords: the text keywords are lost.
        {"provincial decision", PROVINCIAL_DECISION, default_types(), std::nullopt},
        {"ministry circular", MINISTRY_CIRCULAR, types_with_circular(), std::nullopt},
        // Title keyword and code hint: kept.
        {"official letter", OFFICIAL_LETTER, default_types(), "Hành chính"},
        {"court judgment", COURT_JUDGMENT, default_types(), "Hình sự"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto got = recognize_fields(replace_all(std::string(row.text), " ", "  "), row.known_types, {});
        EXPECT_EQ(got.field, row.field) << shown(got.field);
    }
}

TEST(RecognizeFields, SameInputSameRecord) {
    for (const auto& row : document_rows()) {
        SCOPED_TRACE(row.name);
        const auto first = recognize_fields(row.text, row.known_types, row.known_issuers);
        const auto second = recognize_fields(row.text, row.known_types, row.known_issuers);
        EXPECT_TRUE(first == second);
    }
}

TEST(RecognizeFields, RunsAtOnceOnSeveralThreadsGiveTheSameResults) {
    const auto rows = document_rows();
    std::vector<std::string> texts;
    std::vector<RecognitionResult> expected;
    std::vector<std::size_t> row_of;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const auto& variant : variants()) {
            texts.push_back(variant.apply(rows[r].text));
            expected.push_back(rows[r].expected);
            row_of.push_back(r);
        }
    constexpr int THREADS = 8;
    std::vector<int> mismatches(THREADS, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round)
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    // Each thread walks the texts from a different start.
                    const std::size_t k = (i + static_cast<std::size_t>(t) * 7) % texts.size();
                    const auto& row = rows[row_of[k]];
                    if (!(recognize_fields(texts[k], row.known_types, row.known_issuers) == expected[k]))
                        ++mismatches[t];
                }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < THREADS; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(RecognizeFields, NeverFailsOnBrokenText) {
    const std::string invalid_utf8 = "Số: 12/QĐ\xFF-UBND\n\xC3\x28 ngày 5 tháng 3 năm 2024\n\xF0\x9F";
    const auto r1 = recognize_fields(invalid_utf8, default_types(), {});
    EXPECT_EQ(r1.date, std::optional<std::string>("2024-03-05"));

    using namespace std::string_view_literals;
    const std::string with_nul(std::string_view("Số: 7/BC-UBND\0\nngày 1 tháng 2 năm 2023\0"sv));
    const auto r2 = recognize_fields(with_nul, default_types(), {});
    EXPECT_EQ(r2.code, std::optional<std::string>("7/BC-UBND"));
    EXPECT_EQ(r2.type, std::optional<std::string>("Báo cáo"));
    EXPECT_EQ(r2.date, std::optional<std::string>("2023-02-01"));

    // A one-megabyte single line, as a broken PDF text layer yields.
    std::string line;
    while (line.size() < (1u << 20))
        line += "ỦY BAN NHÂN DÂN tỉnh Bắc Ninh ngày 5 tháng 3 năm 2024 | số liệu 12/34 ";
    const auto r3 =
        recognize_fields(line, default_types(), {"Ủy ban nhân dân tỉnh Bắc Ninh", "Công an tỉnh"});
    EXPECT_EQ(r3.date, std::optional<std::string>("2024-03-05"));
    EXPECT_FALSE(r3.signer.has_value());

    const std::string marks(5000, '|');
    const auto r4 = recognize_fields(marks, default_types(), {});
    EXPECT_TRUE(r4 == RecognitionResult{});
}

}  // namespace
}  // namespace kavelo::parse
