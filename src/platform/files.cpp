#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kavelo::platform {
namespace {

[[maybe_unused]] Status errno_failure() {
    return Status::failure(error_message(std::error_code(errno, std::generic_category())));
}

}  // namespace

std::string error_message(const std::error_code& ec) { return ec.message(); }

std::string last_error_message() {
#ifdef _WIN32
    return error_message(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
#else
    return error_message(std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
#endif
}

Result<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Result<std::string>::failure(error_message(std::error_code(errno, std::generic_category())));
    std::string bytes;
    char chunk[1 << 16];
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (!ec) bytes.reserve(static_cast<std::size_t>(size));
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return Result<std::string>::failure(error_message(std::error_code(EIO, std::generic_category())));
    return bytes;
}

Status write_file_synced(const std::filesystem::path& path, std::string_view bytes) {
#ifdef _WIN32
    HANDLE h =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Status::failure(error_message(std::error_code(GetLastError(), std::system_category())));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) {
            auto err = GetLastError();
            CloseHandle(h);
            return Status::failure(error_message(std::error_code(err, std::system_category())));
        }
        done += written;
    }
    if (!FlushFileBuffers(h)) {
        auto err = GetLastError();
        CloseHandle(h);
        return Status::failure(error_message(std::error_code(err, std::system_category())));
    }
    CloseHandle(h);
    return {};
#else
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno_failure();
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Status failed = errno_failure();
            ::close(fd);
            return failed;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        Status failed = errno_failure();
        ::close(fd);
        return failed;
    }
    ::close(fd);
    return {};
#endif
}

bool can_sync_file_system() {
#ifdef __linux__
    return true;
#else
    return false;
#endif
}

bool sync_file_system(const std::filesystem::path& path) {
#ifdef __linux__
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
#else
    (void)path;
    return false;
#endif
}

void sync_folder(const std::filesystem::path& folder) {
#ifndef _WIN32
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)folder;
#endif
}

Status replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Status::failure(error_message(std::error_code(GetLastError(), std::system_category())));
#else
    if (std::rename(from.c_str(), to.c_str()) != 0) return errno_failure();
    sync_folder(to.has_parent_path() ? to.parent_path() : std::filesystem::path("."));
#endif
    return {};
}

Status copy_file_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
    // The system's own copy: mingw's std::filesystem::copy_file takes two files for one
    // (its stat has no file identity there) and refuses to overwrite.
    if (!::CopyFileW(from.c_str(), to.c_str(), FALSE)) return Status::failure(last_error_message());
    return {};
#else
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return Status::failure(error_message(ec));
    return {};
#endif
}

Status keep_copy_as(const std::filesystem::path& from, const std::filesystem::path& to) {
    auto link = to;
    link += ".link";
    std::error_code ec;
    std::filesystem::remove(link, ec);
    std::filesystem::create_hard_link(from, link, ec);
    if (!ec) {
        if (replace_file(link, to).ok()) return {};
        std::filesystem::remove(link, ec);
    }
    return copy_file_replace(from, to);
}

Status write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    auto tmp = path;
    tmp += ".tmp";
    if (auto st = write_file_synced(tmp, bytes); !st) return st;
    return replace_file(tmp, path);
}

}  // namespace kavelo::platform
