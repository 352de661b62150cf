#include "platform/private_files.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>  // first: the other Windows headers need its types

#include <sddl.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/files.h"
#include "platform/output_file.h"

namespace kavelo::platform {
namespace {

#ifndef _WIN32
std::string errno_text(int code) { return error_message(std::error_code(code, std::generic_category())); }
#endif

}  // namespace

Result<bool> create_private_folder(const std::filesystem::path& folder) {
#ifdef _WIN32
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;SY)",
                                                              SDDL_REVISION_1, &descriptor, nullptr)) {
        return Result<bool>::failure(last_error_message());
    }
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    BOOL made = CreateDirectoryW(folder.c_str(), &attributes);
    DWORD err = made ? 0 : GetLastError();
    LocalFree(descriptor);
    if (made) return true;
    if (err == ERROR_ALREADY_EXISTS) return false;
    return Result<bool>::failure(
        error_message(std::error_code(static_cast<int>(err), std::system_category())));
#else
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    if (errno == EEXIST) return false;
    return Result<bool>::failure(errno_text(errno));
#endif
}

Status ensure_private_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder.parent_path(), ec);
    auto made = create_private_folder(folder);
    if (!made) return Status::failure(made.error());
    if (*made) return {};
#ifdef _WIN32
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec)))
        return Status::failure(error_message(std::make_error_code(std::errc::not_a_directory)));
    return {};
#else
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return Status::failure(errno_text(errno));
    if (!S_ISDIR(st.st_mode)) return Status::failure(errno_text(ENOTDIR));
    if (st.st_uid != ::geteuid()) return Status::failure(errno_text(EACCES));
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return Status::failure(errno_text(errno));
    return {};
#endif
}

Status write_private_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    auto tmp = path;
    tmp += ".tmp";
    std::error_code ec;
    std::filesystem::remove(tmp, ec);  // a leftover of an interrupted run; a link goes, not its target
    OutputFile::Options options;
    options.buffer_size = 0;
    options.access = OutputFile::Access::owner;
    auto file = OutputFile::create_new(tmp, options);
    if (!file) return Status::failure(file.error());
    Status st = (*file)->write(bytes);
    if (st) st = (*file)->sync();
    if (Status closed = (*file)->close(); st && !closed) st = closed;
    if (st) st = replace_file(tmp, path);
    if (!st) std::filesystem::remove(tmp, ec);
    return st;
}

}  // namespace kavelo::platform
