#include "updater/installer_download.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "updater/installer_signature.h"
#include "updater/test_server.h"
#include "updater/test_signing.h"

namespace kavelo::updater {
namespace {

using testing::TestServer;

std::vector<std::filesystem::path> entries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path());
    return out;
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(InstallerFileName, AcceptsOnlyPlainExeNames) {
    struct Row {
        const char* name;
        const char* url;
        const char* expected;  // nullptr: refused
    };
    const Row rows[] = {
        {"query_cut", "https://h/releases/Setup_2.0.4.exe?x=1", "Setup_2.0.4.exe"},
        {"fragment_cut", "https://h/Setup-2.exe#top", "Setup-2.exe"},
        {"bare_exe", "https://h/.exe", ".exe"},
        {"no_slash", "Setup.exe", "Setup.exe"},
        {"upper_case_extension", "https://h/Setup.EXE", nullptr},
        {"blank_in_name", "https://h/Setup 2.exe", nullptr},
        {"percent_in_name", "https://h/Setup%202.exe", nullptr},
        {"too_short", "https://h/exe", nullptr},
        {"trailing_slash", "https://h/Setup.exe/", nullptr},
        {"msi", "https://h/Setup.msi", nullptr},
        {"non_ascii", "https://h/C\xC3\xA0i.exe", nullptr},
        {"backslash", "https://h/..\\Setup.exe", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto name = installer_file_name(row.url);
        if (row.expected) {
            ASSERT_TRUE(name.has_value());
            EXPECT_EQ(*name, row.expected);
        } else {
            EXPECT_FALSE(name.has_value()) << *name;
        }
    }
}

TEST(CreateUpdateTempDir, MakesAFreshOwnerOnlyFolder) {
    testing::TempDir parent;
    auto first = create_update_temp_dir(parent.path());
    auto second = create_update_temp_dir(parent.path());
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_NE(*first, *second);
    for (const auto& folder : {*first, *second}) {
        EXPECT_EQ(folder.parent_path(), parent.path());
        std::string name = folder.filename().string();
        ASSERT_EQ(name.size(), std::string("Kavelo-update-").size() + 16) << name;
        EXPECT_TRUE(starts_with(name, "Kavelo-update-"));
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 14), std::string::npos) << name;
#ifndef _WIN32  // mode bits; a Windows folder's access is its ACL, from the private folder
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
        EXPECT_TRUE(entries(folder).empty());
    }

    auto missing = create_update_temp_dir(parent / "absent");
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(starts_with(missing.error(), "Không tạo được thư mục tạm: ")) << missing.error();
}

TEST(CreateUpdateTempDir, GivesUpAfterSixteenTakenNames) {
    testing::TempDir parent;
    int calls = 0;
    auto fixed = [&calls](void* out, std::size_t size) {
        ++calls;
        std::memset(out, 0xAB, size);
        return true;
    };
    auto first = create_update_temp_dir(parent.path(), fixed);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first->filename().string(), "Kavelo-update-abababababababab");

    calls = 0;
    auto again = create_update_temp_dir(parent.path(), fixed);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "Không tạo được thư mục tạm riêng cho bản cập nhật.");
    EXPECT_EQ(calls, TEMP_DIR_ATTEMPTS);

    auto broken = create_update_temp_dir(parent.path(), [](void*, std::size_t) { return false; });
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error(), TEXT_RANDOM_FAILED);
    EXPECT_EQ(entries(parent.path()).size(), 1u);
}

class DownloadInstaller : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = testing::make_test_key();
        config_.ca_file = TestServer::get().ca_file();
        config_.public_key = key_.key_file();
        config_.temp_parent = parent_.path();
        config_.installer_timeout = std::chrono::milliseconds(10000);
        // Names differ per test so that parallel runs never share a served file.
        prefix_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    LatestRelease publish(const std::string& file, std::string_view bytes, const std::string& signature) {
        TestServer::get().put(prefix_ + "-" + file, bytes);
        return release_for("", file, signature);
    }

    LatestRelease release_for(const std::string& route, const std::string& file,
                              const std::string& signature) {
        LatestRelease release;
        release.version = "2.0.4";
        release.platforms.windows_x86_64.url = TestServer::get().url(route + prefix_ + "-" + file);
        release.platforms.windows_x86_64.signature = signature;
        return release;
    }

    testing::TempDir parent_;
    testing::TestKey key_;
    UpdaterConfig config_;
    std::string prefix_;
};

