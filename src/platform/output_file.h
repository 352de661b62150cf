#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace kavelo::platform {

// A new file written through a buffer of its own. It is created exclusively and never
// through a symbolic link at its name, so it can neither truncate nor replace anything that
// was already there. Errors are the system's own messages; after the first failure every
// later operation fails with the same text.
class OutputFile {
public:
    enum class Origin { START, CURRENT, END };

    static Result<std::unique_ptr<OutputFile>> create_new(const std::filesystem::path& path,
                                                          std::size_t buffer_size = 8192);
    // Closes without flushing what is still buffered; the file stays as far as it was written.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    Status write(std::string_view bytes);
    // Offset of the next byte written, buffered bytes included.
    std::uint64_t position() const { return file_position_ + buffer_.size(); }
    // Writes out the buffer and moves the write position.
    Status seek(std::int64_t offset, Origin origin);
    // Writes out the buffer, with `sync` forces the file to stable storage, and closes it.
    Status finish(bool sync);

    bool failed() const { return !error_.empty(); }
    // The first failure's text (the system's "input/output error" when there was none).
    std::string error_text() const;

private:
    OutputFile() = default;
    Status flush_buffer();
    Status write_through(const char* data, std::size_t size);
    Status fail(std::string text);

    std::intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
    bool open_ = false;
    std::vector<char> buffer_;
    std::size_t capacity_ = 0;
    std::uint64_t file_position_ = 0;
    std::string error_;
};

}  // namespace kavelo::platform
