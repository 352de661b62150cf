#pragma once

// Update check and installation runs. The check and the download run on detached workers with
// a copy of the state's UpdaterConfig; the downloaded installer is verified once more on the
// UI thread right before it is started, and a successful start ends the process with code 0.

#include <filesystem>
#include <functional>
#include <string_view>

#include "app/app_state.h"
#include "app/main_window.h"
#include "platform/result.h"
#include "updater/updater_config.h"

namespace kavelo::app {

inline constexpr const char* CHECKING_TEXT = "Đang kiểm tra phiên bản mới...";
inline constexpr const char* UP_TO_DATE_TEXT = "Bạn đang dùng bản mới nhất.";
inline constexpr const char* BANNER_NEW_PREFIX = "Có phiên bản mới ";
inline constexpr const char* BANNER_NEW_SUFFIX = "!";
inline constexpr const char* STATUS_NEW_PREFIX = "Có bản mới: ";
inline constexpr const char* DOWNLOADING_TEXT = "Đang tải bản cập nhật...";

// How a verified installer is started and how the program then ends. The program uses the
// updater's launcher and an immediate exit; tests record both instead.
struct InstallerStart {
    std::function<Status(const std::filesystem::path& installer, std::string_view signature,
                         const updater::UpdaterConfig& config)>
        launch;
    std::function<void(int code)> exit_process;
};

// Replaces the process-wide way of starting installers and returns the previous one; an
// entry left empty takes the program's own. UI thread only.
InstallerStart replace_installer_start(InstallerStart start);

// on_check_update, on_install_update, on_hide_update_banner.
void install_update_handlers(const SharedState& state, MainWindow& window);

}  // namespace kavelo::app
