/*
 * Applies the settings page's edits to the shared state and writes them to disk. Adding a category
 * takes effect at once, while deleting one only leaves a pending action behind a question, and
 * run_delete_category does the removal. Both change the list first, then save, then refresh, and
 * neither takes the change back here when the save fails. The recognition switch is written to its
 * own settings file.
 */
#include "app/settings_handlers.h"

#include <QString>
#include <algorithm>
#include <cstddef>

#include "app/action_runs.h"
#include "app/data_saving.h"
#include "app/desktop_services.h"
#include "app/feedback.h"
#include "app/handler_frame.h"
#include "app/refresh.h"
#include "app/settings.h"
#include "text/unicode.h"

namespace kavelo::app {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes are compared first so that b[i] stays in range. Only A to Z are folded, and the bytes
// of a UTF-8 letter must be equal: "abc" matches "ABC", but "đ" does not match "Đ".
bool equal_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

// Returns a reference into the state, so that what callers add or erase lands in the store itself.
std::vector<std::string>& category_list(AppState& s, bool is_type) {
    return is_type ? s.data.types : s.data.fields;
}

void on_add_category(AppState& s, MainWindow& w, bool is_type, const QString& typed) {
    if (refuse_while_backup_runs(s, w)) return;
    // Trimmed before the comparison, so " Abc " counts as a duplicate of "abc". A blank or
    // duplicate name ends here without a save.
    const std::string name = text::trim(typed.toStdString());
    if (name.empty()) return;
    std::vector<std::string>& list = category_list(s, is_type);
    if (has_category(list, name)) return;
    list.push_back(name);
    static_cast<void>(save_data_and_report(s, w, std::nullopt));
    refresh_ui(s, w);
}

void on_delete_category(AppState& s, MainWindow& w, bool is_type, const QString& name) {
    if (refuse_while_backup_runs(s, w)) return;
    ask_confirmation(s, w, QString::fromUtf8("Xóa danh mục"),
                     QString::fromUtf8("Xóa \"") + name + QString::fromUtf8("\" khỏi danh mục?"),
                     QString::fromUtf8("Xóa"), true,
                     PendingAction{ActionKind::DELETE_CATEGORY, is_type, name.toStdString()});
}

void on_auto_ocr_changed(AppState& s, MainWindow& w, bool enabled) {
    s.auto_ocr = enabled;
    // The setting holds in memory until the program ends either way; a failed write is told
    // in the recognition card's status line, beside the switch.
    if (Status written = write_auto_ocr_setting(s.data_dir, enabled); !written)
        w.set_test_recognition_text(QString::fromUtf8(SETTINGS_SAVE_FAILED_PREFIX) +
                                    QString::fromStdString(written.error()));
}

void on_open_data_folder(const AppState& s) {
    static_cast<void>(desktop_services().open_path(s.data_dir));  // a failure is ignored
}

}  // namespace

bool has_category(const std::vector<std::string>& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& entry) { return equal_ascii_case(entry, name); });
}

void run_delete_category(AppState& state, MainWindow& window, bool is_type, const std::string& name) {
    // Removes by exact equality, unlike the check on adding: "abc" leaves an entry "ABC" in place.
    // A name no longer in the list changes nothing, yet the save and refresh still run.
    std::erase(category_list(state, is_type), name);
    static_cast<void>(save_data_and_report(state, window, std::nullopt));
    refresh_ui(state, window);
}

void install_settings_handlers(const SharedState& state, MainWindow& window) {
    window.install_on_add_category(handler_mut(state, window, on_add_category));
    window.install_on_delete_category(handler_mut(state, window, on_delete_category));
    window.install_on_auto_ocr_changed(handler_mut(state, window, on_auto_ocr_changed));
    window.install_on_open_data_folder(handler_state_read(state, window, on_open_data_folder));
}

}  // namespace kavelo::app
