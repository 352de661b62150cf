// Update check and installation runs against the loopback HTTPS server of the updater tests,
// with a test signing key; the installer start and the exit are recorded, never performed.

#include "app/update_runs.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/data_saving.h"
#include "app/ui_dispatch.h"
#include "edit_test_support.h"
#include "runs_test_support.h"
#include "support/temp_dir.h"
#include "updater/installer_download.h"
#include "updater/installer_launch.h"
#include "updater/installer_signature.h"
#include "updater/test_server.h"
#include "updater/test_signing.h"
#include "updater/update_check.h"

namespace kavelo::app {
namespace {

namespace fs = std::filesystem;
using testing::EditApp;
using testing::qs;
using testing::settle;
using testing::spin_until;
using testing::TestServer;

const std::string FAKE_INSTALLER = "#!/bin/sh\nexit 0\n";

std::string manifest(const std::string& version, const std::string& url, const std::string& signature) {
    return R"({"version":")" + version + R"(","notes":"","platforms":{"windows-x86_64":{"url":")" + url +
           R"(","signature":")" + signature + R"("}}})";
}

struct Launch {
    fs::path installer;
    std::string signature;
};

class UpdateRuns : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = testing::make_test_key();
        name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        auto s = app.app.state->borrow_mut();
        s->updater_config.manifest_url = TestServer::get().url(name_ + ".json");
        s->updater_config.ca_file = TestServer::get().ca_file();
        s->updater_config.public_key = key_.key_line();
        s->updater_config.temp_parent = downloads.path();
        previous_ = replace_installer_start(InstallerStart{
            [this](const fs::path& installer, std::string_view signature, const updater::UpdaterConfig&) {
                launches.push_back({installer, std::string(signature)});
                return launch_result;
            },
            [this](int code) { exits.push_back(code); }});
    }

    void TearDown() override {
        EXPECT_TRUE(settle());
        replace_installer_start(std::move(previous_));
    }

    // Publishes the manifest of this test: `version` with a signed installer.
    void publish(const std::string& version, bool installer_present = true) {
        const std::string exe = name_ + "_" + version + ".exe";
        if (installer_present) TestServer::get().put(exe, FAKE_INSTALLER);
        const std::string signature = testing::sign_file(key_, FAKE_INSTALLER).join();
        TestServer::get().put(name_ + ".json",
                              manifest(version, TestServer::get().url(exe), testing::base64(signature)));
    }

    bool check() {
        app.w().on_check_update();
        return spin_until([this] { return !app.w().update_busy(); });
    }

    bool install() {
        app.w().on_install_update();
        return spin_until([this] { return !app.w().update_busy(); });
    }

    UiDispatcher dispatcher;
    EditApp app;
    testing::TempDir downloads;
    testing::TestKey key_;
    std::string name_;
    std::vector<Launch> launches;
    std::vector<int> exits;
    Status launch_result;
    InstallerStart previous_;
};

TEST_F(UpdateRuns, ACheckReportsTheSameOrAMissingRelease) {
    struct Row {
        const char* name;
        std::optional<std::string> version;  // none: nothing published
        QString status;
    };
    const Row rows[] = {
        {"same_version", "2.0.3", qs(UP_TO_DATE_TEXT)},
        {"older_version", "1.9.9", qs(UP_TO_DATE_TEXT)},
        {"no_manifest", std::nullopt, qs(updater::TEXT_NO_RELEASE_PUBLISHED)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            auto s = app.app.state->borrow_mut();
            s->updater_config.manifest_url = TestServer::get().url(name_ + "_" + row.name + ".json");
        }
        if (row.version) {
            TestServer::get().put(name_ + "_" + row.name + ".json",
                                  manifest(*row.version, "https://127.0.0.1/Setup.exe", "s"));
        }
        app.w().on_check_update();
        EXPECT_TRUE(app.w().update_busy());
        EXPECT_EQ(app.w().update_status_text(), qs(CHECKING_TEXT));
        ASSERT_TRUE(spin_until([this] { return !app.w().update_busy(); }));
        EXPECT_EQ(app.w().update_status_text(), row.status);
        EXPECT_FALSE(app.w().update_banner_visible());
        EXPECT_FALSE(app.w().update_available());
        EXPECT_FALSE(app.st().pending_update->get());
    }
}

TEST_F(UpdateRuns, AFailedRequestShowsTheClientsText) {
    {
        auto s = app.app.state->borrow_mut();
        s->updater_config.ca_file = TestServer::get().other_ca_file();  // the server is not trusted
    }
    publish("2.0.4");
    ASSERT_TRUE(check());
    EXPECT_TRUE(app.w().update_status_text().startsWith(qs(updater::TEXT_MANIFEST_FETCH_FAILED)))
        << app.w().update_status_text().toStdString();
    EXPECT_FALSE(app.w().update_banner_visible());
}

TEST_F(UpdateRuns, ANewerReleaseIsOfferedAndALaterCheckReplacesIt) {
    publish("2.0.4");
    ASSERT_TRUE(check());
    EXPECT_TRUE(app.w().update_banner_visible());
    EXPECT_TRUE(app.w().update_available());
    EXPECT_EQ(app.w().update_banner_text(), qs("Có phiên bản mới 2.0.4!"));
    EXPECT_EQ(app.w().update_status_text(), qs("Có bản mới: 2.0.4"));
    ASSERT_TRUE(app.st().pending_update->get());
    EXPECT_EQ(app.st().pending_update->get()->version, "2.0.4");

    publish("2.1.0");
    ASSERT_TRUE(check());
    EXPECT_EQ(app.w().update_banner_text(), qs("Có phiên bản mới 2.1.0!"));
    EXPECT_EQ(app.st().pending_update->get()->version, "2.1.0");
}

