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

std::string too_large_text(std::uint64_t max_bytes) {
    const std::uint64_t mb = (max_bytes + (1u << 20) - 1) >> 20;
    return std::string(FILE_TOO_LARGE_PREFIX) + std::to_string(mb) + " MB)";
}

}  // namespace

Result<std::unique_ptr<InputFile>> InputFile::open(const std::filesystem::path& path,
                                                   std::size_t buffer_size) {
    using R = Result<std::unique_ptr<InputFile>>;
    std::unique_ptr<InputFile> f(new InputFile());
#ifdef _WIN32
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // A folder cannot be opened this way; it is told as what it is.
        const DWORD err = GetLastError();
        std::error_code is_folder_ec;
        if (err == ERROR_ACCESS_DENIED && std::filesystem::is_directory(path, is_folder_ec))
            return R::failure(error_message(std::make_error_code(std::errc::is_a_directory)));
        return R::failure(error_message(std::error_code(static_cast<int>(err), std::system_category())));
    }
    f->handle_ = reinterpret_cast<std::intptr_t>(h);  // closed by the destructor from here on
    if (GetFileType(h) != FILE_TYPE_DISK) return R::failure(NOT_REGULAR_FILE_TEXT);
#else
    errno = 0;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return R::failure(last_error_message());
    f->handle_ = fd;
    struct stat st {};
    errno = 0;
    if (::fstat(fd, &st) != 0) return R::failure(last_error_message());
    if (S_ISDIR(st.st_mode))
        return R::failure(error_message(std::make_error_code(std::errc::is_a_directory)));
    if (!S_ISREG(st.st_mode)) return R::failure(NOT_REGULAR_FILE_TEXT);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
#endif
    f->buffer_.resize(std::max<std::size_t>(buffer_size, 1));
    return f;
}

Result<std::string> InputFile::read_whole(const std::filesystem::path& path, std::uint64_t max_bytes) {
    using R = Result<std::string>;
    auto file = open(path, 1);
    if (!file) return R::failure(file.error());
    auto size = (*file)->size();
    if (!size) return R::failure(size.error());
    if (*size > max_bytes) return R::failure(too_large_text(max_bytes));
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(*size));
    std::size_t done = 0;
    // One byte more than the limit tells a file that grew past it.
    const std::uint64_t cap = max_bytes == UINT64_MAX ? max_bytes : max_bytes + 1;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > max_bytes) return R::failure(too_large_text(max_bytes));
            // The size the file had is read: a small probe tells its end from growth, so that
            // a file read whole never takes twice its size in memory.
            char probe[4096];
            auto n = (*file)->read_some(done, probe, sizeof probe);
            if (!n) return R::failure(n.error());
            if (*n == 0) break;
            const std::uint64_t room = std::max<std::uint64_t>(bytes.size(), 1u << 16);
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size() + room, cap)));
            std::memcpy(bytes.data() + done, probe, *n);
            done += *n;
            continue;
        }
        auto n = (*file)->read_some(done, bytes.data() + done, bytes.size() - done);
        if (!n) return R::failure(n.error());
        if (*n == 0) break;
        done += *n;
    }
    bytes.resize(done);
    return bytes;
}

InputFile::~InputFile() {
    if (handle_ == -1) return;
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
