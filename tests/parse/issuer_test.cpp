#include "parse/issuer.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "parse_test_util.h"
#include "text/unicode.h"

namespace kavelo::parse {
namespace {

using testing::both_forms;
using testing::lines_of;
using testing::shown;
using Texts = std::vector<std::string>;

struct CandidateRow {
    const char* name;
    std::string text;
    std::optional<std::string> candidate;
};

std::optional<std::string> candidate_of(const std::string& text) {
    const auto lines = lines_of(text);
    std::optional<std::size_t> code_line;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].starts_with("Số:")) {
            code_line = i;
            break;
        }
    return issuer_candidate(lines, code_line);
}

// The issuer candidate of every row's text, in both Unicode forms, below its "Số:" line.
void expect_candidates(std::span<const CandidateRow> rows) {
    for (const auto& row : rows) {
        for (const auto& form : both_forms(row.text)) {
            SCOPED_TRACE(std::string(row.name) + " / " + form.form);
            const auto candidate = candidate_of(form.text);
            EXPECT_EQ(candidate, row.candidate) << shown(candidate);
        }
    }
}

TEST(IssuerCandidate, ChoosesCleansAndRecasesTheHeaderLine) {
    const CandidateRow rows[] = {
        {"motto lines never", "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\nĐộc lập - Tự do - Hạnh phúc\nSố: 1/QĐ",
         std::nullopt},
        {"motto merged into the authority lines",
         "ỦY BAN NHÂN DÂN CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\nTỈNH BẮC NINH Độc lập - Tự do - Hạnh phúc\nSố: "
         "15/QĐ-UBND",
         "Ủy ban nhân dân tỉnh Bắc Ninh"},
        {"place line under a matching line joined to it", "ỦY BAN NHÂN DÂN\nTỈNH BẮC NINH\nSố: 15/QĐ-UBND",
         "Ủy ban nhân dân tỉnh Bắc Ninh"},
        {"place line joined to the line above", "HỘI ĐỒNG NHÂN DÂN\nTỈNH BẮC NINH\nSố: 1/NQ-HĐND",
         "Hội đồng nhân dân tỉnh Bắc Ninh"},
        {"last matching line wins, with its parent's place",
         "CÔNG AN TỈNH BẮC NINH\nPHÒNG CẢNH SÁT CƠ ĐỘNG\nSố: 1/PC06", "Phòng Cảnh sát cơ động tỉnh Bắc Ninh"},
        {"last matching line wins over an earlier pattern", "BỘ CÔNG AN\nCỤC CẢNH SÁT GIAO THÔNG\nSố: 1/C08",
         "Cục Cảnh sát giao thông"},
        {"CSCD as a word", "TIỂU ĐOÀN CẢNH SÁT CƠ ĐỘNG (CSCD)\nSố: 1", "Tiểu đoàn Cảnh sát cơ động CSCĐ"},
        {"acronyms and code tokens stay", "ĐỘI K02 - PC06 CÔNG AN TỈNH\nSố: 1",
         "Đội K02 - PC06 Công an Tỉnh"},
        {"acronym first", "UBND HUYỆN YÊN PHONG\nSố: 1", "Ủy ban nhân dân huyện Yên Phong"},
        {"army command", "BỘ TƯ LỆNH CẢNH SÁT CƠ ĐỘNG\nSố: 1", "Bộ Tư lệnh Cảnh sát cơ động"},
        {"ministry", "BỘ CÔNG AN\nSố: 1", "Bộ Công an"},
        {"court without a pattern takes its own line and the place under it",
         "TÒA ÁN NHÂN DÂN\nHUYỆN GIA LÂM\nTHÀNH PHỐ HÀ NỘI\nSố: 1", "Tòa án nhân dân huyện Gia Lâm"},
        {"line of four characters not retained", "UBND\nSố: 1", std::nullopt},
        {"fewer than four letters", "A.B.C-123\nSố: 1", std::nullopt},
        {"mostly digits and marks", "----- 12345 -----\nMã ĐVQHNS 1234567890\nSố: 1", std::nullopt},
        {"leading number removed", "1. SỞ TƯ PHÁP\nSố: 1", "Sở Tư pháp"},
        {"noise marks become blanks", "ỦY BAN|||NHÂN DÂN\nSố: 1", "Ủy ban nhân dân"},
        {"marks at both ends stripped", "___ỦY BAN NHÂN DÂN___ .\nSố: 1", "Ủy ban nhân dân"},
        {"motto words without hyphens", "ĐỘC LẬP TỰ DO\nSố: 1", std::nullopt},
        {"code on the first line leaves no header", "Số: 1/QĐ\nỦY BAN NHÂN DÂN", std::nullopt},
        {"without a code the first eight lines", "BỘ TƯ PHÁP\nKính gửi: Các Sở Tư pháp", "Bộ Tư pháp"},
        {"without a code nothing past line 8", "12\n34\n56\n78\n90\n11\n22\n33\nỦY BAN NHÂN DÂN TỈNH",
         std::nullopt},
    };
    expect_candidates(rows);
}

