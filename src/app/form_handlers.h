#pragma once

// The document form's life apart from saving: opening it empty or filled from a document,
// choosing or removing its attachment, and closing it without saving.

#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/main_window.h"

namespace kavelo::app {

inline constexpr const char* ATTACHMENT_FILTER_NAME = "Tài liệu";
inline constexpr const char* IMAGE_FILTER_NAME = "Ảnh quét";
inline constexpr const char* NEW_FILE_PREFIX = "File mới: ";
// Shown for a chosen file whose name is not valid Unicode.
inline constexpr const char* UNNAMED_FILE = "file";
// The question before a form with changes is closed without saving.
inline constexpr const char* DISCARD_FORM_TITLE = "Bỏ các thay đổi chưa lưu?";
inline constexpr const char* DISCARD_FORM_MESSAGE =
    "Những gì bạn đã nhập hoặc đổi trong biểu mẫu này sẽ không được lưu.";
inline constexpr const char* DISCARD_FORM_BUTTON = "Bỏ thay đổi";

// Opens the form for a new document (no id) or for the active document with `id`; an id no
// active document has leaves the form closed. Refused while a backup runs.
void open_document_form(AppState& state, MainWindow& window, const std::optional<std::string>& id);

// on_new_document, on_edit_document, on_pick_attachment, on_remove_attachment,
// on_close_document_form.
void install_form_handlers(const SharedState& state, MainWindow& window);

}  // namespace kavelo::app
