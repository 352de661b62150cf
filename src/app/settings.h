#pragma once

// The settings file settings.json: one object with the single member autoOcr.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace kavelo::app {

inline constexpr std::string_view SETTINGS_FILE = "settings.json";
// A settings file larger than this is not read (the setting is then on).
inline constexpr std::uint64_t SETTINGS_FILE_MAX_BYTES = 1u << 20;

// Automatic recognition is off only when `bytes` hold exactly one JSON value (blanks around it
// allowed) that is an object whose member autoOcr is the boolean false; on in every other case.
bool auto_ocr_from_settings(std::string_view bytes);

// Reads the data folder's settings file; a missing, unreadable or too large file, and one
// that is not a regular file, give true.
bool read_auto_ocr_setting(const std::filesystem::path& data_dir);

// Writes {"autoOcr":<enabled>} compactly through settings.json.tmp. The error is the system's.
Status write_auto_ocr_setting(const std::filesystem::path& data_dir, bool enabled);

}  // namespace kavelo::app