TEST(RecaseIssuer, WritesTheUsualMixedCase) {
    EXPECT_EQ(recase_issuer("PHÒNG CẢNH SÁT CƠ ĐỘNG"), "Phòng Cảnh sát cơ động");
    EXPECT_EQ(recase_issuer("(CSCD)"), "CSCĐ");
    EXPECT_EQ(recase_issuer("UBND K02 PC06"), "UBND K02 PC06");
    EXPECT_EQ(recase_issuer("ban nhân dân"), "Ban nhân dân");  // a lower word is capitalised first
    EXPECT_EQ(recase_issuer("ủy BAN"), "Ủy ban");
}

struct MatchRow {
    const char* name;
    std::string candidate;
    Texts known;
    std::string text;
    float similarity;
};

TEST(MatchKnownIssuer, PicksTheClosestKnownBodyAboveTheThreshold) {
    const Texts bac_ninh{"Công an tỉnh Bắc Ninh"};
    const MatchRow rows[] = {
        {"same text ignoring case", "Công an tỉnh Bắc Ninh", bac_ninh, "Công an tỉnh Bắc Ninh", 1.0f},
        {"equal keys", "Cong an Tinh Bac Ninh", bac_ninh, "Công an tỉnh Bắc Ninh", 1.0f},
        {"one letter off", "Công an Tỉnh Bắc Nimh", bac_ninh, "Công an tỉnh Bắc Ninh", 0.98333f},
        {"below the threshold",
         "Công an Huyện Yên Phong",
         {"Công an huyện Yên Phong tỉnh Bắc Ninh"},
         "Công an Huyện Yên Phong",
         0.0f},
        {"digit runs differ", "Trung đoàn 1", {"Trung đoàn 2"}, "Trung đoàn 1", 0.0f},
        {"same shape without digits passes", "Trung đoàn A", {"Trung đoàn B"}, "Trung đoàn B", 0.75417f},
        {"known body without digits is compared", "Trung đoàn 1", {"Trung đoàn"}, "Trung đoàn", 0.81167f},
        {"no known bodies", "Sở Tư pháp", {}, "Sở Tư pháp", 0.0f},
        {"first exact match",
         "Công an tỉnh Bắc Ninh",
         {"CÔNG AN TỈNH BẮC NINH", "Công an tỉnh Bắc Ninh"},
         "CÔNG AN TỈNH BẮC NINH",
         1.0f},
        {"first of equal scores",
         "Cong an tinh Bac Ninh",
         {"Công an tỉnh Bắc Ninh.", "Công an tỉnh Bắc Ninh!"},
         "Công an tỉnh Bắc Ninh.",
         1.0f},
        {"highest score, not first in list",
         "Công an Tỉnh Bắc Nimh",
         {"Công an huyện Gia Lâm", "Công an tỉnh Bắc Ninh"},
         "Công an tỉnh Bắc Ninh",
         0.98333f},
        {"candidate without letters or digits", "!!!", {"Công an"}, "!!!", 0.0f},
        {"another kind of body in the same place is never taken",
         "Ủy ban nhân dân tỉnh Nghệ An",
         {"Tòa án nhân dân tỉnh Nghệ An"},
         "Ủy ban nhân dân tỉnh Nghệ An",
         0.0f},
        {"the same kind of body in another place is never taken",
         "Công an tỉnh Bắc Ninh",
         {"Công an tỉnh Bắc Giang"},
         "Công an tỉnh Bắc Ninh",
         0.0f},
        {"a body without its place does not take one",
         "Ủy ban nhân dân",
         {"Ủy ban nhân dân tỉnh Bắc Ninh"},
         "Ủy ban nhân dân",
         0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const IssuerMatch m = match_known_issuer(row.candidate, row.known);
        EXPECT_EQ(m.text, row.text);
        EXPECT_NEAR(m.similarity, row.similarity, 5e-5);
    }
}

TEST(IssuerSimilarity, ScoresAsThePartComputesThem) {
    EXPECT_NEAR(*issuer_similarity("Công an Huyện Yên Phong", "Công an huyện Yên Phong tỉnh Bắc Ninh"),
                0.71757f, 5e-5);
    EXPECT_FALSE(issuer_similarity("Trung đoàn 1", "Trung đoàn 2").has_value());
    EXPECT_FALSE(issuer_similarity("Trung đoàn 1 khu 3", "Trung đoàn 1").has_value());  // run counts differ
    EXPECT_EQ(issuer_similarity("", "Công an"), std::optional<float>(0.0f));
    EXPECT_EQ(issuer_similarity("Cong an", "Công  an!"), std::optional<float>(1.0f));
}

// Skipping bodies whose score is bounded below the threshold or the best so far must not
// change any result: compare with scoring every body.
TEST(MatchKnownIssuer, SkippingBodiesKeepsTheResultExact) {
    const std::vector<std::string> words{"công",  "an",    "tỉnh", "bắc", "ninh", "nimh", "huyện", "yên",
                                         "phong", "phòng", "cảnh", "sát", "cơ",   "động", "1",     "2"};
    std::mt19937 random(20240305u);
    auto phrase = [&] {
        std::string out;
        const int n = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < n; ++i) out += (i ? " " : "") + words[random() % words.size()];
        return out;
    };
    for (int round = 0; round < 300; ++round) {
        const std::string candidate = phrase();
        Texts known;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) known.push_back(phrase());

        std::optional<IssuerMatch> expected;
        const std::string lowered = text::to_lower(candidate);
        for (const auto& k : known)
            if (text::to_lower(k) == lowered) {
                expected = IssuerMatch{k, 1.0f};
                break;
            }
        if (!expected) {
            const std::string* best = nullptr;
            float best_score = 0;
            for (const auto& k : known) {
                auto s = issuer_similarity(candidate, k);
                if (s && (best == nullptr || *s > best_score)) {
                    best = &k;
                    best_score = *s;
                }
            }
            expected = best && best_score >= KNOWN_ISSUER_THRESHOLD && same_body(candidate, *best)
                           ? IssuerMatch{*best, best_score}
                           : IssuerMatch{candidate, 0.0f};
        }
        const IssuerMatch got = match_known_issuer(candidate, known);
        SCOPED_TRACE(candidate);
        EXPECT_EQ(got.text, expected->text);
        EXPECT_EQ(got.similarity, expected->similarity);
    }
}

