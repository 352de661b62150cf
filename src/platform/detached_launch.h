#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/result.h"

namespace kavelo::platform {

// Starts `program` (a full path, never looked up) with `args` (UTF-8, passed one by one,
// never through a shell) as a process of its own that outlives ours: a session of its own
// elsewhere, a process group of its own on Windows, no handles of ours but the standard
// ones. Only the start is reported, with the system's text; nothing waits for the child
// (a thread of ours reaps it where the system needs that).
Status launch_detached(const std::filesystem::path& program, const std::vector<std::string>& args = {});

}  // namespace kavelo::platform
