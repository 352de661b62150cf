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
// later operation fails with the same text. One thread at a time.
class OutputFile {
public:
    enum class Origin { START, CURRENT, END };

    // Who may use the file: `shared` is readable by others (0644 before the umask), `owner`
    // is for the user alone (0600), `program` is the user's alone and executable (0700).
    // On Windows the folder's ACL decides.
    enum class Access { shared, owner, program };

    struct Options {
        // 0: every write goes straight to the system.
        std::size_t buffer_size = 8192;
        // Removes whatever sits at the name first, a symbolic link included (the link, never
        // its target). A link planted between the two steps still makes the creation fail.
        bool replace = false;
        Access access = Access::shared;
    };

    static Result<std::unique_ptr<OutputFile>> create_new(const std::filesystem::path& path,
                                                          std::size_t buffer_size = 8192);
    static Result<std::unique_ptr<OutputFile>> create_new(const std::filesystem::path& path,
                                                          const Options& options);
    // Closes without flushing what is still buffered; the file stays as far as it was written.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    Status write(std::string_view bytes);
    // Offset of the next byte written, buffered bytes included.
    std::uint64_t position() const { return file_position_ + buffer_.size(); }
    // Writes out the buffer and moves the write position.
    Status seek(std::int64_t offset, Origin origin);
    // Writes out the buffer and asks the system to begin writing what it holds to the disk,
    // without waiting, so that a later sync() has less left to do. Only Linux starts the
    // write-back; a failure shows in the next operation.
    void start_write_back();
    // The same for `size` bytes from `offset` on, already written to the system. It only
    // asks the system, so it may be called from another thread while write() runs, but
    // never beside finish() or close(). Nothing happens outside Linux.
    void start_write_back(std::uint64_t offset, std::uint64_t size) const;
    // Writes out the buffer and forces the file to stable storage.
    Status sync();
    // Writes out the buffer and closes the file; does nothing once the file is closed.
    Status close();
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
    std::uint64_t written_end_ = 0;      // past the last byte written to the system
    std::uint64_t write_back_from_ = 0;  // where the next write-back starts
    std::string error_;
};

}  // namespace kavelo::platform
