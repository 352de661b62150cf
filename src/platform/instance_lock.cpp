#include "platform/instance_lock.h"

#include <cerrno>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/files.h"

namespace kavelo::platform {

InstanceLock InstanceLock::take(const std::filesystem::path& folder) {
    InstanceLock lock;
    const std::filesystem::path path = folder / std::string(INSTANCE_LOCK_FILE);
#ifdef _WIN32
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        lock.error_ = last_error_message();
        return lock;
    }
    lock.handle_ = reinterpret_cast<std::intptr_t>(h);
    OVERLAPPED at{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD err = GetLastError();
        if (err == ERROR_LOCK_VIOLATION || err == ERROR_SHARING_VIOLATION || err == ERROR_IO_PENDING) {
            lock.state_ = State::BUSY;
            lock.error_ = INSTANCE_BUSY_TEXT;
        } else {
            lock.error_ = error_message(std::error_code(static_cast<int>(err), std::system_category()));
        }
        lock.release();
        return lock;
    }
#else
    errno = 0;
    // O_NONBLOCK: a FIFO planted at the name must not hold the start-up.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        lock.error_ = last_error_message();
        return lock;
    }
    lock.handle_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        lock.error_ = error_message(std::make_error_code(std::errc::invalid_argument));
        lock.release();
        return lock;
    }
    int locked = 0;
    do {
        errno = 0;
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        if (errno == EWOULDBLOCK) {
            lock.state_ = State::BUSY;
            lock.error_ = INSTANCE_BUSY_TEXT;
        } else {
            lock.error_ = last_error_message();
        }
        lock.release();
        return lock;
    }
#endif
    lock.state_ = State::HELD;
    return lock;
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)),
      state_(std::exchange(other.state_, State::FAILED)),
      error_(std::move(other.error_)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, -1);
        state_ = std::exchange(other.state_, State::FAILED);
        error_ = std::move(other.error_);
    }
    return *this;
}

InstanceLock::~InstanceLock() { release(); }

void InstanceLock::release() {
    if (handle_ == -1) return;
        // Closing the last handle releases the lock.
#ifdef _WIN32
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
#else
    ::close(static_cast<int>(handle_));
#endif
    handle_ = -1;
}

}  // namespace kavelo::platform
