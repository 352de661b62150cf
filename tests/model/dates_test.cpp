#include "model/dates.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>

namespace kavelo::model {
namespace {

struct UserDateRow {
    const char* name;
    const char* typed;
    std::optional<std::string> stored;  // nullopt: rejected
};

TEST(ParseUserDate, AcceptsAndRejects) {
    const UserDateRow rows[] = {
        {"plain", "5/3/2024", "2024-03-05"},
        {"padded", "05/03/2024", "2024-03-05"},
        {"plus_day", "+5/3/2024", "2024-03-05"},
        {"many_zeros", "005/0003/2024", "2024-03-05"},
        {"surrounding_space", "  5/3/2024\t", "2024-03-05"},
        {"unicode_space_trimmed", "\u00a05/3/2024\u3000", "2024-03-05"},
        {"blank", "   ", ""},
        {"empty", "", ""},
        {"leap_day", "29/02/2024", "2024-02-29"},
        {"year_0999", "1/1/0999", "0999-01-01"},
        {"negative_year", "1/1/-999", "-0999-01-01"},
        {"plus_year", "1/1/+999", "0999-01-01"},
        {"two_digit_year", "5/3/24", std::nullopt},
        {"spaces_by_slash", "5 / 3 / 2024", std::nullopt},
        {"dashes", "5-3-2024", std::nullopt},
        {"feb_31", "31/02/2024", std::nullopt},
        {"feb_29_non_leap", "29/02/2023", std::nullopt},
        {"day_zero", "0/1/2024", std::nullopt},
        {"four_parts", "5/3/2024/", std::nullopt},
        {"month_13", "1/13/2024", std::nullopt},
        {"five_digit_year", "1/1/20245", std::nullopt},
        {"sign_only_year", "1/1/+", std::nullopt},
        {"minus_day", "-5/3/2024", std::nullopt},
        {"huge_day", "4294967296/3/2024", std::nullopt},
        {"non_ascii_digit", "\u0665/3/2024", std::nullopt},
        {"year_1900_not_leap", "29/2/1900", std::nullopt},
        {"year_2000_leap", "29/2/2000", "2000-02-29"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parse_user_date(row.typed), row.stored);
    }
}

struct ImpossibleRow {
    const char* name;
    const char* typed;
    std::optional<std::string> shown;  // nullopt: a valid date, or not in the form at all
};

TEST(ImpossibleUserDate, NamesOnlyRightlyFormedDatesNoCalendarHas) {
    const ImpossibleRow rows[] = {
        {"feb_31", "31/02/2026", "31/02/2026"},
        {"unpadded_and_spaced", " 31/2/2026 ", "31/02/2026"},
        {"feb_29_non_leap", "29/2/2025", "29/02/2025"},
        {"april_31", "31/04/2026", "31/04/2026"},
        {"year_1900_not_leap", "29/02/1900", "29/02/1900"},
        {"leap_day_is_real", "29/02/2024", std::nullopt},
        {"valid", "05/03/2024", std::nullopt},
        {"blank", "  ", std::nullopt},
        {"day_zero_is_a_wrong_form", "0/1/2024", std::nullopt},
        {"day_32_is_a_wrong_form", "32/01/2026", std::nullopt},
        {"month_13_is_a_wrong_form", "1/13/2024", std::nullopt},
        {"two_digit_year", "31/02/26", std::nullopt},
        {"dashes", "31-02-2026", std::nullopt},
        {"letters", "ngày 31/02/2026", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(impossible_user_date(row.typed), row.shown);
        if (row.shown) {
            EXPECT_EQ(parse_user_date(row.typed), std::nullopt);
        }
    }
}

struct DisplayRow {
    const char* name;
    const char* stored;
    const char* shown;
    const char* shown_or_dash;
};

TEST(FormatDisplayDate, ReadsStoredDates) {
    const DisplayRow rows[] = {
        {"well_formed", "2024-03-05", "05/03/2024", "05/03/2024"},
        {"short_parts", "2024-3-5", "05/03/2024", "05/03/2024"},
        {"leading_space", " 2024-03-05", "05/03/2024", "05/03/2024"},
        {"space_after_dash", "2024- 3- 5", "05/03/2024", "05/03/2024"},
        {"trailing_space", "2024-03-05 ", "", "---"},
        {"display_form", "05/03/2024", "", "---"},
        {"not_a_date", "2024-02-30", "", "---"},
        {"empty", "", "", "---"},
        {"negative_year", "-0999-01-01", "01/01/-0999", "01/01/-0999"},
        {"three_digit_month", "2024-003-05", "", "---"},
        {"text", "hôm qua", "", "---"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(format_display_date(row.stored), row.shown);
        EXPECT_EQ(display_date_or_dash(row.stored), row.shown_or_dash);
    }
}

TEST(RecordTime, IsUtcWithMilliseconds) {
    using namespace std::chrono;
    sys_days day = year{2024} / June / 10;
    auto t = day + hours{7} + minutes{5} + seconds{9} + milliseconds{42} + microseconds{999};
    EXPECT_EQ(format_rfc3339(t), "2024-06-10T07:05:09.042Z");

    // Whatever the machine's zone, the text is UTC and has the fixed shape.
    const char* old_tz = std::getenv("TZ");
    std::string saved = old_tz ? old_tz : "";
    kavelo::testing::set_env("TZ", "Asia/Ho_Chi_Minh");
    tzset();
    std::string now = now_rfc3339();
    if (old_tz)
        kavelo::testing::set_env("TZ", saved.c_str());
    else
        kavelo::testing::unset_env("TZ");
    tzset();
    EXPECT_EQ(now.size(), 24u);
    EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << now;
}

TEST(LocalDates, HaveTheirShapes) {
    EXPECT_TRUE(std::regex_match(today_iso_date(), std::regex(R"(\d{4}-\d\d-\d\d)")));
    EXPECT_TRUE(std::regex_match(local_file_stamp(), std::regex(R"(\d{8}-\d{6})")));
}

}  // namespace
}  // namespace kavelo::model
