#include "updater/update_check.h"

#include <gtest/gtest.h>

#include <string>

#include "updater/test_server.h"

namespace kavelo::updater {
namespace {

using testing::TestServer;

std::string manifest_with_version(const std::string& version) {
    return R"({"version":")" + version +
           R"(","notes":"Bản sửa lỗi","platforms":{"windows-x86_64":{"url":"https://127.0.0.1/Setup.exe","signature":"s"}}})";
}

UpdaterConfig config_for(const std::string& path) {
    UpdaterConfig config;
    config.manifest_url = TestServer::get().url(path);
    config.ca_file = TestServer::get().ca_file();
    config.manifest_timeout = std::chrono::milliseconds(5000);
    return config;
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(CheckForUpdate, ComparesThePublishedVersion) {
    struct Row {
        const char* name;
        const char* version;
        bool newer;
    };
    const Row rows[] = {
        {"same", "2.0.3", false},          {"same_with_v", "v2.0.3", false},
        {"fourth_part", "2.0.3.9", false}, {"older", "1.9.99", false},
        {"next_patch", "2.0.4", true},     {"next_minor", "2.1", true},
        {"next_major", "10", true},        {"prerelease_of_same", "2.0.3-beta", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string name = std::string("cap-nhat-") + row.name + ".json";
        TestServer::get().put(name, manifest_with_version(row.version));
        auto result = check_for_update(config_for(name));
        ASSERT_TRUE(result.ok()) << result.error();
        ASSERT_EQ(result->has_value(), row.newer);
        if (row.newer) {
            EXPECT_EQ((*result)->version, row.version);
            EXPECT_EQ((*result)->notes, "Bản sửa lỗi");
            EXPECT_EQ((*result)->platforms.windows_x86_64.url, "https://127.0.0.1/Setup.exe");
        }
    }
}

TEST(CheckForUpdate, FollowsHttpsRedirects) {
    TestServer::get().put("moved.json", manifest_with_version("2.0.4"));
    auto result = check_for_update(config_for("redirect/moved.json"));
    ASSERT_TRUE(result.ok()) << result.error();
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->version, "2.0.4");
}

TEST(CheckForUpdate, ReportsUnpublishedRelease) {
    auto result = check_for_update(config_for("cap-nhat/kavelo-pc.json"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Chưa có bản cập nhật nào được phát hành. Hãy thử lại sau khi có bản mới.");
}

struct FailureRow {
    const char* name;
    std::function<UpdaterConfig()> config;
    const char* prefix;
    const char* detail;  // part of the client's or reader's text
};

TEST(CheckForUpdate, MapsFailuresToTheirTexts) {
    auto& server = TestServer::get();
    server.put("garbage.json", "<html>not json</html>");
    server.put("no-platforms.json", R"({"version":"2.0.4"})");
    server.put("latin1.json", "{\"version\":\"2.0.4\",\"notes\":\"S\xE9\"}");
    server.put("trailing.json", manifest_with_version("2.0.4") + "\n}");
    const FailureRow rows[] = {
        {"server_error", [] { return config_for("status/500"); }, "Không tải được latest.json: ", "500"},
        {"forbidden", [] { return config_for("status/403"); }, "Không tải được latest.json: ", "403"},
        {"not_json", [] { return config_for("garbage.json"); },
         "latest.json không đúng định dạng: ", "line 1"},
        {"missing_member", [] { return config_for("no-platforms.json"); },
         "latest.json không đúng định dạng: ", "missing field `platforms`"},
        {"text_after_value", [] { return config_for("trailing.json"); },
         "latest.json không đúng định dạng: ", "line 2"},
        {"not_utf8", [] { return config_for("latin1.json"); }, "Không đọc được latest.json: ", "UTF-8"},
        {"redirect_to_http", [] { return config_for("redirect-http/garbage.json"); },
         "Không tải được latest.json: ", "http"},
        {"plain_http_address",
         [] {
             auto c = config_for("garbage.json");
             c.manifest_url = TestServer::get().http_url("garbage.json");
             return c;
         },
         "Không tải được latest.json: ", "http"},
        {"untrusted_certificate",
         [] {
             auto c = config_for("garbage.json");
             c.ca_file = TestServer::get().other_ca_file();
             return c;
         },
         "Không tải được latest.json: ", "certificate"},
        {"stalled_server",
         [] {
             auto c = config_for("stall");
             c.manifest_timeout = std::chrono::milliseconds(300);
             return c;
         },
         "Không tải được latest.json: ", "timed out"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto result = check_for_update(row.config());
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(starts_with(result.error(), row.prefix)) << result.error();
        EXPECT_NE(testing::ascii_lowercase(result.error()).find(testing::ascii_lowercase(row.detail)),
                  std::string::npos)
            << result.error();
    }
}

TEST(CheckForUpdate, ReadsAManifestUpToTheSizeLimit) {
    // Blanks after the value are allowed, so padding makes a valid manifest of any size.
    std::string body = manifest_with_version("2.0.4");
    std::string at_limit = body + std::string(MANIFEST_MAX_BYTES - body.size(), ' ');
    TestServer::get().put("at-limit.json", at_limit);
    TestServer::get().put("over-limit.json", at_limit + " ");

    auto ok = check_for_update(config_for("at-limit.json"));
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_TRUE(ok->has_value());

    auto over = check_for_update(config_for("over-limit.json"));
    ASSERT_FALSE(over.ok());
    EXPECT_TRUE(starts_with(over.error(), "Không đọc được latest.json: ")) << over.error();
    EXPECT_NE(over.error().find("10485760"), std::string::npos) << over.error();
}

}  // namespace
}  // namespace kavelo::updater
