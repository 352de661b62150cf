#pragma once

#include <optional>

#include "platform/result.h"
#include "updater/release.h"
#include "updater/updater_config.h"

namespace kavelo::updater {

inline constexpr const char* TEXT_NO_RELEASE_PUBLISHED =
    "Chưa có bản cập nhật nào được phát hành. Hãy thử lại sau khi có bản mới.";
inline constexpr const char* TEXT_MANIFEST_FETCH_FAILED = "Không tải được latest.json: ";
inline constexpr const char* TEXT_MANIFEST_READ_FAILED = "Không đọc được latest.json: ";
inline constexpr const char* TEXT_MANIFEST_INVALID = "latest.json không đúng định dạng: ";

// Body of the update-check worker. Fetches config.manifest_url (https only, redirects
// included, within config.manifest_timeout and config.manifest_max_bytes), reads it as
// a manifest and compares its version with config.current_version.
// Returns the release when it is newer, nullopt when it is not, or an error text ready
// to show. Blocking; touches no file and no shared state; any thread after
// global_init().
Result<std::optional<LatestRelease>> check_for_update(const UpdaterConfig& config);

}  // namespace kavelo::updater