TEST_F(DownloadInstaller, DownloadsAndVerifiesIntoAPrivateFolder) {
    const std::string bytes = std::string(300'000, 'i') + "end";
    auto release = publish("Setup_2.0.4.exe", bytes, testing::sign_file(key_, bytes).join());
    release.platforms.windows_x86_64.url += "?x=1";

    auto ready = download_installer(release, config_);
    ASSERT_TRUE(ready.ok()) << ready.error();
    EXPECT_EQ(ready->installer_path.filename().string(), prefix_ + "-Setup_2.0.4.exe");
    EXPECT_EQ(ready->installer_path.parent_path(), ready->folder);
    EXPECT_EQ(ready->signature, release.platforms.windows_x86_64.signature);
    EXPECT_EQ(entries(parent_.path()), std::vector<std::filesystem::path>{ready->folder});
    EXPECT_EQ(entries(ready->folder), std::vector<std::filesystem::path>{ready->installer_path});
    EXPECT_EQ(testing::read_bytes(ready->installer_path), bytes);
#ifndef _WIN32  // mode bits; a Windows folder's access is its ACL, from the private folder
    struct stat st {};
    ASSERT_EQ(::stat(ready->folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
    EXPECT_TRUE(verify_installer_signature(ready->installer_path, ready->signature, config_).ok());
}

TEST_F(DownloadInstaller, EnforcesTheSizeLimitExactly) {
    config_.installer_max_mb = 1;
    const std::string at_limit(1'048'576, 'a');
    auto fits = publish("fits.exe", at_limit, testing::sign_file(key_, at_limit).join());
    auto ready = download_installer(fits, config_);
    ASSERT_TRUE(ready.ok()) << ready.error();
    EXPECT_EQ(std::filesystem::file_size(ready->installer_path), 1'048'576u);
    std::filesystem::remove_all(ready->folder);

    const std::string over = at_limit + "b";
    auto too_big = publish("big.exe", over, testing::sign_file(key_, over).join());
    auto refused = download_installer(too_big, config_);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "File cập nhật vượt quá 1 MB nên đã hủy tải.");
    EXPECT_TRUE(entries(parent_.path()).empty());
}

struct DownloadFailureRow {
    const char* name;
    // Adjusts the release (already published and correctly signed) and the config.
    std::function<void(LatestRelease&, UpdaterConfig&)> change;
    std::string prefix;
    std::string detail;
    bool exact = false;
};

TEST_F(DownloadInstaller, FailsWithoutLeavingAnything) {
    const std::string bytes = "#!/bin/sh\nexit 0\n" + std::string(10'000, '#');
    const std::string good = testing::sign_file(key_, bytes).join();
    TestServer::get().put(prefix_ + "-Setup.exe", bytes);
    const testing::TestKey other = testing::make_test_key();

    const DownloadFailureRow rows[] = {
        {"file_signature_forged",
         [&](LatestRelease& r, UpdaterConfig&) {
             auto lines = testing::sign_file(key_, bytes);
             lines.file_signature = testing::base64(testing::sign_raw(other, bytes));
             testing::resign_global(key_, lines);
             r.platforms.windows_x86_64.signature = lines.join();
         },
         TEXT_FILE_SIGNATURE_MISMATCH, "", true},
        {"global_signature_forged",
         [&](LatestRelease& r, UpdaterConfig&) {
             auto lines = testing::sign_file(key_, bytes);
             testing::resign_global(other, lines);
             r.platforms.windows_x86_64.signature = lines.join();
         },
         TEXT_GLOBAL_SIGNATURE_MISMATCH, "", true},
        {"signed_by_another_key",
         [&](LatestRelease& r, UpdaterConfig&) {
             r.platforms.windows_x86_64.signature = testing::sign_file(other, bytes).join();
         },
         TEXT_GLOBAL_SIGNATURE_MISMATCH, "", true},
        {"unsigned", [&](LatestRelease& r, UpdaterConfig&) { r.platforms.windows_x86_64.signature = ""; },
         TEXT_SIGNATURE_FORMAT, "", true},
        {"truncated_signature",
         [&](LatestRelease& r, UpdaterConfig&) {
             r.platforms.windows_x86_64.signature = good.substr(0, good.size() / 2);
         },
         TEXT_SIGNATURE_FORMAT, "", true},
        {"no_public_key", [&](LatestRelease&, UpdaterConfig& c) { c.public_key = ""; }, TEXT_NO_PUBLIC_KEY,
         "", true},
        {"installer_missing",
         [&](LatestRelease& r, UpdaterConfig&) { r.platforms.windows_x86_64.url += "-gone.exe"; },
         "Không tải được installer: ", "404"},
        {"server_error",
         [&](LatestRelease& r, UpdaterConfig&) {
             r.platforms.windows_x86_64.url = TestServer::get().url("status/503/Setup.exe");
         },
         "Không tải được installer: ", "503"},
        {"redirect_to_http",
         [&](LatestRelease& r, UpdaterConfig&) {
             r.platforms.windows_x86_64.url =
                 TestServer::get().url("redirect-http/" + prefix_ + "-Setup.exe");
         },
         "Không tải được installer: ", "http"},
        {"http_address",
         [&](LatestRelease& r, UpdaterConfig&) {
             r.platforms.windows_x86_64.url = TestServer::get().http_url(prefix_ + "-Setup.exe");
         },
         "Không tải được installer: ", "http"},
        {"untrusted_certificate",
         [&](LatestRelease&, UpdaterConfig& c) { c.ca_file = TestServer::get().other_ca_file(); },
         "Không tải được installer: ", "certificate"},
        {"stalled_before_answer",
         [&](LatestRelease& r, UpdaterConfig& c) {
             r.platforms.windows_x86_64.url = TestServer::get().url("stall/Setup.exe");
             c.installer_timeout = std::chrono::milliseconds(300);
         },
         "Không tải được installer: ", "timed out"},
        {"stalled_in_body",
         [&](LatestRelease& r, UpdaterConfig& c) {
             r.platforms.windows_x86_64.url = TestServer::get().url("stall-body/" + prefix_ + "-Setup.exe");
             c.installer_timeout = std::chrono::milliseconds(500);
         },
         "Lỗi khi tải installer: ", "timed out"},
        {"name_not_an_installer",
         [&](LatestRelease& r, UpdaterConfig&) {
             r.platforms.windows_x86_64.url = TestServer::get().url("Setup.EXE");
         },
         "Tên file installer không hợp lệ: ", "/Setup.EXE"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LatestRelease release = release_for("", "Setup.exe", good);
        UpdaterConfig config = config_;
        row.change(release, config);
        auto result = download_installer(release, config);
        ASSERT_FALSE(result.ok());
        if (row.exact) {
            EXPECT_EQ(result.error(), row.prefix);
        } else {
            EXPECT_TRUE(starts_with(result.error(), row.prefix)) << result.error();
            EXPECT_NE(testing::ascii_lowercase(result.error()).find(testing::ascii_lowercase(row.detail)),
                      std::string::npos)
                << result.error();
        }
        EXPECT_TRUE(entries(parent_.path()).empty()) << "a download folder was left behind";
    }
}

TEST_F(DownloadInstaller, NamesTheWholeAddressOfABadName) {
    LatestRelease release;
    release.platforms.windows_x86_64.url = "https://127.0.0.1/files/Cài đặt.exe?v=2";
    auto result = download_installer(release, config_);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Tên file installer không hợp lệ: https://127.0.0.1/files/Cài đặt.exe?v=2");
    EXPECT_TRUE(entries(parent_.path()).empty());
}

}  // namespace
}  // namespace kavelo::updater