TEST_F(UpdateRuns, InstallingDownloadsVerifiesStartsAndExitsWithZero) {
    publish("2.0.4");
    ASSERT_TRUE(check());
    // Hiding the banner keeps the settings page's install button.
    app.w().on_hide_update_banner();
    EXPECT_FALSE(app.w().update_banner_visible());
    EXPECT_TRUE(app.w().update_available());

    app.w().on_install_update();
    EXPECT_TRUE(app.w().update_busy());
    EXPECT_FALSE(app.w().update_available());
    EXPECT_EQ(app.w().update_banner_text(), qs(DOWNLOADING_TEXT));
    EXPECT_FALSE(app.w().update_banner_visible());
    ASSERT_TRUE(spin_until([this] { return !exits.empty(); }));

    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(launches[0].installer.filename(), name_ + "_2.0.4.exe");
    EXPECT_EQ(launches[0].installer.parent_path().parent_path(), downloads.path());
    EXPECT_EQ(testing::read_bytes(launches[0].installer), FAKE_INSTALLER);
    EXPECT_EQ(launches[0].signature, app.st().pending_update->get()->platforms.windows_x86_64.signature);
}

TEST_F(UpdateRuns, InstallingWithNothingFoundDoesNothing) {
    app.w().on_install_update();
    EXPECT_FALSE(app.w().update_busy());
    EXPECT_EQ(app.w().update_banner_text(), QString());
    EXPECT_TRUE(settle());
    EXPECT_TRUE(launches.empty());
}

TEST_F(UpdateRuns, DownloadFailuresShowInTheBannerAndNothingStarts) {
    struct Row {
        const char* name;
        bool installer_present;
        bool with_key;
        QString prefix;
    };
    const Row rows[] = {
        {"installer_missing", false, true, qs(updater::TEXT_INSTALLER_FETCH_FAILED)},
        {"no_public_key", true, false, qs(updater::TEXT_NO_PUBLIC_KEY)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        name_ = std::string("Download_") + row.name;
        {
            auto s = app.app.state->borrow_mut();
            s->updater_config.manifest_url = TestServer::get().url(name_ + ".json");
            s->updater_config.public_key = row.with_key ? key_.key_line() : std::string();
        }
        publish("2.0.4", row.installer_present);
        ASSERT_TRUE(check());
        ASSERT_TRUE(app.w().update_available());
        ASSERT_TRUE(install());
        EXPECT_TRUE(app.w().update_banner_text().startsWith(row.prefix))
            << app.w().update_banner_text().toStdString();
        EXPECT_FALSE(app.w().update_available());
        EXPECT_TRUE(launches.empty());
        EXPECT_TRUE(exits.empty());
    }
}

TEST_F(UpdateRuns, AnInstallerChangedAfterItsDownloadIsNeverStarted) {
    publish("2.0.4");
    ASSERT_TRUE(check());
    app.w().on_install_update();
    // The download has ended but its result is not delivered yet: the file is changed now.
    ASSERT_TRUE(testing::workers_ended());
    std::vector<fs::path> installers;
    for (const auto& folder : fs::directory_iterator(downloads.path())) {
        for (const auto& file : fs::directory_iterator(folder.path())) installers.push_back(file.path());
    }
    ASSERT_EQ(installers.size(), 1u);
    testing::write_bytes(installers[0], FAKE_INSTALLER + "echo changed\n");
    ASSERT_TRUE(settle());
    EXPECT_FALSE(app.w().update_busy());
    EXPECT_EQ(app.w().update_banner_text(), qs(updater::TEXT_FILE_SIGNATURE_MISMATCH));
    EXPECT_FALSE(app.w().update_available());
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(exits.empty());
}

TEST_F(UpdateRuns, AnInstallerThatCannotStartLeavesTheProgramRunning) {
    launch_result = Status::failure(std::string(updater::TEXT_LAUNCH_FAILED) + "Permission denied");
    publish("2.0.4");
    ASSERT_TRUE(check());
    ASSERT_TRUE(install());
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_TRUE(exits.empty());
    EXPECT_EQ(app.w().update_banner_text(), qs("Không chạy được installer: Permission denied"));
    EXPECT_FALSE(app.w().update_available());
}

TEST_F(UpdateRuns, TheInstallerWaitsForARunningBackupJob) {
    publish("2.0.4");
    ASSERT_TRUE(check());
    app.w().on_install_update();
    app.set_backup_busy(true);
    ASSERT_TRUE(spin_until([this] { return !app.w().update_busy(); }));
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(app.w().confirm_dialog_visible());
    EXPECT_EQ(app.w().confirm_title(), qs(BACKUP_BUSY_TITLE));
    EXPECT_EQ(app.w().confirm_message(), qs(BACKUP_BUSY_MESSAGE));
    // Offered again for when the job has ended.
    EXPECT_TRUE(app.w().update_available());
    EXPECT_EQ(app.w().update_banner_text(), qs("Có phiên bản mới 2.0.4!"));

    app.accept();
    app.set_backup_busy(false);
    ASSERT_TRUE(install());
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(UpdateRuns, AResultAfterTheWindowIsGoneIsDropped) {
    publish("2.0.4");
    app.w().on_check_update();
    app.app.window.reset();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(app.st().pending_update->get());
}

}  // namespace
}  // namespace kavelo::app
