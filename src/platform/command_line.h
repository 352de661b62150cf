#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kavelo::platform {

// A Windows command line for `program` and `args` (UTF-8), each quoted so that the C
// runtime's command-line parser gives back exactly the same arguments. Pure text work,
// available on every system so that it is tested everywhere.
std::wstring windows_command_line(const std::filesystem::path& program, const std::vector<std::string>& args);

}  // namespace kavelo::platform
