#include "platform/output_file.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/files.h"

namespace kavelo::platform {
namespace {

#ifdef _WIN32
HANDLE as_handle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
#endif

}  // namespace

Result<std::unique_ptr<OutputFile>> OutputFile::create_new(const std::filesystem::path& path,
                                                           std::size_t buffer_size) {
    Options options;
    options.buffer_size = std::max<std::size_t>(buffer_size, 1);
    return create_new(path, options);
}

Result<std::unique_ptr<OutputFile>> OutputFile::create_new(const std::filesystem::path& path,
                                                           const Options& options) {
    using R = Result<std::unique_ptr<OutputFile>>;
    std::unique_ptr<OutputFile> f(new OutputFile());
#ifdef _WIN32
    if (options.replace) DeleteFileW(path.c_str());  // a link is deleted itself, not its target
    // CREATE_NEW fails on any existing name, a link included, so nothing is followed.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return R::failure(last_error_message());
    f->handle_ = reinterpret_cast<std::intptr_t>(h);
#else
    // Whatever stays at the name makes the exclusive creation fail; the reason it could not be
    // removed (a folder, say) is then the better message.
    const int unlink_error = !options.replace || ::unlink(path.c_str()) == 0 ? 0 : errno;
    const mode_t mode = options.access == Access::program ? 0700
                        : options.access == Access::owner ? 0600
                                                          : 0644;
    errno = 0;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        if (errno == EEXIST && unlink_error != 0 && unlink_error != ENOENT) errno = unlink_error;
        return R::failure(last_error_message());
    }
    f->handle_ = fd;
#endif
    f->open_ = true;
    f->capacity_ = options.buffer_size;
    f->buffer_.reserve(f->capacity_);
    return f;
}

OutputFile::~OutputFile() {
    if (!open_) return;
#ifdef _WIN32
    CloseHandle(as_handle(handle_));
#else
    ::close(static_cast<int>(handle_));
#endif
}

std::string OutputFile::error_text() const {
    if (!error_.empty()) return error_;
    return error_message(std::error_code(EIO, std::generic_category()));
}

Status OutputFile::fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return Status::failure(error_);
}

Status OutputFile::write_through(const char* data, std::size_t size) {
    while (size > 0) {
#ifdef _WIN32
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(as_handle(handle_), data, chunk, &written, nullptr)) return fail(last_error_message());
        std::size_t n = written;
#else
        errno = 0;
        ssize_t r = ::write(static_cast<int>(handle_), data, std::min<std::size_t>(size, 1u << 30));
        if (r < 0) {
            if (errno == EINTR) continue;
            return fail(last_error_message());
        }
        std::size_t n = static_cast<std::size_t>(r);
#endif
        if (n == 0) return fail(error_message(std::error_code(EIO, std::generic_category())));
        data += n;
        size -= n;
        file_position_ += n;
        written_end_ = std::max(written_end_, file_position_);
    }
    return {};
}

Status OutputFile::flush_buffer() {
    if (buffer_.empty()) return {};
    Status st = write_through(buffer_.data(), buffer_.size());
    buffer_.clear();
    return st;
}

Status OutputFile::write(std::string_view bytes) {
    if (failed() || !open_) return fail(error_text());
    if (buffer_.size() + bytes.size() <= capacity_) {
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        return {};
    }
    if (auto st = flush_buffer(); !st) return st;
    if (bytes.size() >= capacity_) return write_through(bytes.data(), bytes.size());
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return {};
}

Status OutputFile::seek(std::int64_t offset, Origin origin) {
    if (failed() || !open_) return fail(error_text());
    if (auto st = flush_buffer(); !st) return st;
#ifdef _WIN32
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER now;
    DWORD method = origin == Origin::START ? FILE_BEGIN : origin == Origin::CURRENT ? FILE_CURRENT : FILE_END;
    if (!SetFilePointerEx(as_handle(handle_), distance, &now, method)) return fail(last_error_message());
    file_position_ = static_cast<std::uint64_t>(now.QuadPart);
#else
    int whence = origin == Origin::START ? SEEK_SET : origin == Origin::CURRENT ? SEEK_CUR : SEEK_END;
    errno = 0;
    off_t now = ::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), whence);
    if (now < 0) return fail(last_error_message());
    file_position_ = static_cast<std::uint64_t>(now);
#endif
    return {};
}

void OutputFile::start_write_back() {
    if (failed() || !open_ || !flush_buffer()) return;
    if (written_end_ <= write_back_from_) return;
    start_write_back(write_back_from_, written_end_ - write_back_from_);
    write_back_from_ = written_end_;
}

void OutputFile::start_write_back(std::uint64_t offset, std::uint64_t size) const {
#ifdef __linux__
    if (!open_ || size == 0) return;
    (void)::sync_file_range(static_cast<int>(handle_), static_cast<off64_t>(offset),
                            static_cast<off64_t>(size), SYNC_FILE_RANGE_WRITE);
#else
    (void)offset;
    (void)size;
#endif
}

Status OutputFile::sync() {
    if (failed() || !open_) return fail(error_text());
    if (auto st = flush_buffer(); !st) return st;
#ifdef _WIN32
    if (!FlushFileBuffers(as_handle(handle_))) return fail(last_error_message());
#else
    errno = 0;
    if (::fsync(static_cast<int>(handle_)) != 0) return fail(last_error_message());
#endif
    return {};
}

Status OutputFile::close() {
    if (!open_) return {};
    return finish(false);
}

Status OutputFile::finish(bool sync) {
    if (!open_) return fail(error_text());
    Status st = failed() ? Status::failure(error_) : flush_buffer();
#ifdef _WIN32
    if (st && sync && !FlushFileBuffers(as_handle(handle_))) st = fail(last_error_message());
    if (!CloseHandle(as_handle(handle_)) && st) st = fail(last_error_message());
#else
    errno = 0;
    if (st && sync && ::fsync(static_cast<int>(handle_)) != 0) st = fail(last_error_message());
    errno = 0;
    if (::close(static_cast<int>(handle_)) != 0 && st && errno != EINTR) st = fail(last_error_message());
#endif
    open_ = false;
    return st;
}

}  // namespace kavelo::platform
