#pragma once

// Moving documents to the trash, restoring them and removing them for good.

#include <string>

#include "app/app_state.h"
#include "app/main_window.h"

namespace kavelo::app {

inline constexpr const char* MOVED_TO_TRASH_TOAST = "Đã chuyển vào Thùng rác.";
inline constexpr const char* PURGED_TOAST = "Đã xóa vĩnh viễn.";
inline constexpr const char* TRASH_EMPTIED_TOAST = "Đã dọn sạch Thùng rác.";
inline constexpr const char* RESTORED_TOAST = "Đã khôi phục văn bản.";

// Moves the trashed document with `id` back to the front of the active list. Without `force`
// it stops at a duplicate number and symbol and asks first.
void restore_from_trash(AppState& state, MainWindow& window, const std::string& id, bool force);

// on_delete_document, on_purge_document, on_empty_trash, on_restore_document.
void install_trash_handlers(const SharedState& state, MainWindow& window);

}  // namespace kavelo::app
