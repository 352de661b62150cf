#include "parse/signer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "parse_test_util.h"

namespace kavelo::parse {
namespace {

using testing::both_forms;
using testing::lines_of;
using testing::shown;

std::string repeat_line(std::string_view line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out.append(line).append("\n");
    return out;
}

std::string filler(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "Dòng nội dung thứ " + std::to_string(i + 1) + "\n";
    return out;
}

struct SignerRow {
    const char* name;
    std::string text;
    std::optional<std::string> position;
    std::optional<std::string> signer;
};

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
        {"five words are a name", "CHỦ TỊCH\nĐại tá Nguyễn Văn An", "Chủ tịch", "Đại tá Nguyễn Văn An"},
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
        {"mixed-case position line", "Chủ tịch\nLê Văn Tám", std::nullopt, std::nullopt},
        {"position without a name", "GIÁM ĐỐC\n(Đã ký)\n- Như trên;", "Giám đốc", std::nullopt},
        {"name within nine lines", "GIÁM ĐỐC\n" + repeat_line("(ký)", 8) + "Lê Văn Tám", "Giám đốc",
         "Lê Văn Tám"},
        {"name beyond nine lines", "GIÁM ĐỐC\n" + repeat_line("(ký)", 9) + "Lê Văn Tám", "Giám đốc",
         std::nullopt},
        {"position within the last 30 lines", "GIÁM ĐỐC\nLê Văn Tám\n" + filler(28), "Giám đốc",
         "Lê Văn Tám"},
        {"position above the last 30 lines", "GIÁM ĐỐC\nLê Văn Tám\n" + filler(29), std::nullopt,
         std::nullopt},
        {"nothing", "Kính gửi: Các đơn vị", std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        for (const auto& form : both_forms(row.text)) {
            SCOPED_TRACE(std::string(row.name) + " / " + form.form);
            const SignerFinding found = find_signer(lines_of(form.text));
            EXPECT_EQ(found.position, row.position) << shown(found.position);
            EXPECT_EQ(found.signer, row.signer) << shown(found.signer);
        }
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
