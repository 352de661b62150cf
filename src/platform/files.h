#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/result.h"

namespace kavelo::platform {

// The message users see for an error code: for the failures they meet (disk full, no
// permission, a read-only disk, a file in use by another program, a path too long, not found,
// a folder where a file was expected, a disk error) the program's Vietnamese text followed by
// the system's own in parentheses; the system's text alone for any other. Windows error codes
// (system category on Windows) and errno values are both understood.
std::string error_message(const std::error_code& ec);

// The message of the calling thread's last system error (errno, or GetLastError() on
// Windows); an input/output error's when none was set.
std::string last_error_message();

// Reads a whole regular file of at most `max_bytes` (InputFile::read_whole: anything else,
// and a larger file, is refused without blocking and without reading it).
Result<std::string> read_file(const std::filesystem::path& path, std::uint64_t max_bytes = UINT64_MAX);

// Renames `from` over `to` atomically, replacing `to`; then flushes the folder entry.
Status replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Copies `from` to `to`, replacing `to`.
Status copy_file_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether sync_file_system can flush many new files at once, so that each need not be
// synced on its own.
bool can_sync_file_system();

// Flushes everything written to the file system that holds `path` (Linux syncfs); false
// where that is not available.
bool sync_file_system(const std::filesystem::path& path);

// Flushes a folder's entries to disk (no-op on Windows).
void sync_folder(const std::filesystem::path& folder);

}  // namespace kavelo::platform
