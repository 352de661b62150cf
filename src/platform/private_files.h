#pragma once

#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace kavelo::platform {

// Creates `folder` (its parent must exist) for the user alone: mode 0700, or on Windows a
// protected ACL giving full access to the folder's owner and the system only, inherited by
// what is made inside. true: made now; false: something of that name already exists.
// The error is the system's text.
Result<bool> create_private_folder(const std::filesystem::path& folder);

// A file created afresh, never an existing file or a link, readable and writable by the
// user alone (on Windows through the folder's ACL), written in order, then closed.
class ExclusiveFile {
public:
    enum class Kind { data, program };

    // Fails, with the system's text, when `path` already exists. A `program` is made
    // executable by its owner, to be started directly.
    static Result<ExclusiveFile> create(const std::filesystem::path& path, Kind kind = Kind::data);

    ExclusiveFile(ExclusiveFile&& other) noexcept;
    ExclusiveFile& operator=(ExclusiveFile&&) = delete;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    ~ExclusiveFile();  // closes, ignoring errors

    Status write(std::string_view bytes);
    // Flushes what was written to stable storage.
    Status sync();
    // Closes the file; later calls do nothing.
    Status close();

private:
    ExclusiveFile() = default;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// Writes `bytes` to `path` through `path` + ".tmp", which is created afresh for the user
// alone (a leftover of that name is removed first): write, sync, rename over `path`.
Status write_private_file_atomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kavelo::platform
