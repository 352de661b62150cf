#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kavelo::platform {

// The lock file every program that opens a data folder locks first.
inline constexpr std::string_view INSTANCE_LOCK_FILE = "kavelo.lock";
// Told to the user when another process holds the data folder's lock.
inline constexpr const char* INSTANCE_BUSY_TEXT = "Kavelo đang mở với thư mục dữ liệu này.";

// An exclusive lock of the system's kernel (flock on POSIX, LockFileEx on Windows) on the
// lock file of a folder, held until the object goes away or the process ends, however it
// ends. The file's mere existence means nothing: a file left by a killed process is simply
// locked again. The lock file is never written, so nothing in it can be damaged.
class InstanceLock {
public:
    enum class State { HELD, BUSY, FAILED };

    // Creates the lock file in `folder` (which must exist) when it is missing, without
    // following a link at its name, and tries once to lock it, without waiting.
    static InstanceLock take(const std::filesystem::path& folder);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    State state() const { return state_; }
    bool held() const { return state_ == State::HELD; }
    // BUSY: INSTANCE_BUSY_TEXT; FAILED: the system's message; HELD: empty.
    const std::string& error() const { return error_; }

private:
    InstanceLock() = default;
    void release();

    std::intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
    State state_ = State::FAILED;
    std::string error_;
};

}  // namespace kavelo::platform
