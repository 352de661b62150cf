#include "updater/installer_launch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "updater/installer_download.h"
#include "updater/installer_signature.h"
#include "updater/test_server.h"
#include "updater/test_signing.h"

namespace kavelo::updater {
namespace {

using testing::TestServer;

// Stands in for a Windows installer: a program of this system (an .exe on Windows) that
// leaves a mark beside itself when it runs.
const std::string FAKE_INSTALLER = kavelo::testing::read_bytes(KAVELO_TEST_INSTALLER);

bool appears_within(const std::filesystem::path& path, std::chrono::seconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::filesystem::exists(path);
}

class LaunchInstaller : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = testing::make_test_key();
        config_.ca_file = TestServer::get().ca_file();
        config_.public_key = key_.key_line();
        config_.temp_parent = parent_.path();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        TestServer::get().put(name + ".exe", FAKE_INSTALLER);
        release_.version = "2.0.4";
        release_.platforms.windows_x86_64.url = TestServer::get().url(name + ".exe");
        release_.platforms.windows_x86_64.signature = testing::sign_file(key_, FAKE_INSTALLER).join();
        auto ready = download_installer(release_, config_);
        ASSERT_TRUE(ready.ok()) << ready.error();
        ready_ = *ready;
        mark_ = ready_.installer_path.string() + ".started";
    }

    testing::TempDir parent_;
    testing::TestKey key_;
    UpdaterConfig config_;
    LatestRelease release_;
    InstallerReady ready_;
    std::filesystem::path mark_;
};

TEST_F(LaunchInstaller, StartsTheVerifiedInstaller) {
    auto status = launch_installer(ready_.installer_path, ready_.signature, config_);
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_TRUE(appears_within(mark_, std::chrono::seconds(20)));
    EXPECT_TRUE(std::filesystem::exists(ready_.installer_path));
}

TEST_F(LaunchInstaller, NeverStartsAFileChangedAfterTheDownload) {
    testing::write_bytes(ready_.installer_path, FAKE_INSTALLER + "more\n");
    auto status = launch_installer(ready_.installer_path, ready_.signature, config_);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), TEXT_FILE_SIGNATURE_MISMATCH);
    EXPECT_FALSE(std::filesystem::exists(mark_));
}

TEST_F(LaunchInstaller, NeverStartsWithAForgedOrMissingSignature) {
    auto lines = testing::sign_file(key_, FAKE_INSTALLER);
    lines.trusted += "!";
    EXPECT_EQ(launch_installer(ready_.installer_path, lines.join(), config_).error(),
              TEXT_GLOBAL_SIGNATURE_MISMATCH);
    EXPECT_EQ(launch_installer(ready_.installer_path, "", config_).error(), TEXT_SIGNATURE_FORMAT);
    UpdaterConfig no_key = config_;
    no_key.public_key.clear();
    EXPECT_EQ(launch_installer(ready_.installer_path, ready_.signature, no_key).error(), TEXT_NO_PUBLIC_KEY);
    EXPECT_FALSE(std::filesystem::exists(mark_));
}

#ifndef _WIN32
// A file without its execute permission: Windows has no such bit to take away.
TEST_F(LaunchInstaller, ReportsAStartFailure) {
    std::filesystem::permissions(ready_.installer_path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    auto status = launch_installer(ready_.installer_path, ready_.signature, config_);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().rfind(TEXT_LAUNCH_FAILED, 0), 0u) << status.error();
    EXPECT_GT(status.error().size(), std::string(TEXT_LAUNCH_FAILED).size());
    EXPECT_FALSE(std::filesystem::exists(mark_));
}
#endif

TEST_F(LaunchInstaller, ReportsAMissingInstaller) {
    std::filesystem::remove(ready_.installer_path);
    auto status = launch_installer(ready_.installer_path, ready_.signature, config_);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().rfind(TEXT_INSTALLER_UNREADABLE, 0), 0u) << status.error();
}

}  // namespace
}  // namespace kavelo::updater
