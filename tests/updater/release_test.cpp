#include "updater/release.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace kavelo::updater {
namespace {

std::string manifest(const std::string& entry = R"({"url":"https://h/Setup.exe","signature":"sig"})",
                     const std::string& extra = "") {
    return R"({"version":"2.0.4","notes":"Sửa lỗi","pub_date":"2025-01-01T00:00:00Z","platforms":{"windows-x86_64":)" +
           entry + "}" + extra + "}";
}

std::string nested_arrays(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

struct ManifestRow {
    const char* name;
    std::string json;
    const char* error_part;  // nullptr: accepted
};

TEST(ParseLatestRelease, AcceptsAndRefusesManifests) {
    const ManifestRow rows[] = {
        {"full", manifest(), nullptr},
        {"without_notes_and_date",
         R"({"version":"2","platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})", nullptr},
        {"unknown_members_ignored",
         manifest(R"({"url":"u","signature":"s","size":5,"extra":{"a":[1,{"b":null}]}})",
                  R"(,"x":[true,false,1.5],"windows-x86_64":3)"),
         nullptr},
        {"other_platforms_ignored",
         R"({"version":"2","platforms":{"linux-x86_64":7,"windows-x86_64":{"url":"u","signature":"s"}}})",
         nullptr},
        {"blanks_after_value", manifest() + " \n\t\r\n", nullptr},
        {"depth_127_accepted", manifest(R"({"url":"u","signature":"s"})", ",\"deep\":" + nested_arrays(126)),
         nullptr},
        {"depth_128_refused", manifest(R"({"url":"u","signature":"s"})", ",\"deep\":" + nested_arrays(127)),
         "recursion limit exceeded"},
        {"missing_version", R"({"platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})",
         "missing field `version`"},
        {"missing_platforms", R"({"version":"2"})", "missing field `platforms`"},
        {"missing_windows_entry", R"({"version":"2","platforms":{"linux":{}}})",
         "missing field `windows-x86_64`"},
        {"missing_url", manifest(R"({"signature":"s"})"), "missing field `url`"},
        {"missing_signature", manifest(R"({"url":"u"})"), "missing field `signature`"},
        {"repeated_version", R"({"version":"2","version":"3","platforms":{}})", "duplicate field `version`"},
        {"repeated_url", manifest(R"({"url":"u","url":"v","signature":"s"})"), "duplicate field `url`"},
        {"repeated_unknown_member", manifest("{\"url\":\"u\",\"signature\":\"s\"}", ",\"x\":1,\"x\":2"),
         "duplicate field `x`"},
        {"version_not_text", R"({"version":204,"platforms":{}})",
         "invalid type: integer `204`, expected a string"},
        {"notes_null", R"({"version":"2","notes":null,"platforms":{}})",
         "invalid type: null, expected a string"},
        {"top_level_array", "[1]", "expected struct LatestRelease"},
        {"top_level_string", "\"2.0.4\"", "expected struct LatestRelease"},
        {"platforms_text", R"({"version":"2","platforms":"win"})", "expected struct Platforms"},
        {"entry_number", R"({"version":"2","platforms":{"windows-x86_64":1}})",
         "expected struct PlatformEntry"},
        {"url_array", manifest(R"({"url":["u"],"signature":"s"})"),
         "invalid type: sequence, expected a string"},
        {"not_json", "<html>", "parse error"},
        {"empty", "", "parse error"},
        {"trailing_text", manifest() + " x", "parse error"},
        {"two_values", manifest() + manifest(), "parse error"},
        {"byte_order_mark", "\xEF\xBB\xBF" + manifest(), "expected value at line 1 column 1"},
        {"truncated", manifest().substr(0, 40), "parse error"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto parsed = parse_latest_release(row.json);
        if (!row.error_part) {
            EXPECT_TRUE(parsed.ok()) << parsed.error();
        } else {
            ASSERT_FALSE(parsed.ok());
            EXPECT_NE(parsed.error().find(row.error_part), std::string::npos) << parsed.error();
            EXPECT_NE(parsed.error().find("line"), std::string::npos) << parsed.error();
        }
    }
}

TEST(ParseLatestRelease, KeepsEveryField) {
    auto parsed = parse_latest_release(manifest());
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->version, "2.0.4");
    EXPECT_EQ(parsed->notes, "Sửa lỗi");
    EXPECT_EQ(parsed->pub_date, "2025-01-01T00:00:00Z");
    EXPECT_EQ(parsed->platforms.windows_x86_64.url, "https://h/Setup.exe");
    EXPECT_EQ(parsed->platforms.windows_x86_64.signature, "sig");

    auto bare =
        parse_latest_release(R"({"version":"2","platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})");
    ASSERT_TRUE(bare.ok()) << bare.error();
    EXPECT_EQ(bare->notes, "");
    EXPECT_EQ(bare->pub_date, "");
}

TEST(ParseLatestRelease, ErrorNamesLineAndColumn) {
    auto parsed = parse_latest_release("{\n  \"version\": \"2\",\n  \"platforms\": 5\n}");
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find("expected struct Platforms at line 3 column"), std::string::npos)
        << parsed.error();
}

TEST(PendingUpdate, StartsEmptyAndKeepsTheLastRelease) {
    PendingUpdate pending;
    EXPECT_FALSE(pending.get().has_value());
    LatestRelease first;
    first.version = "2.0.4";
    LatestRelease second;
    second.version = "2.0.5";
    std::thread writer([&] { pending.store(first); });
    writer.join();
    pending.store(second);
    ASSERT_TRUE(pending.get().has_value());
    EXPECT_EQ(pending.get()->version, "2.0.5");
}

}  // namespace
}  // namespace kavelo::updater
