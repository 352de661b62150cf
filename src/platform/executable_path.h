#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavelo::platform {

// The folder of the running executable, when the system can tell it (see executable_path
// in process.h).
std::optional<std::filesystem::path> executable_dir();

// The file name of the program `stem` on this system: "tesseract" gives "tesseract.exe" on
// Windows and "tesseract" elsewhere.
std::string executable_file_name(std::string_view stem);

}  // namespace kavelo::platform
