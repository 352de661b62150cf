#include "platform/file_system.h"

#include <cerrno>

#ifdef __linux__
#include <fcntl.h>
#include <stdio.h>
#endif

#include "platform/files.h"

namespace kavelo::platform {

Result<std::uint64_t> free_space(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::space_info info = std::filesystem::space(path, ec);
    if (ec) return Result<std::uint64_t>::failure(error_message(ec));
    return static_cast<std::uint64_t>(info.available);
}

std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(__linux__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS) return std::error_code(errno, std::generic_category());
#endif
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec)))
        return std::make_error_code(std::errc::file_exists);
    std::filesystem::rename(from, to, ec);
    return ec;
}

std::error_code exchange_paths(const std::filesystem::path& a, const std::filesystem::path& b) {
#if defined(__linux__)
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return {};
    if (errno == EINVAL || errno == ENOSYS) return std::make_error_code(std::errc::not_supported);
    return std::error_code(errno, std::generic_category());
#else
    (void)a;
    (void)b;
    return std::make_error_code(std::errc::not_supported);
#endif
}

}  // namespace kavelo::platform
