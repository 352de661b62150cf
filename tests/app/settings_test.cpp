#include "app/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kavelo::app {
namespace {

TEST(AutoOcrFromSettings, OnlyAnObjectWhoseAutoOcrIsFalseTurnsItOff) {
    struct Case {
        const char* name;
        std::string bytes;
        bool auto_ocr;
    };
    const std::vector<Case> cases{
        {"false", R"({"autoOcr":false})", false},
        {"false with line breaks after", "{\"autoOcr\": false}\n\n", false},
        {"false with blanks around and other members", " \t{\"x\":1,\"autoOcr\":false}\r\n", false},
        {"true", R"({"autoOcr":true})", true},
        {"text false", R"({"autoOcr":"false"})", true},
        {"number 0", R"({"autoOcr":0})", true},
        {"null", R"({"autoOcr":null})", true},
        {"array holding false", R"([false])", true},
        {"bare false", "false", true},
        {"object followed by a character", R"({"autoOcr":false}x)", true},
        {"two objects", R"({"autoOcr":false}{})", true},
        {"empty file", "", true},
        {"no member", "{}", true},
        {"member named otherwise", R"({"autoocr":false})", true},
        {"byte-order mark first", "\xEF\xBB\xBF{\"autoOcr\":false}", true},
        {"invalid json", "{autoOcr:false}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(auto_ocr_from_settings(c.bytes), c.auto_ocr);
    }
}

TEST(AutoOcrSetting, WrittenValueIsReadBack) {
    testing::TempDir temp;
    EXPECT_TRUE(read_auto_ocr_setting(temp.path()));
    ASSERT_TRUE(write_auto_ocr_setting(temp.path(), false).ok());
    EXPECT_EQ(testing::read_bytes(temp / "settings.json"), R"({"autoOcr":false})");
    EXPECT_FALSE(read_auto_ocr_setting(temp.path()));
    ASSERT_TRUE(write_auto_ocr_setting(temp.path(), true).ok());
    EXPECT_TRUE(read_auto_ocr_setting(temp.path()));
    EXPECT_FALSE(std::filesystem::exists(temp / "settings.json.tmp"));
}

TEST(AutoOcrSetting, WriteFailureIsReported) {
    testing::TempDir temp;
    const Status written = write_auto_ocr_setting(temp / "missing-folder", false);
    EXPECT_FALSE(written.ok());
    EXPECT_FALSE(written.error().empty());
}

}  // namespace
}  // namespace kavelo::app
