#include "model/ids.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace kavelo::model {
namespace {

TEST(NewRecordId, HasPrefixMillisecondsAndRandomPart) {
    std::set<std::string> seen;
    for (const char* prefix : {"doc", "rel"}) {
        for (int i = 0; i < 200; ++i) {
            std::string id = new_record_id(prefix);
            ASSERT_TRUE(std::regex_match(id, std::regex(std::string(prefix) + R"(_\d{13}_[0-9a-f]{8})")))
                << id;
            seen.insert(id);
        }
    }
    EXPECT_GT(seen.size(), 395u);  // random parts differ within one millisecond
}

TEST(RandomHexToken, IsSixteenHexDigits) {
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(std::regex_match(random_hex_token(), std::regex("[0-9a-f]{16}")));
}

TEST(HexDigest, WritesTwoDigitsPerByte) {
    EXPECT_EQ(hex_digest(std::string(32, '\0')), std::string(64, '0'));
    std::string d(32, '\0');
    d[0] = 10;
    d[31] = static_cast<char>(0xff);
    std::string hex = hex_digest(d);
    EXPECT_EQ(hex.substr(0, 2), "0a");
    EXPECT_EQ(hex.substr(62), "ff");
}

}  // namespace
}  // namespace kavelo::model
