#include "updater/version.h"

#include <gtest/gtest.h>

#include <string>

namespace kavelo::updater {
namespace {

struct VersionRow {
    const char* name;
    std::string text;
    Version expected;
    bool newer_than_current;
};

const VersionRow VERSION_ROWS[] = {
    {"plain", "2.0.3", {2, 0, 3}, false},
    {"lowercase_v_dropped", "v2.0.10", {2, 0, 10}, true},
    {"several_lowercase_v", "vv2.0.3", {2, 0, 3}, false},
    {"uppercase_v_not_dropped", "V3.0.0", {0, 0, 0}, false},
    {"two_parts", "2.1", {2, 1, 0}, true},
    {"one_part", "10", {10, 0, 0}, true},
    {"fourth_part_ignored", "2.0.3.9", {2, 0, 3}, false},
    {"suffix_zeroes_the_part", "2.0.3-beta", {2, 0, 0}, false},
    {"older", "1.9.99", {1, 9, 99}, false},
    {"next_patch", "2.0.4", {2, 0, 4}, true},
    {"blanks_trimmed", "  2.0.4\t", {2, 0, 4}, true},
    {"blanks_inside_parts_trimmed", "2. 0 .4", {2, 0, 4}, true},
    {"plus_sign_allowed", "+2.+0.+4", {2, 0, 4}, true},
    {"minus_sign_zeroes", "-2.0.4", {0, 0, 4}, false},
    {"empty_parts", "..7", {0, 0, 7}, false},
    {"empty_text", "", {0, 0, 0}, false},
    {"u64_max_kept", "18446744073709551615", {18446744073709551615ULL, 0, 0}, true},
    {"beyond_u64_zeroes", "18446744073709551616.1", {0, 1, 0}, false},
    {"non_ascii_digit_zeroes", "2.\xD9\xA1.0", {2, 0, 0}, false},
};

TEST(ParseVersion, ReadsTheTable) {
    for (const auto& row : VERSION_ROWS) {
        SCOPED_TRACE(row.name);
        Version v = parse_version(row.text);
        EXPECT_EQ(v.major, row.expected.major);
        EXPECT_EQ(v.minor, row.expected.minor);
        EXPECT_EQ(v.patch, row.expected.patch);
        EXPECT_EQ(is_newer_version(row.text), row.newer_than_current);
    }
}

TEST(IsNewerVersion, ComparesMajorThenMinorThenPatch) {
    struct Row {
        const char* name;
        const char* candidate;
        const char* current;
        bool newer;
    };
    const Row rows[] = {
        {"major_wins_over_minor", "3.0.0", "2.9.9", true}, {"minor_wins_over_patch", "2.1.0", "2.0.99", true},
        {"numeric_not_textual", "2.0.10", "2.0.9", true},  {"equal_is_not_newer", "2.0.3", "v2.0.3", false},
        {"smaller_major", "1.99.99", "2.0.0", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(is_newer_version(row.candidate, row.current), row.newer);
    }
}

}  // namespace
}  // namespace kavelo::updater
