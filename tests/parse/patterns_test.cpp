#include "parse/patterns.h"

#include <gtest/gtest.h>

#include <string>

namespace kavelo::parse {
namespace {

TEST(FixedPatterns, EveryPatternCompiles) {
    for (std::string_view source : ALL_FIXED_PATTERNS) {
        text::Pattern p(source);
        EXPECT_TRUE(p.valid()) << source << ": " << p.error_text();
    }
    for (const PatternRepair& fix : RE_OCR_FIXES)
        EXPECT_TRUE(text::Pattern(fix.pattern).valid()) << fix.pattern;
    for (std::string_view source : ISSUER_PATTERNS) EXPECT_TRUE(text::Pattern(source).valid()) << source;
    for (const PatternRepair& fix : ISSUER_SPELLING_FIXES)
        EXPECT_TRUE(text::Pattern(fix.pattern).valid()) << fix.pattern;
}

TEST(FixedPatterns, CompiledOnceAndShared) {
    const text::Pattern* first = &compiled<RE_CODE>();
    EXPECT_EQ(first, &compiled<RE_CODE>());
    EXPECT_NE(static_cast<const void*>(first), static_cast<const void*>(&compiled<RE_DATE_WORDS>()));
    EXPECT_EQ(first->source(), RE_CODE);
}

TEST(FixedPatterns, KeepTheirBackslashesAsWritten) {
    // RE_HEADER_START's class holds a backslash: "v\s*[/\\.,]\s*v".
    EXPECT_NE(RE_HEADER_START.find(R"([/\\.,])"), std::string_view::npos);
    EXPECT_TRUE(compiled<RE_HEADER_START>().matches("V\\V"));
    EXPECT_TRUE(compiled<RE_HEADER_START>().matches("v.v"));
    // The person-name pattern takes decomposed marks.
    EXPECT_TRUE(compiled<RE_PERSON_NAME>().matches("Nguye\xCC\x82\xCC\x83n Va\xCC\x86n An"));
}

TEST(FixedPatterns, ContentFollowsTheParts) {
    const struct {
        const char* name;
        const text::Pattern& pattern;
        std::string_view subject;
        bool matches;
    } rows[] = {
        {"code line start", compiled<RE_CODE_LINE_START>(), "5Ố: 1", true},
        {"code label only", compiled<RE_CODE_LABEL_ONLY>(), "Số :", true},
        {"code label with more", compiled<RE_CODE_LABEL_ONLY>(), "Số: 1", false},
        {"noise clock time", compiled<RE_DATE_NOISE>(), "lúc 8:05 ngày", true},
        {"noise clock time inside a number", compiled<RE_DATE_NOISE>(), "123:456", false},
        {"place line is case-sensitive", compiled<RE_PLACE_LINE>(), "Tỉnh Bắc Ninh", false},
        {"place line", compiled<RE_PLACE_LINE>(), "THỊ XÃ TỪ SƠN", true},
        {"leading non-letters stop at a letter", compiled<RE_LEADING_NONLETTERS>(), "Ủy", false},
        {"recipients", compiled<RE_RECIPIENTS>(), "NOI NHAN: x", true},
        {"slogan with en dash", compiled<RE_MOTTO_SLOGAN>(), "Độc lập – Tự do – Hạnh phúc", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.pattern.matches(row.subject), row.matches);
    }
}

}  // namespace
}  // namespace kavelo::parse
