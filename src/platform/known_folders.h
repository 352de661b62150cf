#pragma once

#include <filesystem>
#include <vector>

namespace kavelo::platform {

// The system's folders for installed programs, 64-bit first: on Windows the known folders
// Program Files and Program Files (x86) (once each when they are the same); elsewhere none.
std::vector<std::filesystem::path> program_files_dirs();

// Whether TLS clients trust the system's own certificate store rather than a CA bundle
// file: on Windows, where no bundle file exists.
constexpr bool tls_trusts_system_store() {
#ifdef _WIN32
    return true;
#else
    return false;
#endif
}

}  // namespace kavelo::platform
