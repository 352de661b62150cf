#pragma once

// The one step every data-changing handler ends with: write data.json at once and tell the
// user when that failed. The change stays in memory either way, so the next successful write
// stores it.

#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/main_window.h"

namespace kavelo::app {

inline constexpr const char* SAVE_FAILED_TITLE = "Không lưu được dữ liệu";
inline constexpr const char* SAVE_FAILED_PREFIX = "Không lưu được dữ liệu: ";

inline constexpr const char* BACKUP_BUSY_TITLE = "Đang sao lưu / khôi phục";
inline constexpr const char* BACKUP_BUSY_MESSAGE =
    "Ứng dụng đang xuất/nhập sao lưu. Hãy chờ xong rồi sửa dữ liệu.";

// Rebuilds the search text of the first document with `touched_id` (active list first, then
// the trash), writes the whole store and, on failure, shows the message dialog. True when the
// file was written. UI thread, with the state borrowed mutably.
bool save_data_and_report(AppState& state, MainWindow& window, const std::optional<std::string>& touched_id);

// True (after showing the refusal) while a backup export or import runs.
bool refuse_while_backup_runs(AppState& state, MainWindow& window);

}  // namespace kavelo::app
