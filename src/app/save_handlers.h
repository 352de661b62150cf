#pragma once

// Saving the document form: validation, the duplicate warning, the attachment copy, the
// record and the data file.

#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/main_window.h"
#include "model/records.h"

namespace kavelo::app {

inline constexpr const char* TITLE_MISSING_TEXT = "Vui lòng nhập tên văn bản / trích yếu.";
inline constexpr const char* DATE_INVALID_TEXT = "Ngày ban hành không hợp lệ. Hãy nhập dạng dd/mm/yyyy.";
// A date in the right form that no calendar has: the prefix, the date as dd/mm/yyyy, the suffix.
inline constexpr const char* DATE_NOT_REAL_PREFIX = "Ngày ";
inline constexpr const char* DATE_NOT_REAL_SUFFIX = " không có thật.";
inline constexpr const char* DUPLICATE_CODE_TITLE = "Trùng số / ký hiệu";
inline constexpr const char* SAVE_ANYWAY_BUTTON = "Vẫn lưu";
inline constexpr const char* FILE_READ_FAILED_PREFIX = "Không đọc được file: ";
inline constexpr const char* ATTACHMENT_STORE_FAILED_PREFIX = "Không lưu được file đính kèm: ";
inline constexpr const char* DOCUMENT_SAVED_TOAST = "Đã lưu văn bản.";

// The form's values as they are stored.
struct FormValues {
    std::string code;
    std::string title;
    std::string type;
    std::string field;
    std::string date;
    std::string issuer;
    std::string signer;
    std::string position;
    std::string note;
};

// A newly stored attachment: the name the user's file had and its MIME type.
struct StoredAttachment {
    std::string file_name;
    std::string mime;
};

// Copies the values into `doc` and stamps updatedAt. With `attachment` the document gets that
// file; otherwise `attachment_removed` clears its attachment; id, stars and deletedAt stay.
void apply_form_to_doc(const FormValues& values, model::Doc& doc,
                       const std::optional<StoredAttachment>& attachment, bool attachment_removed);

// Saves the open form; `force` skips the duplicate warning (the accepted SAVE_ANYWAY). A stop
// on validation, a duplicate or a file error keeps the form open with its input.
void save_document(AppState& state, MainWindow& window, bool force);

// on_save_document.
void install_save_handlers(const SharedState& state, MainWindow& window);

}  // namespace kavelo::app
