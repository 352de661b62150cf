#include "platform/detached_launch.h"

#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include "platform/command_line.h"
#else
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <cerrno>
extern char** environ;
#endif

#include "platform/files.h"

namespace kavelo::platform {

#ifdef _WIN32

Status launch_detached(const std::filesystem::path& program, const std::vector<std::string>& args) {
    std::wstring command_line = windows_command_line(program, args);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &info)) {
        auto err = GetLastError();
        return Status::failure(error_message(std::error_code(static_cast<int>(err), std::system_category())));
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return {};
}

#else

Status launch_detached(const std::filesystem::path& program, const std::vector<std::string>& args) {
    std::string program_text = program.string();
    std::vector<std::string> arg_copies = args;
    std::vector<char*> argv;
    argv.push_back(program_text.data());
    for (std::string& a : arg_copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    if (int rc = posix_spawnattr_init(&attr); rc != 0)
        return Status::failure(error_message(std::error_code(rc, std::generic_category())));
    int rc = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    if (rc == 0) rc = posix_spawn(&pid, program_text.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return Status::failure(error_message(std::error_code(rc, std::generic_category())));
    // The child is ours until it ends: reap it so that it leaves no zombie behind.
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
    return {};
}

#endif

}  // namespace kavelo::platform
