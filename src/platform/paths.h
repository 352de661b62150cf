#pragma once

#include <filesystem>
#include <optional>

namespace kavelo::platform {

// The user's roaming application-data folder: %APPDATA% on Windows, $XDG_DATA_HOME
// (default ~/.local/share) elsewhere. None when it cannot be determined.
std::optional<std::filesystem::path> roaming_app_data_dir();

// The system's temporary folder (never fails; falls back to the working directory).
std::filesystem::path temp_dir();

// A path from UTF-8 text and back; wide on Windows.
std::filesystem::path path_from_utf8(const std::string& text);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace kavelo::platform
