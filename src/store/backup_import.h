#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "platform/result.h"
#include "store/backup_job.h"
#include "store/backup_values.h"
#include "store/data_file.h"

namespace kavelo::store {

enum class ImportMode {
    REPLACE,  // documents, trash, relations and attachments replaced; types and fields extended
    MERGE,    // the backup added; duplicates by number and symbol, then by id, skipped
};

// BackupJob::choice of a restore: true = MERGE, false = REPLACE.
constexpr ImportMode import_mode_from_choice(bool choice) {
    return choice ? ImportMode::MERGE : ImportMode::REPLACE;
}

// Counts of a successful restore.
struct ImportSummary {
    std::size_t imported = 0;            // active documents taken in
    std::size_t skipped = 0;             // active documents skipped as duplicates (0 when replacing)
    std::size_t trash_imported = 0;      // trashed documents taken in
    std::size_t files_not_restored = 0;  // kept documents whose attachment could not be restored
};

struct ImportedDoc {
    model::Doc doc;
    std::optional<StagedAttachment> attachment;
    // The backup carries an attachment for the document that could not be staged (a missing
    // entry, a wrong digest, a full disk): the document is restored without it.
    bool attachment_lost = false;
};

// What a backup holds, its attachments already staged.
struct ImportedBackup {
    std::vector<ImportedDoc> documents;
    std::vector<ImportedDoc> trash;
    std::vector<model::Relation> relations;
    std::vector<std::string> types;
    std::vector<std::string> fields;
};

inline constexpr std::string_view STAGING_PREFIX = "files.staging-";
inline constexpr std::string_view OLD_FILES_PREFIX = "files.old-";
// A replacing restore's journal: the set-aside folder's name plus this, holding the run's
// token (the 16 hex digits of its folders' names), a space and the SHA-256 (64 lower-case hex
// digits) of the data file the restore is about to save.
inline constexpr std::string_view RESTORE_JOURNAL_SUFFIX = ".restore";

// Vietnamese texts of a file that is not a usable backup.
inline constexpr std::string_view CANNOT_READ_FILE_ERROR = "Không đọc được file: ";
inline constexpr std::string_view NO_DOCUMENT_LIST_ERROR = "Không tìm thấy danh sách văn bản hợp lệ.";
inline constexpr std::string_view NO_VALID_DOCUMENT_ERROR = "File sao lưu không có văn bản hợp lệ.";
inline constexpr std::string_view STAGED_NOT_FLUSHED_ERROR =
    "Không ghi được các file đính kèm đã khôi phục xuống ổ đĩa.";
inline constexpr std::string_view MISSING_MANIFEST_ERROR = "Không thấy manifest.json";
inline constexpr std::string_view NOT_KAVELO_ERROR = "Không đúng định dạng Kavelo.";
// "Không đủ chỗ trống trên ổ đĩa để khôi phục sao lưu: cần " needed " MB, còn trống " free " MB."
inline constexpr std::string_view NO_SPACE_ERROR_PREFIX =
    "Không đủ chỗ trống trên ổ đĩa để khôi phục sao lưu: cần ";
inline constexpr std::string_view NO_SPACE_ERROR_MIDDLE = " MB, còn trống ";
inline constexpr std::string_view NO_SPACE_ERROR_SUFFIX = " MB.";

// "File sao lưu có quá nhiều " what " (hơn " limit ")."
inline constexpr std::string_view TOO_MANY_ERROR_PREFIX = "File sao lưu có quá nhiều ";
inline constexpr std::string_view TOO_MANY_DOCUMENTS = "văn bản";
inline constexpr std::string_view TOO_MANY_FILES = "file đính kèm";
inline constexpr std::string_view TOO_MANY_CATEGORIES = "loại văn bản hoặc trường";
inline constexpr std::string_view NOT_A_REGULAR_FILE_ERROR =
    "Không đọc được file: đây không phải là một file thông thường.";
// "File sao lưu quá lớn (hơn " limit " MB)."
inline constexpr std::string_view BACKUP_TOO_LARGE_ERROR_PREFIX = "File sao lưu quá lớn (hơn ";

// What a restore reads at most. A backup with more documents (active and trashed together),
// a manifest listing more files, or more types or fields than these is refused before any
// attachment is staged; so is a larger backup file. The document limit is the size of store
// the program is built for: a backup that the program itself wrote always restores.
inline constexpr std::size_t BACKUP_DOCUMENT_LIMIT = 1'000'000;
inline constexpr std::size_t BACKUP_CATEGORY_LIMIT = 20'000;
inline constexpr std::uint64_t JSON_BACKUP_SIZE_LIMIT = std::uint64_t{4} << 30;
inline constexpr std::uint64_t ZIP_BACKUP_SIZE_LIMIT = std::uint64_t{1} << 40;

// The free space a restore asks for beyond its attachments' bytes (a shared entry counted
// once): one part in this many of them, rounded up.
inline constexpr std::uint64_t RESTORE_SPACE_MARGIN_DIVISOR = 32;

// How a restore learns the free space of the data folder's file system before it stages
// anything; platform::free_space unless replaced. Gives the previous probe (tests put their
// own in place and back).
using FreeSpaceProbe = Result<std::uint64_t> (*)(const std::filesystem::path&);
FreeSpaceProbe set_free_space_probe(FreeSpaceProbe probe);

// The document limit in force: BACKUP_DOCUMENT_LIMIT unless replaced. Gives the previous one
// (tests put a small one in place and back, so that a list past it stays small).
std::size_t set_backup_document_limit(std::size_t limit);
std::size_t backup_document_limit();

// The SHA-256 (64 lower-case hex digits) of the exact text save_data writes for `data`.
std::string data_file_sha256(const model::Data& data);

// Makes a data folder whose last restore was cut short consistent again, before it is
// loaded and before any restore can start: leftover staging folders are removed; a
// set-aside folder with a journal whose run's mark the attachments folder carries is either
// dropped (data.json is the one the journal names: the restore was saved) or put back in
// place of the new attachments (it was not); a journal of another run decides nothing and
// goes; and when the attachments folder is missing while a previous one still waits under
// "files.old-", it is put back. Links are removed or left, never followed. Start-up.
void recover_interrupted_restore(const std::filesystem::path& data_dir);

// Reads a ZIP backup (extension "zip" in any case) or a JSON backup and stages its
// attachments in `staging` (an existing empty folder). The error is ready to show.
Result<ImportedBackup> read_backup_file(const std::filesystem::path& backup,
                                        const std::filesystem::path& staging,
                                        const BackupProgressFn& progress);

// The document with the staged attachment's name and type (hasFile set), or without any.
model::Doc apply_staged_attachment(model::Doc doc, const std::optional<StagedAttachment>& attachment);

// Builds the new store from `data` and the backup, puts the staged attachments in place and
// saves the data file. On success `data` becomes the new store; on failure `data`, data.json
// and the attachments folder are as they were.
Result<ImportSummary> combine_imported(StoreLocation& location, model::Data& data, ImportedBackup backup,
                                       ImportMode mode, const std::filesystem::path& staging);

// read_backup_file then combine_imported. No exception escapes. Worker thread.
Result<ImportSummary> import_backup(StoreLocation& location, model::Data& data,
                                    const std::filesystem::path& backup, ImportMode mode,
                                    const std::filesystem::path& staging, const BackupProgressFn& progress);

// Creates a new staging folder data_dir / ("files.staging-" + 16 hex digits); an existing
// folder is never reused. The error is the system's text.
Result<std::filesystem::path> create_staging_folder(const std::filesystem::path& data_dir);

// The whole restore of a worker: a fresh staging folder, import_backup with the job's store
// and mode, then removal of that staging folder whatever the outcome. job.data and
// job.data_file_ok are updated as import_backup leaves them.
Result<ImportSummary> run_backup_import(BackupJob& job, const BackupProgressFn& progress);

}  // namespace kavelo::store
