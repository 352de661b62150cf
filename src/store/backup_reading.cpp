// What the two readers of a restore share: opening the backup and the free-space guard.
#include <atomic>
#include <system_error>

#include "platform/file_system.h"
#include "platform/files.h"
#include "store/backup_readers.h"

namespace kavelo::store {
namespace {

namespace fs = std::filesystem;

std::atomic<FreeSpaceProbe> free_space_probe{&platform::free_space};

constexpr std::uint64_t MIB = std::uint64_t{1} << 20;

// Whole megabytes, or with as many decimals (a comma before them) as `digits`, rounded up.
std::string megabytes(std::uint64_t bytes, int digits) {
    std::uint64_t scale = 1;
    for (int i = 0; i < digits; ++i) scale *= 10;
    // bytes * scale / MIB rounded up, without overflow for any file system's size.
    const std::uint64_t whole = bytes / MIB, rest = bytes % MIB;
    const std::uint64_t units = whole * scale + (rest * scale + MIB - 1) / MIB;
    std::string text = std::to_string(units / scale);
    if (digits > 0) {
        std::string fraction = std::to_string(units % scale);
        text += ',' + std::string(static_cast<std::size_t>(digits) - fraction.size(), '0') + fraction;
    }
    return text;
}

std::string no_space_error(std::uint64_t needed, std::uint64_t free) {
    // Both rounded up; where that would show the same figure twice, with decimals.
    int digits = 0;
    while (digits < 3 && megabytes(needed, digits) == megabytes(free, digits)) ++digits;
    std::string text(NO_SPACE_ERROR_PREFIX);
    text += megabytes(needed, digits);
    text += NO_SPACE_ERROR_MIDDLE;
    text += megabytes(free, digits);
    text += NO_SPACE_ERROR_SUFFIX;
    return text;
}

}  // namespace

namespace {
std::atomic<std::size_t> document_limit{BACKUP_DOCUMENT_LIMIT};
}  // namespace

std::size_t set_backup_document_limit(std::size_t limit) { return document_limit.exchange(limit); }

std::size_t backup_document_limit() { return document_limit.load(); }

FreeSpaceProbe set_free_space_probe(FreeSpaceProbe probe) {
    return free_space_probe.exchange(probe ? probe : &platform::free_space);
}

std::uint64_t restore_space_needed(std::uint64_t bytes) {
    if (bytes == 0) return 0;
    // The file system's own blocks and folder entries ask a little more than the bytes.
    return bytes + (bytes + RESTORE_SPACE_MARGIN_DIVISOR - 1) / RESTORE_SPACE_MARGIN_DIVISOR;
}

Status check_restore_space(const fs::path& folder, std::uint64_t bytes) {
    const std::uint64_t needed = restore_space_needed(bytes);
    if (needed == 0) return {};
    auto free = free_space_probe.load()(folder);
    if (!free || needed <= *free) return {};  // an unknown free space lets the writes decide
    return Status::failure(no_space_error(needed, *free));
}

std::string too_many_error(std::string_view what, std::size_t limit) {
    return std::string(TOO_MANY_ERROR_PREFIX) + std::string(what) + " (hơn " + std::to_string(limit) + ").";
}

Result<std::unique_ptr<platform::InputFile>> open_backup_file(const fs::path& path, std::uint64_t limit,
                                                              std::size_t buffer_size) {
    using R = Result<std::unique_ptr<platform::InputFile>>;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) return R::failure(std::string(CANNOT_READ_FILE_ERROR) + platform::error_message(ec));
    if (fs::is_directory(status))
        return R::failure(std::string(CANNOT_READ_FILE_ERROR) +
                          platform::error_message(std::make_error_code(std::errc::is_a_directory)));
    if (!fs::is_regular_file(status)) return R::failure(std::string(NOT_A_REGULAR_FILE_ERROR));
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return R::failure(std::string(CANNOT_READ_FILE_ERROR) + platform::error_message(ec));
    if (size > limit)
        return R::failure(std::string(BACKUP_TOO_LARGE_ERROR_PREFIX) + megabytes(limit, 0) + " MB).");
    auto file = platform::InputFile::open(path, buffer_size);
    if (!file) return R::failure(std::string(CANNOT_READ_FILE_ERROR) + file.error());
    return std::move(*file);
}

}  // namespace kavelo::store
