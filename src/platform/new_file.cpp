#include "platform/new_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/input_file.h"
#include "platform/output_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#endif

namespace kavelo::platform {
namespace {

#ifdef _WIN32
Status last_error_failure() { return Status::failure(last_error_message()); }
#else
Status errno_failure(int err) {
    return Status::failure(error_message(std::error_code(err, std::generic_category())));
}
#endif

OutputFile::Options replacing_unbuffered() {
    OutputFile::Options options;
    options.buffer_size = 0;
    options.replace = true;
    return options;
}

}  // namespace

Status write_new_file_synced(const std::filesystem::path& path, std::string_view bytes) {
    auto file = OutputFile::create_new(path, replacing_unbuffered());
    if (!file) return Status::failure(file.error());
    if (auto st = (*file)->write(bytes); !st) return st;
    if (auto st = (*file)->sync(); !st) return st;
    return (*file)->close();
}

Status copy_to_new_file(const std::filesystem::path& from, const std::filesystem::path& to,
                        CopyStep* failed_step) {
    constexpr std::size_t CHUNK = 1 << 20;
    auto failed = [&](CopyStep step, std::string text) {
        if (failed_step) *failed_step = step;
        return Status::failure(std::move(text));
    };
    auto in = InputFile::open(from, 1);
    if (!in) return failed(CopyStep::READ, in.error());
    auto file = OutputFile::create_new(to, replacing_unbuffered());
    if (!file) return failed(CopyStep::WRITE, file.error());
    Status st;
    CopyStep step = CopyStep::WRITE;
    std::vector<char> chunk(CHUNK);
    for (;;) {
        auto n = (*in)->read(chunk.data(), chunk.size());
        if (!n) {
            st = Status::failure(n.error());
            step = CopyStep::READ;
            break;
        }
        if (*n == 0) break;
        st = (*file)->write(std::string_view(chunk.data(), *n));
        if (!st) break;
        (*file)->start_write_back();
    }
    if (st) st = (*file)->finish(true);
    if (st) return {};
    (void)(*file)->close();
    std::error_code ignored;
    std::filesystem::remove(to, ignored);
    return failed(step, st.error());
}

Status rename_over(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return last_error_failure();
#else
    if (std::rename(from.c_str(), to.c_str()) != 0) return errno_failure(errno);
#endif
    return {};
}

Status rename_over_freeing_later(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
    return rename_over(from, to);
#else
    // A descriptor of the file keeps it alive past the rename; closing it frees the file.
    // O_PATH opens nothing for reading, so a FIFO or a device at the name is harmless.
    int held = ::open(to.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st_held {};
    if (held >= 0 && (::fstat(held, &st_held) != 0 || !S_ISREG(st_held.st_mode) || st_held.st_nlink != 1)) {
        ::close(held);  // nothing the rename would free
        held = -1;
    }
    Status st = rename_over(from, to);
    if (held < 0) return st;
    if (!st) {
        ::close(held);
        return st;
    }
    try {
        std::thread([held] {
            (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
            ::close(held);
        }).detach();
    } catch (const std::system_error&) {
        ::close(held);  // no thread to spare: free it here
    }
    return st;
#endif
}

Status write_new_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    auto tmp = path;
    tmp += ".tmp";
    Status st = write_new_file_synced(tmp, bytes);
    if (st) st = replace_file(tmp, path);
    if (!st) {
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
    }
    return st;
}

}  // namespace kavelo::platform
