#include "platform/private_files.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#include <sddl.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/files.h"

namespace kavelo::platform {
namespace {

#ifdef _WIN32
std::string last_error_text() {
    return error_message(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
}
HANDLE as_handle(void* h) { return static_cast<HANDLE>(h); }
#else
std::string errno_text(int code) { return error_message(std::error_code(code, std::generic_category())); }
#endif

}  // namespace

Result<bool> create_private_folder(const std::filesystem::path& folder) {
#ifdef _WIN32
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;SY)", SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return Result<bool>::failure(last_error_text());
    }
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    BOOL made = CreateDirectoryW(folder.c_str(), &attributes);
    DWORD err = made ? 0 : GetLastError();
    LocalFree(descriptor);
    if (made) return true;
    if (err == ERROR_ALREADY_EXISTS) return false;
    return Result<bool>::failure(error_message(std::error_code(static_cast<int>(err), std::system_category())));
#else
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    if (errno == EEXIST) return false;
    return Result<bool>::failure(errno_text(errno));
#endif
}

Result<ExclusiveFile> ExclusiveFile::create(const std::filesystem::path& path, Kind kind) {
    ExclusiveFile file;
#ifdef _WIN32
    (void)kind;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Result<ExclusiveFile>::failure(last_error_text());
    file.handle_ = h;
#else
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    kind == Kind::program ? 0700 : 0600);
    if (fd < 0) return Result<ExclusiveFile>::failure(errno_text(errno));
    file.fd_ = fd;
#endif
    return file;
}

#ifdef _WIN32
ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
#else
ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
#endif

ExclusiveFile::~ExclusiveFile() { (void)close(); }

Status ExclusiveFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
#ifdef _WIN32
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(as_handle(handle_), bytes.data(), chunk, &written, nullptr)) return Status::failure(last_error_text());
        bytes.remove_prefix(written);
#else
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return Status::failure(errno_text(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
#endif
    }
    return {};
}

Status ExclusiveFile::sync() {
#ifdef _WIN32
    if (!FlushFileBuffers(as_handle(handle_))) return Status::failure(last_error_text());
#else
    if (::fsync(fd_) != 0) return Status::failure(errno_text(errno));
#endif
    return {};
}

Status ExclusiveFile::close() {
#ifdef _WIN32
    if (!handle_) return {};
    BOOL ok = CloseHandle(as_handle(std::exchange(handle_, nullptr)));
    if (!ok) return Status::failure(last_error_text());
#else
    if (fd_ < 0) return {};
    if (::close(std::exchange(fd_, -1)) != 0) return Status::failure(errno_text(errno));
#endif
    return {};
}

Status write_private_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    auto tmp = path;
    tmp += ".tmp";
    std::error_code ec;
    std::filesystem::remove(tmp, ec);  // a leftover of an interrupted run; a link goes, not its target
    auto file = ExclusiveFile::create(tmp);
    if (!file) return Status::failure(file.error());
    Status st = file->write(bytes);
    if (st) st = file->sync();
    if (Status closed = file->close(); st && !closed) st = closed;
    if (st) st = replace_file(tmp, path);
    if (!st) std::filesystem::remove(tmp, ec);
    return st;
}

}  // namespace kavelo::platform
