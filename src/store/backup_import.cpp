// Backup restore: a reader stages the backup's attachments (backup_zip_reader.cpp,
// backup_json_reader.cpp), plan_import decides the new store (backup_plan.cpp), and the swap
// puts the attachments in place and saves (backup_swap.cpp).
#include "store/backup_import.h"

#include <system_error>
#include <utility>

#include "platform/files.h"
#include "platform/paths.h"
#include "store/backup_export.h"
#include "store/backup_io.h"
#include "store/backup_plan.h"
#include "store/backup_readers.h"
#include "store/backup_swap.h"
#include "store/json_text.h"

namespace kavelo::store {
namespace {

namespace fs = std::filesystem;
using model::Data;

bool is_zip_path(const fs::path& path) {
    std::string ext = platform::path_to_utf8(path.extension());
    if (ext.size() != 4) return false;
    for (std::size_t i = 1; i < 4; ++i) {
        char c = ext[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != "zip"[i - 1]) return false;
    }
    return true;
}

}  // namespace

Result<ImportedBackup> read_backup_file(const fs::path& backup, const fs::path& staging,
                                        const BackupProgressFn& progress) {
    return is_zip_path(backup) ? read_zip_backup(backup, staging, progress)
                               : read_json_backup(backup, staging, progress);
}

Result<ImportSummary> combine_imported(StoreLocation& location, Data& data, ImportedBackup backup,
                                       ImportMode mode, const fs::path& staging) {
    auto plan = plan_import(data, std::move(backup), mode);
    if (!plan) return Result<ImportSummary>::failure(plan.error());
    const Status placed = mode == ImportMode::MERGE
                              ? merge_attachments_and_save(location, plan->next, plan->moves)
                              : replace_attachments_and_save(location, plan->next, staging);
    if (!placed) return Result<ImportSummary>::failure(placed.error());
    data = std::move(plan->next);
    return plan->summary;
}

Result<ImportSummary> import_backup(StoreLocation& location, Data& data, const fs::path& backup,
                                    ImportMode mode, const fs::path& staging,
                                    const BackupProgressFn& progress) {
    try {
        auto imported = read_backup_file(backup, staging, progress);
        if (!imported) return Result<ImportSummary>::failure(imported.error());
        if (platform::can_sync_file_system() && !platform::sync_file_system(staging))
            return Result<ImportSummary>::failure(std::string(STAGED_NOT_FLUSHED_ERROR));
        return combine_imported(location, data, std::move(*imported), mode, staging);
    } catch (const std::exception& e) {
        return Result<ImportSummary>::failure(backup_exception_text(e));
    }
}

std::string data_file_sha256(const Data& data) {
    const DataJsonSlices slices(data);
    Sha256 sha;
    std::string buffer;
    for (std::size_t i = 0; i < slices.count(); ++i) {
        const std::size_t used = slices.write(i, buffer);
        sha.update(std::string_view(buffer.data(), used));
    }
    return sha.hex_final();
}

Result<ImportSummary> run_backup_import(BackupJob& job, const BackupProgressFn& progress) {
    try {
        auto staging = create_staging_folder(job.data_dir);
        if (!staging) return Result<ImportSummary>::failure(staging.error());
        StoreLocation location{job.data_dir, job.data_file_ok};
        auto result = import_backup(location, job.data, job.path, import_mode_from_choice(job.choice),
                                    *staging, progress);
        job.data_file_ok = location.data_file_ok;
        std::error_code ignored;
        fs::remove_all(*staging, ignored);
        return result;
    } catch (const std::exception& e) {
        return Result<ImportSummary>::failure(backup_exception_text(e));
    }
}

}  // namespace kavelo::store
