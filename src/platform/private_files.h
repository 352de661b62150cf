#pragma once

#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace kavelo::platform {

// Creates `folder` (its parent must exist) for the user alone: mode 0700, or on Windows a
// protected ACL giving full access to the folder's owner and the system only, inherited by
// what is made inside. true: made now; false: something of that name already exists.
// The error is the system's text.
Result<bool> create_private_folder(const std::filesystem::path& folder);

// Makes sure `folder` (and its parents) exist with `folder` private to the user, as
// create_private_folder makes it. An existing one must be a real folder (not a link) owned
// by the user, and loses any access others had to it. The error is the system's text.
Status ensure_private_folder(const std::filesystem::path& folder);

// Writes `bytes` to `path` through `path` + ".tmp", which is created afresh for the user
// alone (an OutputFile of `owner` access; a leftover of that name is removed first):
// write, sync, rename over `path`.
Status write_private_file_atomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kavelo::platform
