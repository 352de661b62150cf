#include "parse/signer.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "parse/recognizer.h"
#include "parse_test_util.h"

namespace kavelo::parse {
namespace {

using testing::both_forms;
using testing::filler;
using testing::lines_of;
using testing::shown;

std::string repeat_line(std::string_view line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out.append(line).append("\n");
    return out;
}

struct SignerRow {
    const char* name;
    std::string text;
    std::optional<std::string> position;
    std::optional<std::string> signer;
};

// The signing block as the signer step reads it from the prepared lines of a text.
SignerFinding signer_step(const std::string& text) { return find_signer(lines_of(text)); }

// The signing block as the whole recognition reads it from a text.
SignerFinding recognized(const std::string& text) {
    const RecognitionResult r = recognize_fields(text, testing::default_types(), {});
    return {r.position, r.signer};
}

// The position and the signer `read` finds in every row's text, in both Unicode forms.
void expect_signers(std::span<const SignerRow> rows,
                    SignerFinding (*read)(const std::string&) = signer_step) {
    for (const auto& row : rows) {
        for (const auto& form : both_forms(row.text)) {
            SCOPED_TRACE(std::string(row.name) + " / " + form.form);
            const SignerFinding found = read(form.text);
            EXPECT_EQ(found.position, row.position) << shown(found.position);
            EXPECT_EQ(found.signer, row.signer) << shown(found.signer);
        }
    }
}

TEST(FindSigner, ReadsThePositionAndTheNameUnderIt) {
    const SignerRow rows[] = {
        {"lowest position line wins", "KT. CHỦ TỊCH\nPHÓ CHỦ TỊCH\nNguyễn Văn An", "Phó chủ tịch",
         "Nguyễn Văn An"},
        {"recipients heading on the position's line",
         "Nơi nhận: KT. GIÁM ĐỐC\n- Như trên;\n- Lưu: VT.\nPHÓ GIÁM ĐỐC\nTrần Thị Bình", "Phó giám đốc",
         "Trần Thị Bình"},
        {"recipients heading before a position", "Nơi nhận: CHỦ TỊCH\n- Như trên;\nLê Văn Tám", "Chủ tịch",
         "Lê Văn Tám"},
        {"recipients heading without blank", "Nơi nhận:CHỦ TỊCH\nLê Văn Tám", "Chủ tịch", "Lê Văn Tám"},
        {"signing mark and position", "TM. ỦY BAN NHÂN DÂN\nCHỦ TỊCH\nLê Văn Tám", "Chủ tịch", "Lê Văn Tám"},
        {"notes passed over, capitals re-cased", "GIÁM ĐỐC\n(Đã ký)\n- Như trên;\nNGUYỄN VĂN AN", "Giám đốc",
         "Nguyễn Văn An"},
        {"word without a vowel stays upper-case", "CHỦ TỊCH\nNGUYỄN VĂN TH", "Chủ tịch", "Nguyễn Văn TH"},
        {"six words are no name", "CHỦ TỊCH\nNguyễn Văn An Bình Minh Châu\nLê Văn Tám", "Chủ tịch",
         "Lê Văn Tám"},
        {"one word is no name", "CHỦ TỊCH\nAn\nLê Văn Tám", "Chủ tịch", "Lê Văn Tám"},
        {"a rank before the name is left out", "CHỦ TỊCH\nĐại tá Nguyễn Văn An", "Chủ tịch", "Nguyễn Văn An"},
        {"a one-letter word is no name", "CHỦ TỊCH\nNguyễn Văn A", "Chủ tịch", std::nullopt},
        {"colon passes a line over", "CHỦ TỊCH\nNguyễn Văn An:\nLê Văn Tám", "Chủ tịch", "Lê Văn Tám"},
        {"semicolon passes a line over", "CHỦ TỊCH\nNguyễn Văn An;\nLê Văn Tám", "Chủ tịch", "Lê Văn Tám"},
        {"bullet passes a line over", "CHỦ TỊCH\n• Lê Văn\nLê Văn Tám", "Chủ tịch", "Lê Văn Tám"},
        {"digits are no name", "CHỦ TỊCH\nPhòng 12\nLê Văn Tám", "Chủ tịch", "Lê Văn Tám"},
        {"capital position start passed over", "CHỦ TỊCH\nGIÁM ĐỐCSỞ\nLê Văn Tám", "Chủ tịch", "Lê Văn Tám"},
        {"capital recipients heading passed over", "CHỦ TỊCH\nNƠI NHẬN\nLê Văn Tám", "Chủ tịch",
         "Lê Văn Tám"},
        {"position with more words", "GIÁM ĐỐC SỞ TƯ PHÁP\nLê Văn Tám", "Giám đốc sở tư pháp", "Lê Văn Tám"},
        {"court position", "TM. HỘI ĐỒNG XÉT XỬ\nTHẨM PHÁN - CHỦ TỌA PHIÊN TÒA\nPhạm Văn Đức",
         "Thẩm phán - chủ tọa phiên tòa", "Phạm Văn Đức"},
        {"no blank after the title", "GIÁM ĐỐCSỞ\nLê Văn Tám", std::nullopt, std::nullopt},
        {"a position line in small letters", "Chủ tịch\nLê Văn Tám", "Chủ tịch", "Lê Văn Tám"},
        {"position without a name", "GIÁM ĐỐC\n(Đã ký)\n- Như trên;", "Giám đốc", std::nullopt},
        {"name within nine lines", "GIÁM ĐỐC\n" + repeat_line("(ký)", 8) + "Lê Văn Tám", "Giám đốc",
         "Lê Văn Tám"},
        {"name beyond nine lines", "GIÁM ĐỐC\n" + repeat_line("(ký)", 9) + "Lê Văn Tám", "Giám đốc",
         std::nullopt},
        {"position within the last 30 lines", "GIÁM ĐỐC\nLê Văn Tám\n" + filler(28), "Giám đốc",
         "Lê Văn Tám"},
        {"position above the last 30 lines, before an annex", "GIÁM ĐỐC\nLê Văn Tám\n" + filler(29),
         "Giám đốc", "Lê Văn Tám"},
        {"nothing", "Kính gửi: Các đơn vị", std::nullopt, std::nullopt},
    };
    expect_signers(rows);
}

TEST(FindSigner, ReadsTheSigningBlocksOfRealDocuments) {
    const SignerRow rows[] = {
        {"deputy head of an office", "KT. BỘ TRƯỞNG, CHỦ NHIỆM\nPHÓ CHỦ NHIỆM\nNguyễn Sỹ Hiệp",
         "Phó chủ nhiệm", "Nguyễn Sỹ Hiệp"},
        {"position joined by a comma", "BỘ TRƯỞNG, CHỦ NHIỆM\nTrần Văn Sơn", "Bộ trưởng, chủ nhiệm",
         "Trần Văn Sơn"},
        {"secretary general", "KT. CHỦ TỊCH\nTỔNG THƯ KÝ QUỐC HỘI\nBùi Văn Cường", "Tổng thư ký quốc hội",
         "Bùi Văn Cường"},
        {"head of a department", "TL. BỘ TRƯỞNG\nVỤ TRƯỞNG VỤ GIÁO DỤC TRUNG HỌC\nThái Văn Tài",
         "Vụ trưởng vụ giáo dục trung học", "Thái Văn Tài"},
        {"deputy head of a department", "PHÓ VỤ TRƯỞNG\nLê Thị Hoa", "Phó vụ trưởng", "Lê Thị Hoa"},
        {"deputy chief of office under the chief", "KT. CHÁNH VĂN PHÒNG\nPHÓ CHÁNH VĂN PHÒNG\nĐặng Thu Trang",
         "Phó chánh văn phòng", "Đặng Thu Trang"},
        {"inspection committee", "T/M ỦY BAN KIỂM TRA\nCHỦ NHIỆM\nĐinh Văn Khang", "Chủ nhiệm",
         "Đinh Văn Khang"},
        {"mark without its point", "KT THỦ TƯỚNG\n(Đã ký)\nTrần Hồng Hà", "Thủ tướng", "Trần Hồng Hà"},
        {"two marks without points", "TM ỦY BAN NHÂN DÂN\nKT CHỦ TỊCH\nPhạm Thị Liên", "Chủ tịch",
         "Phạm Thị Liên"},
        {"party mark with a slash", "T/M BAN THƯỜNG VỤ\nBÍ THƯ\nNguyễn Đức Trung", "Bí thư",
         "Nguyễn Đức Trung"},
        {"a position under the position is no name", "KT. CỤC TRƯỞNG\nPHÓ CỤC TRƯỞNG\nNguyễn Thị Lan",
         "Phó cục trưởng", "Nguyễn Thị Lan"},
        {"a position without accents is no name", "GIÁM ĐỐC\nPho Giam Doc\nLê Văn Tám", "Giám đốc",
         "Lê Văn Tám"},
        {"a document type is no name", "CHỦ TỊCH\nCHỈ THỊ\nLê Văn Tám", "Chủ tịch", "Lê Văn Tám"},
        {"a legal type is no name", "CHỦ TỊCH\nThông tư\nLê Văn Tám", "Chủ tịch", "Lê Văn Tám"},
        {"a whole block in one cell", "KT. CHỦ TỊCH PHÓ CHỦ TỊCH (Đã ký) Hoàng Văn An", "Phó chủ tịch",
         "Hoàng Văn An"},
        {"a head of a department in one cell",
         "TL. BỘ TRƯỞNG VỤ TRƯỞNG VỤ KẾ HOẠCH - TÀI CHÍNH Phạm Văn Bình", "Vụ trưởng vụ kế hoạch - tài chính",
         "Phạm Văn Bình"},
        {"a standing deputy", "KT. THỦ TƯỚNG PHÓ THỦ TƯỚNG THƯỜNG TRỰC\nTrần Văn Cường",
         "Phó thủ tướng thường trực", "Trần Văn Cường"},
        {"a name in capitals in the position's cell", "CHỦ TỊCH NGUYỄN VĂN AN", "Chủ tịch", "Nguyễn Văn An"},
        {"a capitalised heading is no name", "GIÁM ĐỐC\nFile Được Đính Kèm Theo Văn Bản\nLê Văn Tám",
         "Giám đốc", "Lê Văn Tám"},
        {"a five-word name", "GIÁM ĐỐC\nTôn Nữ Thị Ngọc Hân", "Giám đốc", "Tôn Nữ Thị Ngọc Hân"},
        {"the signature mark is no name", "GIÁM ĐỐC\nĐã ký\nLê Văn Tám", "Giám đốc", "Lê Văn Tám"},
        {"doctor's title before the name", "GIÁM ĐỐC\nTS. Nguyễn Văn An", "Giám đốc", "Nguyễn Văn An"},
        {"two titles, the last without its point", "HIỆU TRƯỞNG\nPGS.TS Trần Thị Bình", "Hiệu trưởng",
         "Trần Thị Bình"},
        {"specialist doctor in capitals", "GIÁM ĐỐC\nBSCKII. LÊ VĂN HÒA", "Giám đốc", "Lê Văn Hòa"},
        {"master's title", "PHÓ HIỆU TRƯỞNG\nThS. Phạm Minh Đức", "Phó hiệu trưởng", "Phạm Minh Đức"},
        {"a title without a point is part of the line", "GIÁM ĐỐC\nTS Nguyễn Văn An", "Giám đốc",
         "TS Nguyễn Văn An"},
        {"a name that begins like a title is a name", "GIÁM ĐỐC\nDs Văn Tám", "Giám đốc", "Ds Văn Tám"},
        {"a name that begins like a type word is a name", "GIÁM ĐỐC\nLuật Văn Tám", "Giám đốc",
         "Luật Văn Tám"},
    };
    expect_signers(rows);
}

// A short document's last 30 lines hold its header too: a position named there (the
// authority line under the title, "THỦ TƯỚNG" of the header) is no signing block.
TEST(FindSigner, ReadsNothingAboveTheStartOfTheBody) {
    const SignerRow rows[] = {
        {"authority line above the legal basis",
         "BỘ THÔNG TIN VÀ\nTRUYỀN THÔNG\nSố: 1502/QĐ-BTTTT\nQUYẾT ĐỊNH\nVề việc giao nhiệm vụ\nBỘ TRƯỞNG BỘ "
         "THÔNG\nTIN VÀ TRUYỀN THÔNG\nCăn cứ Luật Viễn thông;\nĐiều 1. Giao nhiệm vụ.",
         std::nullopt, std::nullopt},
        {"header position over a type line",
         "THỦ TƯỚNG CHÍNH PHỦ\nSố: 19/CT-TTg\nCHỈ THỊ\nVề tăng cường công tác\nThời gian qua thiên tai "
         "nhiều.",
         std::nullopt, std::nullopt},
        {"the signing block below the body is read",
         "THỦ TƯỚNG CHÍNH PHỦ\nSố: 19/CT-TTg\nCHỈ THỊ\nVề tăng cường công tác\n1. Các bộ rà soát.\nTHỦ "
         "TƯỚNG\nPhạm Minh Khoa",
         "Thủ tướng", "Phạm Minh Khoa"},
        {"recipients before the block do not start the body late",
         "SỞ Y TẾ\nSố: 2/SYT\nGIẤY MỜI\nDự hội nghị\nNơi nhận:\n- Như trên;\nGIÁM ĐỐC\nĐoàn Minh Tâm",
         "Giám đốc", "Đoàn Minh Tâm"},
        {"block before the recipients",
         "SỞ Y TẾ\nSố: 2/SYT\nGIẤY MỜI\nDự hội nghị\nGIÁM ĐỐC\nĐoàn Minh Tâm\nNơi nhận:\n- Như trên;",
         "Giám đốc", "Đoàn Minh Tâm"},
    };
    expect_signers(rows, recognized);
}

TEST(BodyStartLine, FirstBodyLineAfterTheNumberAndTheType) {
    const struct {
        const char* name;
        std::string text;
        std::optional<std::size_t> code_line, type_line;
        std::size_t start;
    } rows[] = {
        {"legal basis after the title", "BỘ Y TẾ\nSố: 1\nQUYẾT ĐỊNH\nVề việc\nGIÁM ĐỐC\nCăn cứ Luật", 1, 2,
         5},
        {"addressee of a letter", "SỞ Y TẾ\nSố: 1\nV/v mời họp\nKính gửi: Các đơn vị", 1, std::nullopt, 3},
        {"first article", "QUYẾT ĐỊNH\nVề việc\nĐiều 1. Giao", std::nullopt, 0, 2},
        {"recipients heading does not count", "QUYẾT ĐỊNH\nVề việc\nNơi nhận:\nGIÁM ĐỐC", std::nullopt, 0, 1},
        {"no body line: the line after the type", "SỞ Y TẾ\nSố: 1\nTHÔNG BÁO\nLịch họp", 1, 2, 3},
        {"a body line above the type line does not count", "Căn cứ\nSố: 1\nTHÔNG BÁO\nLịch họp", 1, 2, 3},
        {"neither number nor type", "Căn cứ Luật\nGIÁM ĐỐC", std::nullopt, std::nullopt, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(body_start_line(lines_of(row.text), row.code_line, row.type_line), row.start);
    }
}

TEST(NormalizeNameCase, RecasesWordsOfANameInCapitals) {
    const struct {
        std::string_view word, output;
    } rows[] = {
        {"NGUYỄN", "Nguyễn"}, {"VĂN", "Văn"}, {"TH", "TH"},   {"UBND", "UBND"}, {"hđnd", "HĐND"},
        {"Đ", "Đ"},           {"ƯỚC", "Ước"}, {"TT", "TT"},   {"MYX", "Myx"},   {"BCD", "BCD"},
        {"QUÝ", "Quý"},       {"A", "A"},     {"ĐỨC", "Đức"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.word));
        EXPECT_EQ(normalize_name_case(row.word), row.output);
    }
}

}  // namespace
}  // namespace kavelo::parse
