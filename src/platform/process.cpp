#include "platform/process.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <future>
#include <memory>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/files.h"
#include "platform/paths.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/command_line.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace kavelo::platform {

namespace {

[[maybe_unused]] std::string system_text(int code) {
    return error_message(std::error_code(code, std::system_category()));
}

// A drain thread's bytes arrive through a future, so that a thread left behind after a
// kill owns everything it touches.
using Drain = std::future<std::string>;

std::vector<std::string> split_path_list(const std::string& list) {
#ifdef _WIN32
    const char separator = ';';
#else
    const char separator = ':';
#endif
    std::vector<std::string> parts;
    std::string current;
    for (char c : list) {
        if (c == separator) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

// What a drain thread read; nothing when it failed.
std::string take(Drain& drain) {
    try {
        return drain.get();
    } catch (...) {
        return {};
    }
}

}  // namespace

std::optional<std::filesystem::path> find_in_path(const std::string& name, const std::string& path_list) {
    for (const std::string& entry : split_path_list(path_list)) {
        if (entry.empty()) continue;
        std::filesystem::path folder = path_from_utf8(entry);
        if (!folder.is_absolute()) continue;
        std::filesystem::path candidate = folder / path_from_utf8(name);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
#ifndef _WIN32
        if (::access(candidate.c_str(), X_OK) != 0) continue;
#endif
        return candidate;
    }
    return std::nullopt;
}

#ifndef _WIN32

namespace {

Drain start_drain(int fd) {
    auto promise = std::make_shared<std::promise<std::string>>();
    Drain result = promise->get_future();
    try {
        std::thread([fd, promise] {
            std::string bytes;
            char buffer[65536];
            for (;;) {
                ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0) {
                    bytes.append(buffer, static_cast<std::size_t>(n));
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else {
                    break;  // end of the pipe, or a read error: keep what was read
                }
            }
            ::close(fd);
            promise->set_value(std::move(bytes));
        }).detach();
    } catch (const std::system_error&) {
        // No thread: close our end so the child cannot block on a full pipe.
        ::close(fd);
        promise->set_value({});
    }
    return result;
}

// A child whose state could not be checked is reaped by a thread of its own.
void reap_later(pid_t pid) {
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
}

int exit_code_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

struct Pipe {
    int read_end = -1;
    int write_end = -1;
    ~Pipe() {
        if (read_end >= 0) ::close(read_end);
        if (write_end >= 0) ::close(write_end);
    }
};

}  // namespace

Result<ProcessOutput> run_process(const std::filesystem::path& program, const std::vector<std::string>& args,
                                  const ProcessOptions& options) {
    std::filesystem::path resolved = program;
    if (!program.has_parent_path()) {
        const char* path_var = std::getenv("PATH");
        auto found = find_in_path(program.string(), path_var ? path_var : "");
        if (!found) return Result<ProcessOutput>::failure(system_text(ENOENT));
        resolved = *found;
    }

    Pipe out_pipe, err_pipe;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return Result<ProcessOutput>::failure(system_text(errno));
    out_pipe.read_end = fds[0];
    out_pipe.write_end = fds[1];
    if (::pipe2(fds, O_CLOEXEC) != 0) return Result<ProcessOutput>::failure(system_text(errno));
    err_pipe.read_end = fds[0];
    err_pipe.write_end = fds[1];

    posix_spawn_file_actions_t actions;
    if (int rc = posix_spawn_file_actions_init(&actions); rc != 0)
        return Result<ProcessOutput>::failure(system_text(rc));
    int rc = 0;
    if (options.empty_input) rc = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, out_pipe.write_end, 1);
    if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, err_pipe.write_end, 2);
    if (rc == 0 && !options.working_directory.empty())
        rc = posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());
    if (rc != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return Result<ProcessOutput>::failure(system_text(rc));
    }

    std::string program_text = resolved.string();
    std::vector<char*> argv;
    argv.push_back(program_text.data());
    std::vector<std::string> arg_copies = args;
    for (std::string& a : arg_copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Our environment with the extra variables in place of any of the same name.
    std::vector<std::string> env_copies;
    std::vector<char*> envp;
    if (!options.extra_environment.empty()) {
        for (char** e = environ; *e; ++e) {
            std::string_view entry(*e);
            bool replaced = false;
            for (const auto& [name, value] : options.extra_environment)
                replaced = replaced || (entry.size() > name.size() && entry.substr(0, name.size()) == name &&
                                        entry[name.size()] == '=');
            if (!replaced) envp.push_back(*e);
        }
        for (const auto& [name, value] : options.extra_environment) env_copies.push_back(name + "=" + value);
        for (std::string& e : env_copies) envp.push_back(e.data());
        envp.push_back(nullptr);
    }

    pid_t pid = -1;
    rc = ::posix_spawn(&pid, program_text.c_str(), &actions, nullptr, argv.data(),
                       envp.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return Result<ProcessOutput>::failure(system_text(rc));

    // Our copies of the write ends must go, or the drains would never see the end.
    ::close(out_pipe.write_end);
    out_pipe.write_end = -1;
    ::close(err_pipe.write_end);
    err_pipe.write_end = -1;

    Drain out_drain = start_drain(out_pipe.read_end);
    out_pipe.read_end = -1;
    Drain err_drain = start_drain(err_pipe.read_end);
    err_pipe.read_end = -1;

    ProcessOutput output;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            output.exit_code = exit_code_of(status);
            break;
        }
        if (done < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            reap_later(pid);
            return Result<ProcessOutput>::failure(system_text(error));
        }
        if (std::chrono::steady_clock::now() - start >= options.timeout) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            // The drains end by themselves once every holder of the pipes is gone.
            output.timed_out = true;
            return output;
        }
        std::this_thread::sleep_for(options.poll_interval);
    }
    output.out = take(out_drain);
    output.err = take(err_drain);
    return output;
}

