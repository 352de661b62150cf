#include "platform/executable_path.h"

#include "platform/process.h"

namespace kavelo::platform {

std::optional<std::filesystem::path> executable_dir() {
    auto exe = executable_path();
    if (!exe || !exe->has_parent_path()) return std::nullopt;
    return exe->parent_path();
}

std::string executable_file_name(std::string_view stem) {
#ifdef _WIN32
    return std::string(stem) + ".exe";
#else
    return std::string(stem);
#endif
}

}  // namespace kavelo::platform
