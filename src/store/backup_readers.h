#pragma once

// The two readers of a restore (ZIP and JSON backups) and what they share: opening the backup,
// the free-space guard and progress. Internal to the store library.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/input_file.h"
#include "platform/result.h"
#include "store/backup_import.h"
#include "store/backup_job.h"

namespace kavelo::store {

// Reports restored attachments, when should_report_progress allows.
class RestoreProgress {
public:
    RestoreProgress(const BackupProgressFn& fn, std::size_t total) : fn_(fn), total_(total) {}
    void report(std::size_t done) {
        if (fn_ && should_report_progress(done, total_)) fn_(done, total_);
    }
    void set_total(std::size_t total) { total_ = total; }

private:
    const BackupProgressFn& fn_;
    std::size_t total_;
};

// Opens a backup that is a regular file (a link is followed) of at most `limit` bytes; a
// pipe, a device, a folder or a larger file is refused without being opened. The error is
// ready to show.
Result<std::unique_ptr<platform::InputFile>> open_backup_file(const std::filesystem::path& path,
                                                              std::uint64_t limit, std::size_t buffer_size);

// The room a restore asks for `bytes` of attachments: those bytes and a small part of them
// more. Refuses, with the text to show, when the file system of `folder` has less free.
std::uint64_t restore_space_needed(std::uint64_t bytes);
Status check_restore_space(const std::filesystem::path& folder, std::uint64_t bytes);

// "Sao lưu có quá nhiều văn bản (hơn N)." and the like for the lists of a backup.
std::string too_many_error(std::string_view what, std::size_t limit);

Result<ImportedBackup> read_zip_backup(const std::filesystem::path& path,
                                       const std::filesystem::path& staging,
                                       const BackupProgressFn& progress);
Result<ImportedBackup> read_json_backup(const std::filesystem::path& path,
                                        const std::filesystem::path& staging,
                                        const BackupProgressFn& progress);

}  // namespace kavelo::store
