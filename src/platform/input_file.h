#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/result.h"

namespace kavelo::platform {

// An existing file opened for reading, sequentially through a buffer of its own or at any
// offset. Errors are the system's own messages.
class InputFile {
public:
    static Result<std::unique_ptr<InputFile>> open(const std::filesystem::path& path,
                                                   std::size_t buffer_size = 8192);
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
