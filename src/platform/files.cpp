#include "platform/files.h"

#include "platform/input_file.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kavelo::platform {
namespace {

[[maybe_unused]] Status errno_failure() {
    return Status::failure(error_message(std::error_code(errno, std::generic_category())));
}

// The failures users meet, in the program's words. The same meaning comes as an errno value
// on every system and, on Windows, also as a system error code.
enum class Meaning {
    NONE,
    DISK_FULL,
    ACCESS_DENIED,
    READ_ONLY,
    IN_USE,
    NAME_TOO_LONG,
    NOT_FOUND,
    IS_FOLDER,
    IO
};

struct MeaningText {
    Meaning meaning;
    const char* text;
};

constexpr MeaningText MEANING_TEXTS[] = {
    {Meaning::DISK_FULL, "Ổ đĩa đã đầy"},
    {Meaning::ACCESS_DENIED, "Không có quyền truy cập"},
    {Meaning::READ_ONLY, "Ổ đĩa chỉ cho phép đọc"},
    {Meaning::IN_USE, "File đang được chương trình khác sử dụng"},
    {Meaning::NAME_TOO_LONG, "Đường dẫn quá dài"},
    {Meaning::NOT_FOUND, "Không tìm thấy file hoặc thư mục"},
    {Meaning::IS_FOLDER, "Đây là thư mục, không phải file"},
    {Meaning::IO, "Lỗi đọc/ghi ổ đĩa"},
};

Meaning errno_meaning(int value) {
    switch (value) {
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return Meaning::DISK_FULL;
        case EACCES:
        case EPERM:
            return Meaning::ACCESS_DENIED;
        case EROFS:
            return Meaning::READ_ONLY;
        case EBUSY:
        case ETXTBSY:
            return Meaning::IN_USE;
        case ENAMETOOLONG:
            return Meaning::NAME_TOO_LONG;
        case ENOENT:
            return Meaning::NOT_FOUND;
        case EISDIR:
            return Meaning::IS_FOLDER;
        case EIO:
            return Meaning::IO;
        default:
            return Meaning::NONE;
    }
}

#ifdef _WIN32
Meaning windows_meaning(int value) {
    switch (static_cast<DWORD>(value)) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case 1295:  // ERROR_DISK_QUOTA_EXCEEDED, which mingw's headers lack
            return Meaning::DISK_FULL;
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD:
            return Meaning::ACCESS_DENIED;
        case ERROR_WRITE_PROTECT:
            return Meaning::READ_ONLY;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
            return Meaning::IN_USE;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return Meaning::NAME_TOO_LONG;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
            return Meaning::NOT_FOUND;
        case 336:  // ERROR_DIRECTORY_NOT_SUPPORTED, which mingw's headers lack
            return Meaning::IS_FOLDER;
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
            return Meaning::IO;
        default:
            return Meaning::NONE;
    }
}
#endif

Meaning meaning_of(const std::error_code& ec) {
#ifdef _WIN32
    if (ec.category() == std::system_category()) return windows_meaning(ec.value());
#endif
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return errno_meaning(ec.value());
    return Meaning::NONE;
}

// The system's text without the line break and full stop some systems end it with.
std::string own_text(const std::error_code& ec) {
    std::string text = ec.message();
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

}  // namespace

std::string error_message(const std::error_code& ec) {
    const Meaning meaning = meaning_of(ec);
    std::string own = own_text(ec);
    for (const MeaningText& row : MEANING_TEXTS) {
        if (row.meaning != meaning) continue;
        if (own.empty()) return row.text;
        return std::string(row.text) + " (" + own + ")";
    }
    return own;
}

std::string last_error_message() {
#ifdef _WIN32
    return error_message(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
#else
    return error_message(std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
#endif
}

Result<std::string> read_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    return InputFile::read_whole(path, max_bytes);
}

bool can_sync_file_system() {
#ifdef __linux__
    return true;
#else
    return false;
#endif
}

bool sync_file_system(const std::filesystem::path& path) {
#ifdef __linux__
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
#else
    (void)path;
    return false;
#endif
}

void sync_folder(const std::filesystem::path& folder) {
#ifndef _WIN32
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)folder;
#endif
}

Status replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Status::failure(error_message(std::error_code(GetLastError(), std::system_category())));
#else
    if (std::rename(from.c_str(), to.c_str()) != 0) return errno_failure();
    sync_folder(to.has_parent_path() ? to.parent_path() : std::filesystem::path("."));
#endif
    return {};
}

Status copy_file_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
    // The system's own copy: mingw's std::filesystem::copy_file takes two files for one
    // (its stat has no file identity there) and refuses to overwrite.
    if (!::CopyFileW(from.c_str(), to.c_str(), FALSE)) return Status::failure(last_error_message());
    return {};
#else
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return Status::failure(error_message(ec));
    return {};
#endif
}

}  // namespace kavelo::platform