TEST(SearchKey, FoldsAndBlanksEverythingButLettersAndDigits) {
    EXPECT_EQ(search_key("Công an Tỉnh (Bắc Ninh)"), "cong an tinh bac ninh");
    EXPECT_EQ(search_key("UBND-TP.HCM"), "ubnd tp hcm");
    EXPECT_EQ(search_key("  Đội 1/PC06 "), "doi 1 pc06");
    EXPECT_EQ(search_key("--"), "");
}

TEST(DigitRuns, ListsMaximalAsciiDigitRuns) {
    EXPECT_EQ(digit_runs("Trung đoàn 12 khu 3"), (Texts{"12", "3"}));
    EXPECT_EQ(digit_runs("K02-PC06"), (Texts{"02", "06"}));
    EXPECT_EQ(digit_runs("Công an"), Texts{});
    EXPECT_EQ(digit_runs("\xD9\xA1\xD9\xA2"), Texts{});  // Arabic-Indic digits are not ASCII digits
}

TEST(EditDistance, CountsCharacterEdits) {
    const struct {
        std::string_view a, b;
        std::size_t distance;
    } rows[] = {
        {"", "", 0},       {"abc", "", 3},  {"kitten", "sitting", 3}, {"ninh", "nimh", 1},
        {"Bắc", "Bac", 1}, {"ab", "ba", 2}, {"đoàn", "đoàn", 0},      {"công an", "cong an tinh", 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " / " + std::string(row.b));
        EXPECT_EQ(edit_distance(row.a, row.b), row.distance);
        EXPECT_EQ(edit_distance(row.b, row.a), row.distance);
    }
}

