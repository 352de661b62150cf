#pragma once

#include <filesystem>
#include <string_view>

#include "platform/result.h"
#include "updater/updater_config.h"

namespace kavelo::updater {

inline constexpr const char* TEXT_LAUNCH_FAILED = "Không chạy được installer: ";

// Verifies the installer at `path` once more against `signature` with config.public_key
// and, only when both signatures hold, starts that file as a new detached process with
// no arguments and the inherited standard streams, without waiting for it (never
// through a shell). Returns the verification's text, or TEXT_LAUNCH_FAILED + the
// system's text. The caller ends the program on success; the file and its folder stay.
Status launch_installer(const std::filesystem::path& path, std::string_view signature,
                        const UpdaterConfig& config);

}  // namespace kavelo::updater
