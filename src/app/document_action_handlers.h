#pragma once

// The small actions on one document: opening its attachment, saving a copy of it, and the
// important star.

#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "app/main_window.h"
#include "model/records.h"

namespace kavelo::app {

inline constexpr const char* NO_ATTACHMENT_TOAST = "Văn bản này chưa có file đính kèm.";
inline constexpr const char* ATTACHMENT_MISSING_TOAST = "Không tìm thấy file đính kèm.";
inline constexpr const char* ATTACHMENT_OPEN_FAILED_TOAST = "Không mở được file đính kèm.";
inline constexpr const char* ATTACHMENT_COPIED_TOAST = "Đã lưu file đính kèm.";
inline constexpr const char* DEFAULT_COPY_BASE = "VanBan";

// The file name suggested for a saved copy of the document's attachment: type, number and
// date, with the characters that cannot stand in a file name dropped or turned into ".".
std::string suggested_copy_name(const model::Doc& doc);

// Whether the attachment at `path` is a plain file of a kind the attachment chooser offers
// (model::FILE_TYPES), and so may be handed to the system's default program.
bool openable_attachment(const std::filesystem::path& path);

// on_open_attachment, on_save_attachment_copy, on_toggle_starred.
void install_document_action_handlers(const SharedState& state, MainWindow& window);

}  // namespace kavelo::app
