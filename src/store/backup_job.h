#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

#include "model/records.h"

namespace kavelo::store {

// What a backup worker receives, owned by it. The window handle stays with the caller, which
// wraps progress and outcome into its own messages.
struct BackupJob {
    std::filesystem::path data_dir;  // copy of the data folder
    bool data_file_ok = true;        // the restore's save sets it
    model::Data data;                // deep copy: what an export writes, what a restore merges into
    std::filesystem::path path;      // the backup file chosen in the dialog
    bool choice = true;              // export: true ZIP, false JSON; restore: true MERGE, false REPLACE
};

// Progress of a backup run in attachments: (done, total). Called on the worker thread, only
// when should_report_progress(done, total) holds.
using BackupProgressFn = std::function<void(std::size_t done, std::size_t total)>;

inline constexpr std::size_t PROGRESS_STEP = 10;

// True when done is a multiple of PROGRESS_STEP or has reached total.
constexpr bool should_report_progress(std::size_t done, std::size_t total) {
    return done >= total || done % PROGRESS_STEP == 0;
}

}  // namespace kavelo::store