TEST(FindIssuer, MatchesTheCandidateAgainstKnownBodies) {
    const std::string text = "CÔNG AN TỈNH BẮC NINH\nSố: 15/CAT-PV01";
    for (const auto& form : both_forms(text)) {
        SCOPED_TRACE(form.form);
        const auto lines = lines_of(form.text);
        EXPECT_EQ(find_issuer(lines, 1, {"Công an tỉnh Bắc Ninh"}),
                  std::optional<std::string>("Công an tỉnh Bắc Ninh"));
        EXPECT_EQ(find_issuer(lines, 1, {}), std::optional<std::string>("Công an tỉnh Bắc Ninh"));
        EXPECT_EQ(find_issuer(lines, 0, {"Công an tỉnh Bắc Ninh"}), std::nullopt);
    }
}

TEST(IssuerCandidate, JoinsThePlaceLineToTheBodysLine) {
    const CandidateRow rows[] = {
        {"province", "ỦY BAN NHÂN DÂN\nTỈNH BẮC NINH\nSố: 1", "Ủy ban nhân dân tỉnh Bắc Ninh"},
        {"city of two words", "ỦY BAN NHÂN DÂN\nTHÀNH PHỐ HÀ NỘI\nSố: 1", "Ủy ban nhân dân thành phố Hà Nội"},
        {"city wrapped after its level", "ỦY BAN NHÂN DÂN\nTHÀNH PHỐ\nHÀ NỘI\nSố: 1",
         "Ủy ban nhân dân thành phố Hà Nội"},
        {"district", "ỦY BAN NHÂN DÂN\nHUYỆN YÊN PHONG\nSố: 1", "Ủy ban nhân dân huyện Yên Phong"},
        {"lone acronym over its place", "UBND\nHUYỆN YÊN PHONG\nSố: 1", "Ủy ban nhân dân huyện Yên Phong"},
        {"town", "ỦY BAN NHÂN DÂN\nTHỊ XÃ SƠN TÂY\nSố: 1", "Ủy ban nhân dân thị xã Sơn Tây"},
        {"commune", "ỦY BAN NHÂN DÂN\nXÃ TÂN PHÚ\nSố: 1", "Ủy ban nhân dân xã Tân Phú"},
        {"procuracy", "VIỆN KIỂM SÁT NHÂN DÂN\nTỈNH LẠNG SƠN\nSố: 1", "Viện kiểm sát nhân dân tỉnh Lạng Sơn"},
        {"police", "CÔNG AN\nTỈNH BẮC NINH\nSố: 1", "Công an tỉnh Bắc Ninh"},
        {"flattened columns",
         "ỦY BAN NHÂN DÂN CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\nQUẬN NINH KIỀU Độc lập - Tự "
         "do - Hạnh phúc\nSố: 1",
         "Ủy ban nhân dân quận Ninh Kiều"},
        {"marks before the body's line", "1. ỦY BAN|NHÂN DÂN\nTỈNH BẮC NINH\nSố: 1",
         "Ủy ban nhân dân tỉnh Bắc Ninh"},
        {"a body's own line under a parent keeps its name", "UBND TỈNH BÌNH ĐỊNH\nSỞ Y TẾ\nSố: 1",
         "Sở Y tế tỉnh Bình Định"},
        {"a party committee is no place", "ĐẢNG BỘ TỈNH BẮC GIANG\nHUYỆN ỦY LỤC NGẠN\n*\nSố 112-QĐ/HU",
         "Huyện ủy Lục Ngạn"},
    };
    expect_candidates(rows);
}

