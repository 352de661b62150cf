// The installer is started directly as a program: CreateProcessW on Windows, posix_spawn
// elsewhere (the non-Windows build exists for development and tests). The child gets a
// session of its own so it outlives the program, which exits right after the start.
#include "updater/installer_launch.h"

#include <cerrno>
#include <string>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <spawn.h>
#include <sys/types.h>
#endif

#include "platform/files.h"
#include "updater/installer_signature.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace kavelo::updater {
namespace {

Status start_detached(const std::filesystem::path& path) {
#ifdef _WIN32
    // The quoted path is the whole command line: no arguments are passed.
    std::wstring command_line = L"\"" + path.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        auto err = GetLastError();
        return Status::failure(TEXT_LAUNCH_FAILED + platform::error_message(std::error_code(
                                                        static_cast<int>(err), std::system_category())));
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return {};
#else
    std::string program = path.string();
    char* argv[] = {program.data(), nullptr};
    posix_spawnattr_t attr;
    if (int rc = posix_spawnattr_init(&attr); rc != 0) {
        return Status::failure(TEXT_LAUNCH_FAILED +
                               platform::error_message(std::error_code(rc, std::generic_category())));
    }
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        return Status::failure(TEXT_LAUNCH_FAILED +
                               platform::error_message(std::error_code(rc, std::generic_category())));
    }
    return {};
#endif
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
