#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/result.h"

namespace kavelo::platform {

// Whole-folder and file-system operations of the restore.

// Bytes an unprivileged program may still write on the file system that holds `path`.
Result<std::uint64_t> free_space(const std::filesystem::path& path);

// Renames `from` to `to` unless `to` already exists (atomically where the system can).
std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);
// Swaps two existing entries in one step; not_supported where the system cannot.
std::error_code exchange_paths(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kavelo::platform
