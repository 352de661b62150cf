#include "platform/local_time.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace kavelo::platform {
namespace {

// mktime reads the fields back in the same local zone, so a sound conversion round-trips
// whatever the machine's zone is.
TEST(LocalTime, FieldsReadBackToTheSameInstant) {
    const std::vector<std::time_t> instants = {
        86400 * 365,  // 1971
        951782400,    // 29 Feb 2000, a leap day
        1767225599,   // the last second of 2025 in UTC
        4102444800,   // 2100, past the 32-bit limit
    };
    for (std::time_t t : instants) {
        SCOPED_TRACE(t);
        std::tm tm = local_time(t);
        EXPECT_GE(tm.tm_year, 70);
        EXPECT_GE(tm.tm_mon, 0);
        EXPECT_LE(tm.tm_mon, 11);
        EXPECT_GE(tm.tm_mday, 1);
        EXPECT_LE(tm.tm_mday, 31);
        std::tm copy = tm;
        EXPECT_EQ(std::mktime(&copy), t);
    }
}

TEST(LocalTime, NowIsAPlausibleDate) {
    std::tm tm = local_time(std::time(nullptr));
    EXPECT_GE(tm.tm_year + 1900, 2024);
    EXPECT_LT(tm.tm_year + 1900, 2200);
}

}  // namespace
}  // namespace kavelo::platform