TEST(IssuerCandidate, JoinsANameWrappedOverTwoLines) {
    const CandidateRow rows[] = {
        {"one word then the rest", "BỘ\nTÀI CHÍNH\n-------\nSố: 1", "Bộ Tài chính"},
        {"one word, the rest and the place", "ỦY\nBAN NHÂN DÂN\nTỈNH SƠN LA\nSố: 1",
         "Ủy ban nhân dân tỉnh Sơn La"},
        {"two words then a body's name", "VĂN PHÒNG\nCHÍNH PHỦ\nSố: 1", "Văn phòng Chính phủ"},
        {"prime minister", "THỦ TƯỚNG\nCHÍNH PHỦ\nSố: 1", "Thủ tướng Chính phủ"},
        {"first line ends in VÀ", "BỘ THÔNG TIN VÀ\nTRUYỀN THÔNG\nSố: 1", "Bộ Thông tin và Truyền thông"},
        {"second line begins with VÀ", "BỘ LAO ĐỘNG - THƯƠNG BINH\nVÀ XÃ HỘI\nSố: 1",
         "Bộ Lao động - Thương binh và Xã hội"},
        {"second line of one word", "BỘ KẾ HOẠCH VÀ ĐẦU\nTƯ\nSố: 1", "Bộ Kế hoạch và Đầu tư"},
        {"web table split into single words",
         "CHÍNH\nPHỦ\n-------\n|\nCỘNG\nHÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\nSố: 1", "Chính phủ"},
        {"the motto's first word cut off is not joined",
         "ỦY BAN NHÂN DÂN\nTỈNH SƠN LA\nCỘNG\nHÒA XÃ HỘI CHỦ "
         "NGHĨA VIỆT NAM\nSố: 1",
         "Ủy ban nhân dân tỉnh Sơn La"},
        {"a place with its name takes no more", "ỦY BAN NHÂN DÂN\nHUYỆN ĐÔNG ANH\nKHẨN\nSố: 1",
         "Ủy ban nhân dân huyện Đông Anh"},
        {"a level at the end of the line takes its name", "UBND THÀNH PHỐ\nHỒ CHÍ MINH\nSố: 1",
         "Ủy ban nhân dân thành phố Hồ Chí Minh"},
        {"a level at the end of the line, then a body of its own", "UBND HUYỆN\nPHÒNG NỘI VỤ\nSố: 1",
         "Phòng Nội vụ"},
        {"an urgency stamp is no part of a name", "BỘ Y TẾ\nKHẨN\nSố: 1", "Bộ Y tế"},
        {"two words over a body of its own", "UBND TỈNH\nSỞ TƯ PHÁP\nSố: 1", "Sở Tư pháp"},
        {"a name with its place takes no heading under it", "ỦY BAN NHÂN DÂN HUYỆN MAI SƠN\nTHƯ NGỎ\nSố: 1",
         "Ủy ban nhân dân huyện Mai Sơn"},
        {"letters left apart by a broken copy give nothing", "TÒA ÁN NHÂN DÂN T I CAO\nSố: 1", std::nullopt},
        {"a name wrapped after four words", "VIỆN KIỂM SÁT NHÂN DÂN\nTỐI CAO\nSố: 1",
         "Viện kiểm sát nhân dân tối cao"},
        {"a name wrapped at its dash", "BỘ LAO ĐỘNG -\nTHƯƠNG BINH VÀ XÃ HỘI\nSố: 1",
         "Bộ Lao động - Thương binh và Xã hội"},
        {"a line of dashes keeps the lines apart", "BỘ Y TẾ\n-------\nCỤC\nSố: 1", "Bộ Y tế"},
        {"the motto is never a fragment", "BỘ\nCỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\nSố: 1", std::nullopt},
        {"mixed case is no fragment", "BỘ\nTài chính\nSố: 1", std::nullopt},
        {"motto with the accent on the A", "BỘ NỘI VỤ\nCỘNG HOÀ XÃ HỘI CHỦ NGHĨA VIỆT NAM\nSố: 1",
         "Bộ Nội vụ"},
        {"motto with the accent on the A merged", "BỘ NỘI VỤ CỘNG HOÀ XÃ HỘI CHỦ NGHĨA VIỆT NAM\nSố: 1",
         "Bộ Nội vụ"},
        {"party name merged into the header", "HUYỆN ỦY CHÂU THÀNH ĐẢNG CỘNG SẢN VIỆT NAM\nSố 45-KH/HU",
         "Huyện ủy Châu Thành"},
    };
    expect_candidates(rows);
}

