#pragma once

#include <cstddef>
#include <string_view>

#include "platform/result.h"
#include "store/backup_job.h"

namespace kavelo::store {

inline constexpr std::size_t BACKUP_COPY_CHUNK = 65536;
inline constexpr std::size_t JSON_ATTACHMENT_CHUNK = 49152;  // multiple of 3: base64 pieces concatenate

inline constexpr std::string_view EXPORT_INTO_STORE_ERROR =
    "Không thể lưu file sao lưu đè lên dữ liệu của kho (data.json hoặc thư mục files). Hãy chọn nơi lưu "
    "khác.";

// Writes a ZIP (job.choice true) or JSON backup of job.data and the attachments of
// job.data_dir to job.path. The file is written beside the target under a temporary name and
// renamed over it only when complete, so a failure leaves the target as it was. Reports
// progress after each attachment and (total, total) after success. The error is the system's,
// the archive writer's or the JSON writer's own text. Never changes the store. Blocking; any
// thread.
Status write_backup(const BackupJob& job, const BackupProgressFn& progress);

}  // namespace kavelo::store
