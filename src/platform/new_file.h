#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace kavelo::platform {

// A file created afresh for writing. Whatever sits at the name first is removed, a symbolic
// link included (the link, never its target), and the file is then created exclusively
// without following a link, so a link planted at the name between the two steps makes the
// creation fail instead of redirecting the bytes. Errors are the system's message. One
// thread at a time.
class NewFile {
public:
    [[nodiscard]] static Result<NewFile> create(const std::filesystem::path& path);

    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();  // closes without syncing

    [[nodiscard]] Status write(std::string_view bytes);
    // Asks the system to begin writing what has been written so far to the disk, without
    // waiting; a later sync() then has less left to do. A no-op where unsupported.
    void start_write_back();
    // Flushes the bytes to stable storage.
    [[nodiscard]] Status sync();
    [[nodiscard]] Status close();

private:
    NewFile() = default;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    std::uint64_t written_ = 0;
    std::uint64_t write_back_from_ = 0;
};

// Creates `path` afresh as NewFile does, writes `bytes` and syncs them.
[[nodiscard]] Status write_new_file_synced(const std::filesystem::path& path, std::string_view bytes);

// Creates `to` afresh as NewFile does with the content of `from`, synced.
[[nodiscard]] Status copy_to_new_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Writes `bytes` to `path` through `path` + ".tmp" created afresh: write, sync, rename,
// folder sync. On failure the temporary file is removed and `path` is as it was.
[[nodiscard]] Status write_new_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// Renames `from` over `to` (a link at `to` is replaced, never followed) without syncing the
// folder; the caller syncs it once after its last rename.
[[nodiscard]] Status rename_over(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace kavelo::platform
