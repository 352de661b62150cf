#include "updater/text_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace kavelo::updater {
namespace {

TEST(IsValidUtf8, AcceptsOnlyWellFormedText) {
    struct Row {
        const char* name;
        std::string text;
        bool valid;
    };
    const Row rows[] = {
        {"ascii", "latest.json", true},
        {"composed_vietnamese", "Cập nhật", true},
        {"decomposed_vietnamese", "C\x61\xCC\xA3\xCC\x82p nh\x61\xCC\xA3\xCC\x82t", true},
        {"four_bytes", "\xF0\x9F\x98\x80", true},
        {"highest_code_point", "\xF4\x8F\xBF\xBF", true},
        {"latin1_byte", "S\xE9", false},
        {"lone_continuation", "\x80", false},
        {"overlong_slash", "\xC0\xAF", false},
        {"overlong_three_bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above_u10ffff", "\xF4\x90\x80\x80", false},
        {"cut_short", "\xE1\xBA", false},
        {"invalid_lead", "\xFF", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(is_valid_utf8(row.text), row.valid);
    }
}

}  // namespace
}  // namespace kavelo::updater
