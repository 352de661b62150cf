#include "parse/text_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "model/folding.h"
#include "text/unicode.h"

// The steps receive composed text (split_clean_lines composes it); decomposed input is
// covered where text enters recognition (lines_test, recognizer_test).

namespace kavelo::parse {
namespace {

TEST(CapitalizeFirst, UpperCasesOnlyTheFirstCharacter) {
    const struct {
        const char* name;
        std::string_view input, output;
    } rows[] = {
        {"vietnamese d with stroke", "đơn vị", "Đơn vị"},
        {"empty", "", ""},
        {"already capital", "Phó chủ tịch", "Phó chủ tịch"},
        {"letter with two marks", "ấp Bắc", "Ấp Bắc"},
        {"full mapping grows", "ßa", "SSa"},
        {"digit first", "12 tháng", "12 tháng"},
        {"rest unchanged", "uBND", "UBND"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(capitalize_first(row.input), row.output);
    }
}

TEST(IsUpperLine, NeedsTwoLettersAllUpperCase) {
    const struct {
        const char* name;
        std::string_view input;
        bool upper;
    } rows[] = {
        {"capital title", "NGHỊ QUYẾT", true},
        {"mixed case", "Nghị quyết", false},
        {"one letter", "A.", false},
        {"code with capitals", "12/QĐ-UB", true},
        {"empty", "", false},
        {"digits and marks only", "12/34 - 56", false},
        {"one small letter spoils it", "UBND TỈNh", false},
        {"two letters", "TM", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(is_upper_line(row.input), row.upper);
    }
}

TEST(IsCodeToken, OneToThreeLettersThenTwoDigits) {
    const struct {
        std::string_view input;
        bool token;
    } rows[] = {
        {"K02", true},    {"PCA12", true},   {"PC06", true}, {"K2", false},  {"K002", false},
        {"PC0A6", false}, {"ABCD12", false}, {"12", false},  {"Đ02", false}, {"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.input));
        EXPECT_EQ(is_code_token(row.input), row.token);
    }
}

TEST(StripSigningPrefix, RemovesOneMarkAtTheStart) {
    const struct {
        const char* name;
        std::string_view input, output;
    } rows[] = {
        {"on behalf", "KT. GIÁM ĐỐC", "GIÁM ĐỐC"},
        {"lower-case mark and blanks", "  tm.  ỦY BAN", "ỦY BAN"},
        {"mark without its point", " KT GIÁM ĐỐC ", "GIÁM ĐỐC"},
        {"acting mark without its point", "Q GIÁM ĐỐC", "GIÁM ĐỐC"},
        {"party mark with a slash", "T/M BAN THƯỜNG VỤ", "BAN THƯỜNG VỤ"},
        {"party mark with a slash, lower-case", "k/t bí thư", "bí thư"},
        {"mark without point or blank is a word", "KTGIÁM ĐỐC", "KTGIÁM ĐỐC"},
        {"only the first mark", "TM. KT. X", "KT. X"},
        {"every mark", "TL. TUQ. Q. CHÁNH VĂN PHÒNG", "TUQ. Q. CHÁNH VĂN PHÒNG"},
        {"mark without a blank after it", "Q.GIÁM ĐỐC", "GIÁM ĐỐC"},
        {"mark inside a word is not a mark", "TMA. X", "TMA. X"},
        {"mark alone", "KT.", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(strip_signing_prefix(row.input), row.output);
    }
}

TEST(CollapseWhitespace, JoinsWordsWithOneBlankAndLowerCases) {
    EXPECT_EQ(collapse_whitespace("  Số:\t12  /QĐ "), "số: 12 /qđ");
    EXPECT_EQ(collapse_whitespace("\xC2\xA0NGÀY\xE3\x80\x80"
                                  "5\n"),
              "ngày 5");
    EXPECT_EQ(collapse_whitespace(" \t "), "");
}

TEST(CharacterClasses, FollowTheUnicodeProperties) {
    EXPECT_TRUE(is_letter(U'a'));
    EXPECT_TRUE(is_letter(0x1EC7));  // ệ
    EXPECT_FALSE(is_letter(U'1'));
    EXPECT_TRUE(is_number_char(U'1'));
    EXPECT_TRUE(is_number_char(0x663));  // Arabic-Indic three
    EXPECT_FALSE(is_number_char(U'x'));
    EXPECT_TRUE(is_upper_letter(0x110));   // Đ
    EXPECT_FALSE(is_upper_letter(0x111));  // đ
    EXPECT_TRUE(is_space(0xA0));
    EXPECT_TRUE(is_space(U'\r'));
    EXPECT_FALSE(is_space(0x200B));  // zero width space
}

TEST(TextHelpers, SplitTrimStripAndKeys) {
    EXPECT_EQ(split_words(" a \t b\xC2\xA0"
                          "c "),
              (std::vector<std::string_view>{"a", "b", "c"}));
    EXPECT_EQ(join_words("  Hà   Nội\t"), "Hà Nội");
    EXPECT_EQ(split_at_blanks("a  b"), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_EQ(trim_view("\xC2\xA0 Hạnh phúc \xE3\x80\x80"), "Hạnh phúc");
    EXPECT_EQ(strip_ends("-—Ủy ban—. ", U" -–—*_."), "Ủy ban");
    EXPECT_EQ(strip_end("15/QĐ.,;", U".,;"), "15/QĐ");
    EXPECT_EQ(alnum_upper_key("(cscd)"), "CSCD");
    EXPECT_EQ(alnum_upper_key("k.02"), "K02");
    EXPECT_EQ(alnum_upper_key("hđnd,"), "HĐND");
}

TEST(TextHelpers, PrefixAndEntryTests) {
    constexpr std::string_view prefixes[] = {"căn cứ", "theo "};
    EXPECT_TRUE(lower_starts_with_any("CĂN CỨ Luật", prefixes));
    EXPECT_TRUE(lower_starts_with_any("Theo Công văn", prefixes));
    EXPECT_FALSE(lower_starts_with_any("Theo", prefixes));
    EXPECT_FALSE(lower_starts_with_any("Thực hiện", prefixes));
    EXPECT_TRUE(lower_starts_with_any("căn cứ" + std::string(100000, 'x'), prefixes));

    constexpr std::string_view entries[] = {"GIÁM ĐỐC", "CHỦ TỊCH"};
    EXPECT_TRUE(equals_or_begins_with_word("GIÁM ĐỐC", entries));
    EXPECT_TRUE(equals_or_begins_with_word("GIÁM ĐỐC SỞ TƯ PHÁP", entries));
    EXPECT_FALSE(equals_or_begins_with_word("GIÁM ĐỐCSỞ", entries));
    EXPECT_FALSE(equals_or_begins_with_word("PHÓ GIÁM ĐỐC", entries));
}

TEST(FoldText, AgreesWithFoldAccentsEverywhere) {
    // The table covers code points below U+2070; beyond them fold_text is fold_accents.
    for (char32_t cp = 1; cp < 0x2100; ++cp) {
        std::string one;
        text::append_utf8(one, cp);
        for (const std::string& t :
             {one, "Ả" + one + "b", one + "\xCC\x81" + one, "e\xCC\xA3" + one + "\xCC\x82"}) {
            ASSERT_EQ(fold_text(t), model::fold_accents(t)) << std::hex << static_cast<unsigned>(cp);
        }
    }
    const std::string samples[] = {
        "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\nĐộc lập – Tự do – Hạnh phúc",
        "Ủy ban nhân dân tỉnh Bắc Ninh • “Quyết định” số 12/QĐ-UBND…",
        "\xC4\xB0stanbul",  // U+0130 takes the whole-text path
        "ΟΔΟΣ",
        "bad \xFF byte",
        "",
    };
    for (const std::string& sample : samples) {
        SCOPED_TRACE(sample);
        EXPECT_EQ(fold_text(sample), model::fold_accents(sample));
        EXPECT_EQ(fold_text(text::to_nfd(sample)), model::fold_accents(text::to_nfd(sample)));
    }
}

TEST(SharedTables, HoldThePartsEntries) {
    // The 29 titles of the list come first; the titles added after them follow.
    ASSERT_GT(SIGNER_POSITIONS.size(), 29u);
    EXPECT_EQ(SIGNER_POSITIONS.front(), "TỔNG GIÁM ĐỐC");
    EXPECT_EQ(SIGNER_POSITIONS[28], "KIỂM SÁT VIÊN");
    for (std::string_view added :
         {"CHỦ NHIỆM", "PHÓ CHỦ NHIỆM", "TỔNG THƯ KÝ", "VỤ TRƯỞNG", "PHÓ VỤ TRƯỞNG", "PHÓ CHÁNH VĂN PHÒNG"})
        EXPECT_NE(std::find(SIGNER_POSITIONS.begin(), SIGNER_POSITIONS.end(), added), SIGNER_POSITIONS.end())
            << added;
    EXPECT_EQ(ISSUER_ACRONYMS.size(), 28u);
    for (std::string_view position : SIGNER_POSITIONS) EXPECT_TRUE(is_upper_line(position)) << position;
}

}  // namespace
}  // namespace kavelo::parse
