#include "parse/field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "model/categories.h"
#include "parse_test_util.h"

namespace kavelo::parse {
namespace {

using testing::both_forms;
using testing::shown;

struct FieldRow {
    const char* name;
    std::optional<std::string> code;
    std::optional<std::string> title;
    std::string text;
    std::optional<std::string> field;
};

TEST(FindField, ScoresKeywordsAndTheCodeHint) {
    const FieldRow rows[] = {
        {"hint and title keywords", "12/2024/HS-ST", "Quyết định khởi tố vụ án hình sự", "QUYẾT ĐỊNH",
         "Hình sự"},
        {"title keyword and two text keywords fall short", std::nullopt, "Kế hoạch tập huấn",
         "mở lớp tập huấn về chuyên môn cho cán bộ", std::nullopt},
        {"title keyword and three text keywords", std::nullopt, "Kế hoạch tập huấn",
         "mở lớp tập huấn về chuyên môn và đào tạo cán bộ", "Chuyên môn nghiệp vụ"},
        {"hint and three text keywords make exactly 0.6", "5/UBND-HC", std::nullopt,
         "giải quyết khiếu nại về thủ tục hành chính ", "Hành chính"},
        {"hint alone falls short", "5/UBND-HC", std::nullopt, "QUYẾT ĐỊNH", std::nullopt},
        {"hint and title keyword", "5/DD", "Nghị quyết về công tác đảng", "", "Đảng - Đoàn thể"},
        {"keywords after line breaks do not count", "5/UBND-HC", std::nullopt,
         "giải quyết\nkhiếu nại\nthủ tục hành chính,", std::nullopt},
        {"equal scores keep the earlier field", std::nullopt, "Báo cáo tội phạm và ly hôn",
         "hình sự tội phạm dân sự ly hôn", "Hình sự"},
        {"no code, no title, no keyword", std::nullopt, std::nullopt, "Kính gửi các đơn vị", std::nullopt},
    };
    for (const auto& row : rows) {
        for (const auto& form : both_forms(row.text)) {
            SCOPED_TRACE(std::string(row.name) + " / " + form.form);
            const auto normalized = split_clean_lines(form.text).normalized;
            const auto field = find_field(normalized, row.code, row.title);
            EXPECT_EQ(field, row.field) << shown(field);
        }
    }
}

TEST(FieldScores, ReachTheThresholdExactlyInThirtyTwoBits) {
    const auto scores =
        field_scores("giải quyết khiếu nại về thủ tục hành chính", std::string("5/UBND-HC"), std::nullopt);
    EXPECT_EQ(scores[2], FIELD_THRESHOLD);  // 0.25f + 0.35f rounds to 0.6f
    EXPECT_EQ(scores[0], 0.0f);

    const auto short_of =
        field_scores("mở lớp tập huấn về chuyên môn", std::nullopt, std::string("Kế hoạch tập huấn"));
    EXPECT_NEAR(short_of[4], 0.56667f, 1e-5);
    EXPECT_LT(short_of[4], FIELD_THRESHOLD);

    // "hành chính" once, between blanks, counts two keywords: the list holds it twice.
    const auto twice = field_scores("xử lý hành chính nhanh", std::nullopt, std::nullopt);
    EXPECT_FLOAT_EQ(twice[2], 2.0f / 3.0f * FIELD_TEXT_WEIGHT);
    // At the start and at the end of the whole text it counts too.
    EXPECT_FLOAT_EQ(field_scores("hành chính", std::nullopt, std::nullopt)[2],
                    2.0f / 3.0f * FIELD_TEXT_WEIGHT);
    // Next to a comma or a line break it does not.
    EXPECT_EQ(field_scores("xử lý hành chính, nhanh", std::nullopt, std::nullopt)[2], 0.0f);
    EXPECT_EQ(field_scores("xử lý\nhành chính", std::nullopt, std::nullopt)[2], 0.0f);
}

TEST(FieldHint, TakesTheFirstHintTokenOfTheCode) {
    const struct {
        std::string_view code;
        std::optional<std::string_view> field;
    } rows[] = {
        {"12/2024/HS-ST", "Hình sự"},
        {"15/CM-HS", "Chuyên môn nghiệp vụ"},
        {"QĐ-UBND", std::nullopt},
        {"1/DANG", "Đảng - Đoàn thể"},
        {"1.NV", "Chuyên môn nghiệp vụ"},
        {"ds 12", "Dân sự"},
        {"hs", "Hình sự"},
        {"HSX/12", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.code));
        EXPECT_EQ(field_hint(row.code), row.field);
    }
}

TEST(MatchKeywords, FindsWholeBlankSeparatedKeywordsInListOrder) {
    EXPECT_EQ(match_keywords("bi can da bi truy to", CRIMINAL_KEYWORDS),
              (std::vector<std::string_view>{"truy to", "bi can"}));
    EXPECT_EQ(match_keywords("vu an hinh su", CRIMINAL_KEYWORDS),
              (std::vector<std::string_view>{"hinh su", "vu an hinh su", "hinh su"}));
    EXPECT_TRUE(match_keywords("hinh sux", CRIMINAL_KEYWORDS).empty());
    EXPECT_TRUE(match_keywords("", CRIMINAL_KEYWORDS).empty());
}

TEST(FieldKeywords, CoverTheDefaultFieldsInOrder) {
    ASSERT_EQ(FIELD_KEYWORDS.size(), model::DEFAULT_FIELDS.size());
    const std::size_t sizes[] = {20, 12, 12, 15, 10};
    for (std::size_t i = 0; i < FIELD_KEYWORDS.size(); ++i) {
        EXPECT_EQ(FIELD_KEYWORDS[i].field, model::DEFAULT_FIELDS[i]);
        EXPECT_EQ(FIELD_KEYWORDS[i].keywords.size(), sizes[i]);
    }
    for (const auto& [token, field] : FIELD_CODE_HINTS)
        EXPECT_NE(std::find(model::DEFAULT_FIELDS.begin(), model::DEFAULT_FIELDS.end(), field),
                  model::DEFAULT_FIELDS.end())
            << token;
}

}  // namespace
}  // namespace kavelo::parse