// Without a number the header is the first eight lines; what stands in them that is no
// body's name never becomes the issuer.
TEST(IssuerCandidate, NeverTakesASubjectTypeMottoOrDateLine) {
    const struct {
        const char* name;
        std::string text;
        std::optional<std::size_t> code_line, type_line;
        std::optional<std::string> candidate;
    } rows[] = {
        {"subject line after the type line", "QUYẾT ĐỊNH\nVề việc ban hành kế hoạch", std::nullopt, 0,
         std::nullopt},
        {"subject line alone", "Về việc ban hành kế hoạch", std::nullopt, std::nullopt, std::nullopt},
        {"letter's subject mark",
         "V/v đăng ký tham gia hội thao\nCần Thơ, ngày 20 tháng 11 năm 2025\n"
         "Kính gửi: Các đơn vị\nNhằm đẩy mạnh phong trào\nTrân trọng.",
         std::nullopt, std::nullopt, std::nullopt},
        {"place and date line", "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\nHà Nội, ngày 5 tháng 3 năm 2024",
         std::nullopt, std::nullopt, std::nullopt},
        {"a body above the type line", "SỞ TƯ PHÁP\nQUYẾT ĐỊNH\nKHEN THƯỞNG TẬP THỂ", std::nullopt, 1,
         "Sở Tư pháp"},
        {"lines under a number left blank", "SỞ KẾ HOẠCH VÀ ĐẦU TƯ\nSố: /TTr-SKHĐT\nDỰ THẢO TỜ TRÌNH",
         std::nullopt, std::nullopt, "Sở Kế hoạch và Đầu tư"},
        {"nothing under a number label", "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\nSố: ..../TB\nBAN DỰ ÁN",
         std::nullopt, std::nullopt, std::nullopt},
        {"a legal basis ends the header", "Căn cứ Luật Tổ chức Chính phủ\nBỘ Y TẾ", std::nullopt,
         std::nullopt, std::nullopt},
        {"a body without a pattern is still taken", "TÒA ÁN NHÂN DÂN\nTỈNH THANH HÓA\nSố: 1", 2, std::nullopt,
         "Tòa án nhân dân tỉnh Thanh Hóa"},
    };
    for (const auto& row : rows) {
        for (const auto& form : both_forms(row.text)) {
            SCOPED_TRACE(std::string(row.name) + " / " + form.form);
            const auto candidate = issuer_candidate(lines_of(form.text), row.code_line, row.type_line);
            EXPECT_EQ(candidate, row.candidate) << shown(candidate);
        }
    }
}

TEST(FindIssuer, ComparesTheJoinedNameWithTheKnownBodies) {
    const std::string text = "ỦY BAN NHÂN DÂN\nTỈNH BẮC NINH\nSố: 15/QĐ-UBND";
    for (const auto& form : both_forms(text)) {
        SCOPED_TRACE(form.form);
        const auto lines = lines_of(form.text);
        EXPECT_EQ(find_issuer(lines, 2, {"Ủy Ban Nhân Dân", "Ủy ban nhân dân tỉnh Bắc Ninh"}),
                  std::optional<std::string>("Ủy ban nhân dân tỉnh Bắc Ninh"));
        EXPECT_EQ(find_issuer(lines, 2, {"Ủy ban nhân dân tỉnh Bắc Ninh", "Ủy Ban Nhân Dân"}),
                  std::optional<std::string>("Ủy ban nhân dân tỉnh Bắc Ninh"));
        EXPECT_EQ(find_issuer(lines, 2, {"Ủy Ban Nhân Dân"}),
                  std::optional<std::string>("Ủy ban nhân dân tỉnh Bắc Ninh"));
    }
}

}  // namespace
}  // namespace kavelo::parse
