#include "platform/new_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kavelo::platform {
namespace {

#ifdef _WIN32
Status last_error_failure() {
    return Status::failure(error_message(std::error_code(static_cast<int>(GetLastError()), std::system_category())));
}
#else
Status errno_failure(int err) { return Status::failure(error_message(std::error_code(err, std::generic_category()))); }
#endif

}  // namespace

Result<NewFile> NewFile::create(const std::filesystem::path& path) {
    NewFile file;
#ifdef _WIN32
    DeleteFileW(path.c_str());  // a link is deleted itself, not its target
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Result<NewFile>::failure(last_error_failure().error());
    file.handle_ = h;
#else
    // Whatever stays at the name makes the exclusive creation fail; the reason it could not be
    // removed (a folder, say) is then the better message.
    const int unlink_error = ::unlink(path.c_str()) == 0 ? 0 : errno;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int open_error = errno;
        const bool blocked = open_error == EEXIST && unlink_error != 0 && unlink_error != ENOENT;
        return Result<NewFile>::failure(errno_failure(blocked ? unlink_error : open_error).error());
    }
    file.fd_ = fd;
#endif
    return file;
}

NewFile::NewFile(NewFile&& other) noexcept { *this = std::move(other); }

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this == &other) return *this;
    (void)close();
#ifdef _WIN32
    handle_ = other.handle_;
    other.handle_ = nullptr;
#else
    fd_ = other.fd_;
    other.fd_ = -1;
#endif
    written_ = other.written_;
    write_back_from_ = other.write_back_from_;
    return *this;
}

NewFile::~NewFile() { (void)close(); }

Status NewFile::write(std::string_view bytes) {
#ifdef _WIN32
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(handle_, bytes.data() + done, chunk, &n, nullptr)) return last_error_failure();
        done += n;
    }
#else
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno_failure(errno);
        }
        done += static_cast<std::size_t>(n);
    }
#endif
    written_ += bytes.size();
    return {};
}

void NewFile::start_write_back() {
#ifdef __linux__
    if (fd_ < 0 || written_ == write_back_from_) return;
    (void)::sync_file_range(fd_, static_cast<off64_t>(write_back_from_), static_cast<off64_t>(written_ - write_back_from_),
                            SYNC_FILE_RANGE_WRITE);
    write_back_from_ = written_;
#endif
}

Status NewFile::sync() {
#ifdef _WIN32
    if (!FlushFileBuffers(handle_)) return last_error_failure();
#else
    if (::fsync(fd_) != 0) return errno_failure(errno);
#endif
    return {};
}

Status NewFile::close() {
#ifdef _WIN32
    if (!handle_) return {};
    bool ok = CloseHandle(handle_);
    handle_ = nullptr;
    if (!ok) return last_error_failure();
#else
    if (fd_ < 0) return {};
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0 && errno != EINTR) return errno_failure(errno);
#endif
    return {};
}

Status write_new_file_synced(const std::filesystem::path& path, std::string_view bytes) {
    auto file = NewFile::create(path);
    if (!file) return Status::failure(file.error());
    if (auto st = file->write(bytes); !st) return st;
    if (auto st = file->sync(); !st) return st;
    return file->close();
}

Status copy_to_new_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return Status::failure(error_message(std::error_code(errno ? errno : ENOENT, std::generic_category())));
    auto file = NewFile::create(to);
    if (!file) return Status::failure(file.error());
    std::vector<char> chunk(1 << 20);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        if (auto st = file->write(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount()))); !st)
            return st;
        file->start_write_back();
    }
    if (in.bad()) return Status::failure(error_message(std::error_code(EIO, std::generic_category())));
    if (auto st = file->sync(); !st) return st;
    return file->close();
}

Status rename_over(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return last_error_failure();
#else
    if (std::rename(from.c_str(), to.c_str()) != 0) return errno_failure(errno);
#endif
    return {};
}

Status write_new_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    auto tmp = path;
    tmp += ".tmp";
    Status st = write_new_file_synced(tmp, bytes);
    if (st) st = replace_file(tmp, path);
    if (!st) {
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
    }
    return st;
}

}  // namespace kavelo::platform
