#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/result.h"

namespace kavelo::platform {

// Told when a path names a device, a pipe, a socket or anything else that is not a file
// with bytes on a disk.
inline constexpr const char* NOT_REGULAR_FILE_TEXT =
    "Không phải file thông thường (thiết bị, đường ống hoặc socket)";
// Told, followed by the limit in MB and ")", when a file is larger than its reader takes.
inline constexpr const char* FILE_TOO_LARGE_PREFIX = "File quá lớn (giới hạn ";

// An existing regular file opened for reading, sequentially through a buffer of its own or at
// any offset. Anything else is refused at once and without blocking: a folder with the
// system's "is a folder" message, a FIFO, device or socket with NOT_REGULAR_FILE_TEXT. A link
// is followed to what it names, which must be a regular file too. Errors are
// error_message's texts.
class InputFile {
public:
    static Result<std::unique_ptr<InputFile>> open(const std::filesystem::path& path,
                                                   std::size_t buffer_size = 8192);

    // The whole content of a regular file of at most `max_bytes` (FILE_TOO_LARGE_PREFIX
    // otherwise, also when it grows past the limit while it is read); memory use stays
    // within the limit whatever the file claims.
    static Result<std::string> read_whole(const std::filesystem::path& path, std::uint64_t max_bytes);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Up to `size` bytes from the current position; 0 at the end.
    Result<std::size_t> read(char* out, std::size_t size);
    // Up to `size` bytes at `offset`, leaving the sequential position alone; fewer only at the end.
    Result<std::size_t> read_at(std::uint64_t offset, char* out, std::size_t size);
    // The file's size now.
    Result<std::uint64_t> size() const;

private:
    InputFile() = default;
    Result<std::size_t> read_some(std::uint64_t offset, char* out, std::size_t size);

    std::intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
    std::vector<char> buffer_;
    std::size_t buffer_pos_ = 0;
    std::size_t buffer_len_ = 0;
    std::uint64_t position_ = 0;  // offset of the end of what has been taken into the buffer
};

}  // namespace kavelo::platform
