// The installer is started directly as a program, as a process of its own that outlives
// the program, which exits right after the start.
#include "updater/installer_launch.h"

#include <string>

#include "platform/detached_launch.h"
#include "updater/installer_signature.h"

namespace kavelo::updater {
namespace {

Status start_detached(const std::filesystem::path& path) {
    // No arguments are passed.
    if (auto st = platform::launch_detached(path); !st)
        return Status::failure(TEXT_LAUNCH_FAILED + st.error());
    return {};
}

}  // namespace

Status launch_installer(const std::filesystem::path& path, std::string_view signature,
                        const UpdaterConfig& config) {
    try {
        if (auto st = verify_installer_signature(path, signature, config); !st) return st;
        return start_detached(path);
    } catch (const std::exception& ex) {
        return Status::failure(TEXT_LAUNCH_FAILED + std::string(ex.what()));
    }
}

}  // namespace kavelo::updater
