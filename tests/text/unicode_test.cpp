#include "text/unicode.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>
#include <string_view>
#include <vector>

namespace kavelo::text {
namespace {

// "Quyết định" composed (NFC) and decomposed (NFD), written byte by byte.
constexpr std::string_view QUYET_DINH_NFC = "Quy\xE1\xBA\xBFt \xC4\x91\xE1\xBB\x8Bnh";
constexpr std::string_view QUYET_DINH_NFD = "Quye\xCC\x82\xCC\x81t \xC4\x91i\xCC\xA3nh";

struct NormalizationRow {
    const char* name;
    std::string_view input;
    std::string_view nfc;
    std::string_view nfd;
};

TEST(UnicodeNormalization, BothFormsFromEitherForm) {
    const NormalizationRow rows[] = {
        {"ascii", "Cong van so 12", "Cong van so 12", "Cong van so 12"},
        {"empty", "", "", ""},
        {"composed input", QUYET_DINH_NFC, QUYET_DINH_NFC, QUYET_DINH_NFD},
        {"decomposed input", QUYET_DINH_NFD, QUYET_DINH_NFC, QUYET_DINH_NFD},
        // ệ written as e + circumflex + dot below and as e + dot below + circumflex: both
        // reorder to the canonical e + dot below + circumflex.
        {"marks in either order", "e\xCC\x82\xCC\xA3", "\xE1\xBB\x87", "e\xCC\xA3\xCC\x82"},
        {"capital with two marks", "\xE1\xBB\x90", "\xE1\xBB\x90", "O\xCC\x82\xCC\x81"},  // Ố
        {"đ has no decomposition", "\xC4\x91", "\xC4\x91", "\xC4\x91"},
        {"nul byte kept", std::string_view("a\0\xE1\xBB\x87", 5), std::string_view("a\0\xE1\xBB\x87", 5),
         std::string_view("a\0e\xCC\xA3\xCC\x82", 7)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(to_nfc(row.input), row.nfc);
        EXPECT_EQ(to_nfd(row.input), row.nfd);
        EXPECT_EQ(to_nfc(to_nfd(row.input)), row.nfc);
        EXPECT_EQ(to_nfd(to_nfc(row.input)), row.nfd);
        EXPECT_EQ(is_nfc(row.input), row.input == row.nfc);
    }
}

TEST(UnicodeNormalization, InvalidBytesBecomeReplacementCharacters) {
    EXPECT_FALSE(is_nfc("a\xFF"));
    EXPECT_EQ(to_nfc("a\xFF"
                     "b\xC3"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

struct CaseRow {
    const char* name;
    std::string_view input;
    std::string_view lower;
    std::string_view upper;
};

TEST(UnicodeCase, FullMappingsInTheRootLocale) {
    const CaseRow rows[] = {
        {"ascii", "Số ABC xyz 12", "số abc xyz 12", "SỐ ABC XYZ 12"},
        {"vietnamese title", "Quyết định", "quyết định", "QUYẾT ĐỊNH"},
        {"vietnamese capitals", "ỦY BAN NHÂN DÂN TỈNH", "ủy ban nhân dân tỉnh", "ỦY BAN NHÂN DÂN TỈNH"},
        {"every tone on a", "àáảãạăằắẳẵặâầấẩẫậ", "àáảãạăằắẳẵặâầấẩẫậ", "ÀÁẢÃẠĂẰẮẲẴẶÂẦẤẨẪẬ"},
        {"d with stroke", "Đđ", "đđ", "ĐĐ"},
        {"horn letters", "Ươ ưỜ", "ươ ườ", "ƯƠ ƯỜ"},
        // Full mappings: ß grows to SS, İ lowers to i + combining dot; no Turkish rules.
        {"sharp s", "straße", "straße", "STRASSE"},
        {"dotted capital i", "\xC4\xB0", "i\xCC\x87", "\xC4\xB0"},
        {"dotless rules not applied", "I i", "i i", "I I"},
        {"decomposed stays decomposed", QUYET_DINH_NFD, "quye\xCC\x82\xCC\x81t \xC4\x91i\xCC\xA3nh",
         "QUYE\xCC\x82\xCC\x81T \xC4\x90I\xCC\xA3NH"},
        {"empty", "", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(to_lower(row.input), row.lower);
        EXPECT_EQ(to_upper(row.input), row.upper);
    }
}

// The reference: ICU's full case mappings in the root locale, code point by code point.
std::string icu_case(std::string_view s, bool upper) {
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    if (upper)
        u.toUpper(icu::Locale::getRoot());
    else
        u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

TEST(UnicodeCase, AgreesWithIcuOnEveryCodePoint) {
    // to_lower and to_upper map most texts code point by code point; every code point must
    // come out as ICU's full mapping gives it, alone and between letters.
    for (char32_t cp = 1; cp < 0x30000; ++cp) {
        if (cp >= 0xD800 && cp < 0xE000) continue;
        std::string one;
        append_utf8(one, cp);
        const std::string framed = "a" + one + "B";
        ASSERT_EQ(to_lower(one), icu_case(one, false)) << std::hex << static_cast<unsigned>(cp);
        ASSERT_EQ(to_upper(one), icu_case(one, true)) << std::hex << static_cast<unsigned>(cp);
        ASSERT_EQ(to_lower(framed), icu_case(framed, false)) << std::hex << static_cast<unsigned>(cp);
        ASSERT_EQ(to_upper(framed), icu_case(framed, true)) << std::hex << static_cast<unsigned>(cp);
    }
    // Context-dependent mappings go through ICU: the final sigma.
    EXPECT_EQ(to_lower("ΟΔΟΣ ΟΔΟΣ"), "οδος οδος");
}

struct TrimRow {
    const char* name;
    std::string_view input;
    std::string_view trimmed;
};

TEST(UnicodeTrim, RemovesUnicodeWhiteSpaceAtBothEnds) {
    const TrimRow rows[] = {
        {"ascii blanks and tabs", " \t Số: 12 \r\n", "Số: 12"},
        {"no-break space",
         "\xC2\xA0"
         "Hà Nội\xC2\xA0",
         "Hà Nội"},
        {"ideographic space and line separator",
         "\xE3\x80\x80"
         "a b\xE2\x80\xA8",
         "a b"},
        {"next line and narrow no-break space", "\xC2\x85x\xE2\x80\xAF", "x"},
        {"inner white space kept", "a \xC2\xA0 b", "a \xC2\xA0 b"},
        {"zero width space is not white space",
         "\xE2\x80\x8B"
         "a",
         "\xE2\x80\x8B"
         "a"},
        {"only white space", " \xC2\xA0\t", ""},
        {"decomposed letter at the end kept whole", " ye\xCC\x82\xCC\x81 ", "ye\xCC\x82\xCC\x81"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(trim(row.input), row.trimmed);
    }
}

struct PropertyRow {
    const char* name;
    char32_t cp;
    bool white_space, alphabetic, numeric, uppercase, mark;
};

TEST(UnicodeProperties, ClassifyCodePoints) {
    const PropertyRow rows[] = {
        {"space", U' ', true, false, false, false, false},
        {"no-break space", 0xA0, true, false, false, false, false},
        {"ascii capital", U'Q', false, true, false, true, false},
        {"ascii small", U'q', false, true, false, false, false},
        {"capital o with circumflex and acute", 0x1ED0, false, true, false, true, false},
        {"small d with stroke", 0x111, false, true, false, false, false},
        {"ascii digit", U'7', false, false, true, false, false},
        {"arabic-indic digit", 0x663, false, false, true, false, false},
        {"roman numeral (letter number, upper-case)", 0x2160, false, true, true, true, false},
        {"superscript two (other number)", 0xB2, false, false, true, false, false},
        {"combining acute", 0x301, false, false, false, false, true},
        {"combining dot below", 0x323, false, false, false, false, true},
        {"slash", U'/', false, false, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(is_white_space(row.cp), row.white_space);
        EXPECT_EQ(is_alphabetic(row.cp), row.alphabetic);
        EXPECT_EQ(is_numeric(row.cp), row.numeric);
        EXPECT_EQ(is_alphanumeric(row.cp), row.alphabetic || row.numeric);
        EXPECT_EQ(is_uppercase(row.cp), row.uppercase);
        EXPECT_EQ(is_mark(row.cp), row.mark);
    }
}

TEST(UnicodeCodePoints, DecodeAndEncode) {
    const std::string text = "Số 1\xF0\x9F\x93\x84";  // with U+1F4C4
    const std::u32string cps = to_code_points(text);
    EXPECT_EQ(cps, (std::u32string{U'S', 0x1ED1, U' ', U'1', 0x1F4C4}));
    EXPECT_EQ(from_code_points(cps), text);
    EXPECT_EQ(code_point_count(text), 5u);

    std::vector<char32_t> walked;
    for (std::size_t i = 0; i < text.size();) walked.push_back(next_code_point(text, i));
    EXPECT_EQ(std::u32string(walked.begin(), walked.end()), cps);
}

TEST(UnicodeCodePoints, BadSequencesBecomeReplacementCharacters) {
    const struct {
        const char* name;
        std::string_view input;
        std::string_view repaired;
    } rows[] = {
        {"lone continuation byte",
         "a\x80"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"truncated sequence at the end", "a\xE1\xBB", "a\xEF\xBF\xBD"},
        {"overlong encoding", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"valid text unchanged", "Hạnh phúc", "Hạnh phúc"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(make_valid_utf8(row.input), row.repaired);
        std::size_t count = 0;
        for (std::size_t i = 0; i < row.input.size(); ++count) next_code_point(row.input, i);
        EXPECT_EQ(count, code_point_count(row.repaired));
    }
}

}  // namespace
}  // namespace kavelo::text
