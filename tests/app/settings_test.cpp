#include "app/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/data_file.h"
#include "store/json_text.h"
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

// `{"autoOcr":false,"x":` then `depth` nested arrays (or objects) then the closing brace: the
// whole text nests depth + 1 levels.
std::string nested_settings(int depth, bool objects) {
    std::string open = objects ? "{\"k\":" : "[";
    std::string close = objects ? "}" : "]";
    std::string inner = objects ? "{}" : "[]";
    std::string text = R"({"autoOcr":false,"x":)";
    for (int i = 1; i < depth; ++i) text += open;
    text += inner;
    for (int i = 1; i < depth; ++i) text += close;
    return text + "}";
}

TEST(AutoOcrFromSettings, RefusesNestingAsDeepAsTheDataFileReaderDoes) {
    struct Case {
        const char* name;
        std::string bytes;
        bool auto_ocr;
    };
    const int limit = store::JSON_DEPTH_LIMIT;
    const std::vector<Case> cases{
        {"arrays just under the limit", nested_settings(limit - 2, false), false},
        {"objects just under the limit", nested_settings(limit - 2, true), false},
        {"arrays at the limit", nested_settings(limit - 1, false), true},
        {"objects at the limit", nested_settings(limit - 1, true), true},
        {"far beyond the limit", nested_settings(100000, false), true},
        {"deep nesting after the member",
         R"({"x":)" + std::string(500, '[') + std::string(500, ']') + R"(,"autoOcr":false})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(auto_ocr_from_settings(c.bytes), c.auto_ocr);
        // The same text read as a data file (its members are unknown keys there): refused for
        // its nesting exactly when the settings are.
        const auto as_data = store::parse_data(c.bytes);
        const bool data_refused = !as_data.ok() && as_data.error().rfind("recursion limit exceeded", 0) == 0;
        EXPECT_EQ(data_refused, c.auto_ocr);
    }
}

TEST(AutoOcrSetting, NeverWritesThroughALinkAtItsTemporaryName) {
    for (bool target_exists : {true, false}) {
        SCOPED_TRACE(target_exists ? "link to a file" : "link to a missing file");
        testing::TempDir temp;
        testing::TempDir elsewhere;
        if (target_exists) testing::write_bytes(elsewhere / "target", "untouched");
        std::filesystem::create_symlink(elsewhere / "target", temp / "settings.json.tmp");
        ASSERT_TRUE(write_auto_ocr_setting(temp.path(), false).ok());
        EXPECT_EQ(testing::read_bytes(temp / "settings.json"), R"({"autoOcr":false})");
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temp / "settings.json.tmp")));
        if (target_exists)
            EXPECT_EQ(testing::read_bytes(elsewhere / "target"), "untouched");
        else
            EXPECT_FALSE(std::filesystem::exists(elsewhere / "target"));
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
