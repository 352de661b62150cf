#pragma once

#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace kavelo::platform {

// Files created afresh: whatever sits at the name first is removed, a symbolic link included
// (the link, never its target), and the file is then created as an OutputFile, exclusively
// and without following a link. Errors are the system's message.

// Creates `path` afresh, writes `bytes` and syncs them.
[[nodiscard]] Status write_new_file_synced(const std::filesystem::path& path, std::string_view bytes);

// Which end of a copy failed: reading the source or writing the new file.
enum class CopyStep { READ, WRITE };

// Creates `to` afresh with the content of `from` (a regular file, opened as InputFile opens
// it), synced. On failure `to` is removed and, when given, `failed_step` tells which end failed.
[[nodiscard]] Status copy_to_new_file(const std::filesystem::path& from, const std::filesystem::path& to,
                                      CopyStep* failed_step = nullptr);

// Writes `bytes` to `path` through `path` + ".tmp" created afresh: write, sync, rename,
// folder sync. On failure the temporary file is removed and `path` is as it was.
[[nodiscard]] Status write_new_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// Renames `from` over `to` (a link at `to` is replaced, never followed) without syncing the
// folder; the caller syncs it once after its last rename.
[[nodiscard]] Status rename_over(const std::filesystem::path& from, const std::filesystem::path& to);

// rename_over, but when the rename takes away the last name of the file at `to`, the file's
// space and cached pages are given back on a background thread of low priority rather than
// inside the rename: for a large file that takes milliseconds that nobody needs to wait for.
// Where the system frees the file in the rename (Windows), it is rename_over.
[[nodiscard]] Status rename_over_freeing_later(const std::filesystem::path& from,
                                               const std::filesystem::path& to);

}  // namespace kavelo::platform
