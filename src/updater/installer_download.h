#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/random.h"
#include "platform/result.h"
#include "updater/release.h"
#include "updater/updater_config.h"

namespace kavelo::updater {

inline constexpr const char* TEXT_BAD_INSTALLER_NAME = "Tên file installer không hợp lệ: ";
inline constexpr const char* TEXT_TEMP_DIR_FAILED = "Không tạo được thư mục tạm: ";
inline constexpr const char* TEXT_TEMP_DIR_EXHAUSTED = "Không tạo được thư mục tạm riêng cho bản cập nhật.";
inline constexpr const char* TEXT_RANDOM_FAILED = "Không lấy được số ngẫu nhiên từ hệ thống.";
inline constexpr const char* TEXT_INSTALLER_FETCH_FAILED = "Không tải được installer: ";
inline constexpr const char* TEXT_TEMP_FILE_WRITE_FAILED = "Không ghi được file tạm: ";
inline constexpr const char* TEXT_INSTALLER_BODY_FAILED = "Lỗi khi tải installer: ";
// {} stands for the limit in MB.
inline constexpr const char* TEXT_INSTALLER_TOO_LARGE = "File cập nhật vượt quá {} MB nên đã hủy tải.";

// A downloaded installer that passed both signature checks.
struct InstallerReady {
    std::filesystem::path installer_path;  // inside `folder`
    std::filesystem::path folder;          // the private folder made for this download
    std::string signature;                 // the signature text it was verified against
};

// The installer's file name from its address: the last "/" segment cut before "?" or
// "#"; accepted when it ends in ".exe", is at least 4 bytes long and holds only ASCII
// letters, digits, "-", "." and "_". Nullopt otherwise.
std::optional<std::string> installer_file_name(std::string_view url);

// Fills a buffer with random bytes; false when the source failed.
using RandomSource = std::function<bool(void* out, std::size_t size)>;

// Creates a new folder "Kavelo-update-" + 16 random hex digits directly in `parent`
// (empty: the system temporary folder), exclusively and readable by the owner only,
// trying TEMP_DIR_ATTEMPTS names. Returns its path or an error text ready to show.
Result<std::filesystem::path> create_update_temp_dir(const std::filesystem::path& parent = {},
                                                     const RandomSource& random = platform::os_random_bytes);

// Body of the download worker: downloads the release's Windows installer into a new
// private folder (https only, redirects included, within config.installer_timeout and
// config.installer_max_mb), then verifies it with verify_installer_signature and
// config.public_key. On success the folder holds exactly the installer; on any failure
// after the folder was made, the folder is removed again. Error: a text ready to show.
// Blocking; any thread after global_init().
Result<InstallerReady> download_installer(const LatestRelease& release, const UpdaterConfig& config);

}  // namespace kavelo::updater
