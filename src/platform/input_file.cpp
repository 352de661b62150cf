#include "platform/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/files.h"

namespace kavelo::platform {
namespace {

#ifdef _WIN32
HANDLE as_handle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
#endif

}  // namespace

Result<std::unique_ptr<InputFile>> InputFile::open(const std::filesystem::path& path,
                                                   std::size_t buffer_size) {
    using R = Result<std::unique_ptr<InputFile>>;
    std::unique_ptr<InputFile> f(new InputFile());
#ifdef _WIN32
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return R::failure(last_error_message());
    f->handle_ = reinterpret_cast<std::intptr_t>(h);
#else
    errno = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return R::failure(last_error_message());
    f->handle_ = fd;
    // A folder opens for reading on POSIX; reading it fails later, as it should, with EISDIR.
#endif
    f->buffer_.resize(std::max<std::size_t>(buffer_size, 1));
    return f;
}

InputFile::~InputFile() {
#ifdef _WIN32
    CloseHandle(as_handle(handle_));
#else
    ::close(static_cast<int>(handle_));
#endif
}

Result<std::size_t> InputFile::read_some(std::uint64_t offset, char* out, std::size_t size) {
    size = std::min<std::size_t>(size, 1u << 30);
#ifdef _WIN32
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(as_handle(handle_), out, static_cast<DWORD>(size), &got, &at)) {
        if (GetLastError() == ERROR_HANDLE_EOF) return std::size_t{0};
        return Result<std::size_t>::failure(last_error_message());
    }
    return static_cast<std::size_t>(got);
#else
    while (true) {
        errno = 0;
        ssize_t n = ::pread(static_cast<int>(handle_), out, size, static_cast<off_t>(offset));
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return Result<std::size_t>::failure(last_error_message());
    }
#endif
}

Result<std::size_t> InputFile::read(char* out, std::size_t size) {
    if (size == 0) return std::size_t{0};
    if (buffer_pos_ == buffer_len_) {
        if (size >= buffer_.size()) {
            auto n = read_some(position_, out, size);
            if (n) position_ += *n;
            return n;
        }
        auto n = read_some(position_, buffer_.data(), buffer_.size());
        if (!n) return n;
        position_ += *n;
        buffer_pos_ = 0;
        buffer_len_ = *n;
        if (*n == 0) return std::size_t{0};
    }
    std::size_t take = std::min(size, buffer_len_ - buffer_pos_);
    std::memcpy(out, buffer_.data() + buffer_pos_, take);
    buffer_pos_ += take;
    return take;
}

Result<std::size_t> InputFile::read_at(std::uint64_t offset, char* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        auto n = read_some(offset + done, out + done, size - done);
        if (!n) return n;
        if (*n == 0) break;
        done += *n;
    }
    return done;
}

Result<std::uint64_t> InputFile::size() const {
#ifdef _WIN32
    LARGE_INTEGER s;
    if (!GetFileSizeEx(as_handle(handle_), &s)) return Result<std::uint64_t>::failure(last_error_message());
    return static_cast<std::uint64_t>(s.QuadPart);
#else
    struct stat st {};
    errno = 0;
    if (::fstat(static_cast<int>(handle_), &st) != 0)
        return Result<std::uint64_t>::failure(last_error_message());
    return static_cast<std::uint64_t>(st.st_size);
#endif
}

}  // namespace kavelo::platform
