#include "text/pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/unicode.h"

namespace kavelo::text {
namespace {

struct MatchRow {
    const char* name;
    std::string_view pattern;
    bool case_insensitive;
    std::string_view subject;
    bool matches;
};

TEST(Pattern, MatchesWithUnicodeMeanings) {
    const MatchRow rows[] = {
        // Case folding of Vietnamese letters, inline and as an option.
        {"inline caseless vietnamese", "(?i)quyết định", false, "QUYẾT ĐỊNH", true},
        {"caseless option", "ủy ban", true, "ỦY BAN NHÂN DÂN", true},
        {"case-sensitive by default", "ủy ban", false, "ỦY BAN", false},
        {"caseless class with a range", "(?i)^[a-zà-ỹ]+$", false, "ĐỘNG", true},
        {"caseless class of o forms", "(?i)^S[ốôộo]$", false, "SỐ", true},
        {"caseless d with stroke", "(?i)đ", false, "Đ", true},
        {"caseless does not fold accents", "(?i)quyet", false, "QUYẾT", false},
        // \d, \s, \b and \p{…} are Unicode-aware.
        {"digit class takes other scripts", "^\\d+$", false, "\xD9\xA1\xD9\xA2", true},
        {"space class takes no-break space", "a\\sb", false,
         "a\xC2\xA0"
         "b",
         true},
        {"word boundary around vietnamese letters", "\\bđoàn\\b", false, "trung đoàn 1", true},
        {"no word boundary inside a word", "\\bđoàn\\b", false, "trungđoàn", false},
        {"letter property", "^\\p{L}+$", false, "Nguyễn", true},
        {"mark property on decomposed text", "^\\p{L}[\\p{L}\\p{M}]+$", false, "Nguye\xCC\x82\xCC\x83n",
         true},
        // Anchors are the whole subject's; "$" is not satisfied before a final line feed.
        {"caret is the start of the subject only", "^b", false, "a\nb", false},
        {"dollar is the very end", "a$", false, "a\n", false},
        {"dollar at the end", "a$", false, "xa", true},
        {"leftmost-first alternation", "^(?:a|ab)$", false, "ab", true},
        {"unanchored pattern matches anywhere", "12/QĐ", false, "Số: 12/QĐ-UBND", true},
        {"empty subject", "^$", false, "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Pattern p(row.pattern, PatternOptions{row.case_insensitive});
        ASSERT_TRUE(p.valid()) << p.error_text();
        EXPECT_EQ(p.matches(row.subject), row.matches);
    }
}

TEST(Pattern, DecomposedAndComposedTextsMatchOnlyInTheirOwnForm) {
    // The wrapper does not normalise: callers bring texts to one form first.
    Pattern p("(?i)quyết");
    EXPECT_TRUE(p.matches(to_nfc("Quyết")));
    EXPECT_FALSE(p.matches(to_nfd("Quyết")));
    Pattern decomposed(to_nfd("(?i)quyết"));
    EXPECT_TRUE(decomposed.matches(to_nfd("QUYẾT")));
}

TEST(Pattern, InvalidPatternNeverMatchesAndLeavesTextAlone) {
    Pattern p("(unclosed");
    EXPECT_FALSE(p.valid());
    EXPECT_NE(p.error_text().find("offset"), std::string::npos);
    EXPECT_FALSE(p.matches("unclosed"));
    EXPECT_FALSE(p.find("(unclosed").has_value());
    EXPECT_EQ(p.replace_all("(unclosed", "x"), "(unclosed");
    EXPECT_EQ(p.source(), "(unclosed");

    Pattern ok("a");
    EXPECT_TRUE(ok.error_text().empty());
}

TEST(Pattern, FindGivesGroupsAsByteOffsets) {
    Pattern p("(?i)ng[àa]y\\s*(\\d{1,2})\\s*th[áa]ng\\s*(\\d{1,2})(x)?");
    const std::string subject = "Hà Nội, ngày 05 tháng 3 năm 2024";
    auto m = p.find(subject);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->size(), 4u);
    EXPECT_EQ(m->group(0), "ngày 05 tháng 3");
    EXPECT_EQ(m->group(1), "05");
    EXPECT_EQ(m->group(2), "3");
    EXPECT_TRUE(m->matched(2));
    EXPECT_FALSE(m->matched(3));
    EXPECT_EQ(m->group(3), "");
    EXPECT_EQ(m->begin(3), std::string_view::npos);
    EXPECT_EQ(m->group(9), "");
    EXPECT_EQ(m->begin(), subject.find("ngày"));
    EXPECT_EQ(m->end(), subject.find(" năm"));

    // Searching from an offset.
    Pattern digits("\\d+");
    auto second = digits.find("12 và 345", 3);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->group(0), "345");
    EXPECT_FALSE(digits.find("12", 5).has_value());
}

TEST(Pattern, SubjectsMayHoldNulAndInvalidUtf8IsNoMatch) {
    Pattern p("b$");
    EXPECT_TRUE(p.matches(std::string_view("a\0b", 3)));
    Pattern nul("a\\x{0}b");
    EXPECT_TRUE(nul.matches(std::string_view("a\0b", 3)));

    const std::string_view invalid = "ngày 5\xFF";
    Pattern any("ng");
    EXPECT_FALSE(any.matches(invalid));
    EXPECT_EQ(any.replace_all(invalid, "x"), invalid);
}

struct ReplaceRow {
    const char* name;
    std::string_view pattern;
    std::string_view subject;
    std::string_view replacement;
    std::string_view first;
    std::string_view all;
};

TEST(Pattern, ReplacesFirstOrEveryMatchWithTemplates) {
    const ReplaceRow rows[] = {
        {"literal", "\\s*/\\s*", "15 / 2024 / QĐ", "/", "15/2024 / QĐ", "15/2024/QĐ"},
        {"dollar group", "(\\d)x", "1x 2x", "<$1>", "<1> 2x", "<1> <2>"},
        {"braced group before a digit", "(\\d)([lI|])(\\s|$)", "2l 3I", "${1}1$3", "21 3I", "21 31"},
        {"unset group is empty", "(a)|(b)", "ab", "[$1$2]", "[a]b", "[a][b]"},
        {"dollar sign", "x", "x", "$$", "$", "$"},
        {"removal", "[|_~*=`]+", "a||b__c", "", "ab__c", "abc"},
        {"no match leaves the text", "z", "abc", "y", "abc", "abc"},
        {"vietnamese caseless", "(?i)\\bủy ban nhân dân\\b", "ỦY BAN NHÂN DÂN và uỷ ban", "Ủy ban nhân dân",
         "Ủy ban nhân dân và uỷ ban", "Ủy ban nhân dân và uỷ ban"},
        {"growing output", "a", "aaaa", "ngày tháng năm ", "ngày tháng năm aaa",
         "ngày tháng năm ngày tháng năm ngày tháng năm ngày tháng năm "},
        {"malformed template", "a", "a", "$9x", "a", "a"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Pattern p(row.pattern);
        ASSERT_TRUE(p.valid()) << p.error_text();
        EXPECT_EQ(p.replace_first(row.subject, row.replacement), row.first);
        EXPECT_EQ(p.replace_all(row.subject, row.replacement), row.all);
    }
}

TEST(Pattern, DeepBacktrackingFallsBackToTheInterpreter) {
    // Each repetition of a capturing alternative keeps a backtracking point; 50000 of them
    // outgrow the JIT's default stack, and the interpreter finishes the match.
    Pattern p("^(?:(a)|b)*$");
    const std::string subject(50000, 'a');
    EXPECT_TRUE(p.matches(subject));
    EXPECT_EQ(p.replace_all(subject, "x"), "x");
}

TEST(Pattern, MovedPatternKeepsWorking) {
    Pattern a("(?i)số");
    Pattern b = std::move(a);
    EXPECT_TRUE(b.matches("SỐ"));
    Pattern c("x");
    c = std::move(b);
    EXPECT_TRUE(c.matches("Số"));
}

TEST(Pattern, OneCompiledPatternServesManyThreads) {
    static const Pattern shared("(?i)ng[àa]y\\s*(\\d{1,2})\\s*th[áa]ng\\s*(\\d{1,2})\\s*n[ăa]m\\s*(\\d{4})");
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                const std::string day = std::to_string(1 + (i + t) % 28);
                const std::string subject = "Hà Nội, NGÀY " + day + " tháng 3 năm 2024";
                auto m = shared.find(subject);
                if (!m || m->group(1) != day || m->group(3) != "2024") ++failures[t];
                if (shared.replace_all(subject, "[$1]") != "Hà Nội, [" + day + "]") ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace
}  // namespace kavelo::text