unsigned long current_process_id() { return static_cast<unsigned long>(::getpid()); }

std::optional<std::filesystem::path> executable_path() {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || p.empty()) return std::nullopt;
    return p;
}

#else  // _WIN32

namespace {

std::string windows_text(DWORD code) {
    return error_message(std::error_code(static_cast<int>(code), std::system_category()));
}

Drain start_drain(HANDLE handle) {
    auto promise = std::make_shared<std::promise<std::string>>();
    Drain result = promise->get_future();
    try {
        std::thread([handle, promise] {
            std::string bytes;
            char buffer[65536];
            DWORD n = 0;
            while (ReadFile(handle, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
            CloseHandle(handle);
            promise->set_value(std::move(bytes));
        }).detach();
    } catch (const std::system_error&) {
        CloseHandle(handle);
        promise->set_value({});
    }
    return result;
}

}  // namespace

Result<ProcessOutput> run_process(const std::filesystem::path& program, const std::vector<std::string>& args,
                                  const ProcessOptions& options) {
    std::filesystem::path resolved = program;
    if (!program.has_parent_path()) {
        const char* path_var = std::getenv("PATH");
        std::string name = path_to_utf8(program);
        if (program.extension().empty()) name += ".exe";
        auto found = find_in_path(name, path_var ? path_var : "");
        if (!found) return Result<ProcessOutput>::failure(windows_text(ERROR_FILE_NOT_FOUND));
        resolved = *found;
    }
    std::wstring command = windows_command_line(resolved, args);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
    if (!CreatePipe(&out_read, &out_write, &inherit, 0))
        return Result<ProcessOutput>::failure(windows_text(GetLastError()));
    if (!CreatePipe(&err_read, &err_write, &inherit, 0)) {
        DWORD e = GetLastError();
        CloseHandle(out_read);
        CloseHandle(out_write);
        return Result<ProcessOutput>::failure(windows_text(e));
    }
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
    HANDLE input = options.empty_input ? CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                     &inherit, OPEN_EXISTING, 0, nullptr)
                                       : GetStdHandle(STD_INPUT_HANDLE);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = input;
    si.hStdOutput = out_write;
    si.hStdError = err_write;
    // Our environment with the extra variables in place of any of the same name (names
    // compared without case, as Windows does), as a block of "name=value" strings.
    std::wstring environment;
    if (!options.extra_environment.empty()) {
        auto same_name = [](std::wstring_view entry, const std::string& name) {
            if (entry.size() <= name.size() || entry[name.size()] != L'=') return false;
            for (std::size_t i = 0; i < name.size(); ++i)
                if (towupper(entry[i]) != towupper(static_cast<wchar_t>(name[i]))) return false;
            return true;
        };
        if (wchar_t* block = GetEnvironmentStringsW()) {
            for (const wchar_t* e = block; *e; e += wcslen(e) + 1) {
                std::wstring_view entry(e);
                bool replaced = false;
                for (const auto& [name, value] : options.extra_environment)
                    replaced = replaced || same_name(entry, name);
                if (!replaced) (environment += entry) += L'\0';
            }
            FreeEnvironmentStringsW(block);
        }
        for (const auto& [name, value] : options.extra_environment)
            (environment += path_from_utf8(name + "=" + value).wstring()) += L'\0';
        environment += L'\0';
    }
    PROCESS_INFORMATION pi{};
    BOOL started = CreateProcessW(
        resolved.wstring().c_str(), command.data(), nullptr, nullptr, TRUE,
        CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, environment.empty() ? nullptr : environment.data(),
        options.working_directory.empty() ? nullptr : options.working_directory.c_str(), &si, &pi);
    DWORD start_error = started ? 0 : GetLastError();
    CloseHandle(out_write);
    CloseHandle(err_write);
    if (options.empty_input && input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (!started) {
        CloseHandle(out_read);
        CloseHandle(err_read);
        return Result<ProcessOutput>::failure(windows_text(start_error));
    }
    CloseHandle(pi.hThread);
    Drain out_drain = start_drain(out_read);
    Drain err_drain = start_drain(err_read);

    ProcessOutput output;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        DWORD wait = WaitForSingleObject(pi.hProcess, 0);
        if (wait == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(pi.hProcess, &code);
            output.exit_code = static_cast<int>(code);
            break;
        }
        if (wait == WAIT_FAILED) {
            DWORD e = GetLastError();
            CloseHandle(pi.hProcess);
            return Result<ProcessOutput>::failure(windows_text(e));
        }
        if (std::chrono::steady_clock::now() - start >= options.timeout) {
            TerminateProcess(pi.hProcess, 1);
            WaitForSingleObject(pi.hProcess, INFINITE);
            CloseHandle(pi.hProcess);
            output.timed_out = true;
            return output;
        }
        Sleep(static_cast<DWORD>(options.poll_interval.count()));
    }
    CloseHandle(pi.hProcess);
    output.out = take(out_drain);
    output.err = take(err_drain);
    return output;
}

unsigned long current_process_id() { return static_cast<unsigned long>(GetCurrentProcessId()); }

std::optional<std::filesystem::path> executable_path() {
    std::wstring buffer(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0 || n >= buffer.size()) return std::nullopt;
    buffer.resize(n);
    return std::filesystem::path(buffer);
}

#endif

}  // namespace kavelo::platform
