#pragma once

// Backup export and restore runs of the settings page. One job at a time: `backup_busy` is
// tested and set in one mutable borrow of the state, and while it is set the handlers that
// change the store refuse. The worker owns a deep copy of the store; progress and its one
// outcome come back through the hand-back, and a successful restore replaces the state's
// store whole on the UI thread.

#include <filesystem>

#include "app/app_state.h"
#include "app/main_window.h"

namespace kavelo::app {

inline constexpr const char* BACKUP_NAME_PREFIX = "Kavelo_Backup_";
inline constexpr const char* ZIP_FILTER_NAME = "ZIP";
inline constexpr const char* JSON_FILTER_NAME = "JSON";
inline constexpr const char* RESTORE_FILTER_NAME = "Sao lưu Kavelo";

inline constexpr const char* EXPORT_RUNNING_TEXT = "Đang xuất sao lưu...";
inline constexpr const char* IMPORT_RUNNING_TEXT = "Đang nhập sao lưu...";
inline constexpr const char* PROGRESS_PREFIX = "Đang xử lý sao lưu... ";
inline constexpr const char* PROGRESS_SUFFIX = " file đính kèm";
inline constexpr const char* PROGRESS_NO_FILES_TEXT = "Đang xử lý sao lưu...";

inline constexpr const char* EXPORTED_ZIP_TOAST = "Đã xuất sao lưu ZIP.";
inline constexpr const char* EXPORTED_JSON_TOAST = "Đã xuất sao lưu JSON.";
inline constexpr const char* EXPORT_ZIP_FAILED_TITLE = "Lỗi xuất ZIP";
inline constexpr const char* EXPORT_JSON_FAILED_TITLE = "Lỗi xuất JSON";
inline constexpr const char* IMPORT_FAILED_TITLE = "Lỗi nhập sao lưu";

inline constexpr const char* REPLACE_CONFIRM_TITLE = "Ghi đè toàn bộ kho?";
inline constexpr const char* REPLACE_CONFIRM_MESSAGE =
    "Thao tác này sẽ xóa toàn bộ dữ liệu và file đính kèm hiện tại để thay bằng file sao lưu.";
inline constexpr const char* REPLACE_CONFIRM_BUTTON = "Ghi đè";

// "Đã nhập " imported " văn bản (bỏ qua " skipped " trùng, " trash " trong thùng rác)."
inline constexpr const char* IMPORTED_TOAST_PREFIX = "Đã nhập ";
inline constexpr const char* IMPORTED_TOAST_SKIPPED = " văn bản (bỏ qua ";
inline constexpr const char* IMPORTED_TOAST_TRASH = " trùng, ";
inline constexpr const char* IMPORTED_TOAST_SUFFIX = " trong thùng rác).";
// Followed, only when some attachments could not be restored, by " " N " file đính kèm không
// khôi phục được."
inline constexpr const char* NOT_RESTORED_FILES_SUFFIX = " file đính kèm không khôi phục được.";

// Start an export (zip true: ZIP, false: JSON) or a restore (merge true: MERGE, false:
// REPLACE) of `path` on a worker. Silently do nothing while a job runs. UI thread, with no
// borrow of the state held.
void start_backup_export(const SharedState& state, MainWindow& window, const std::filesystem::path& path,
                         bool zip);
void start_backup_import(const SharedState& state, MainWindow& window, const std::filesystem::path& path,
                         bool merge);

}  // namespace kavelo::app
