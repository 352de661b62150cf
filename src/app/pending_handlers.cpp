// Callbacks whose handlers are not built yet, and the confirmed-action runs of those areas.
// Every entry here does nothing. An area that gets its handlers removes its entries from this
// file and installs the real ones from its own install_<area>_handlers (handlers.cpp calls it);
// the start-up check stops the program when a callback ends up with two handlers or none.

#include "app/action_runs.h"
#include "app/handler_frame.h"

namespace kavelo::app {

void run_move_to_trash(AppState&, MainWindow&, const std::string&) {}
void run_purge(AppState&, MainWindow&, const std::string&) {}
void run_empty_trash(AppState&, MainWindow&) {}
void run_delete_category(AppState&, MainWindow&, bool, const std::string&) {}
void run_restore_anyway(AppState&, MainWindow&, const std::string&) {}
void run_save_anyway(AppState&, MainWindow&) {}
void run_import_replace(const SharedState&, MainWindow&, const std::string&) {}

void install_pending_handlers(const SharedState&, MainWindow& window) {
    const auto nothing = [](auto&&...) {};
    window.install_on_add_category(nothing);
    window.install_on_new_document(nothing);
    window.install_on_check_update(nothing);
    window.install_on_empty_trash(nothing);
    window.install_on_delete_category(nothing);
    window.install_on_delete_document(nothing);
    window.install_on_show_detail(nothing);
    window.install_on_hide_update_banner(nothing);
    window.install_on_edit_document(nothing);
    window.install_on_export_backup_json(nothing);
    window.install_on_export_backup_zip(nothing);
    window.install_on_close_document_form(nothing);
    window.install_on_pick_attachment(nothing);
    window.install_on_remove_attachment(nothing);
    window.install_on_rerun_recognition(nothing);
    window.install_on_save_document(nothing);
    window.install_on_import_backup(nothing);
    window.install_on_install_update(nothing);
    window.install_on_open_data_folder(nothing);
    window.install_on_purge_document(nothing);
    window.install_on_add_relation(nothing);
    window.install_on_close_relations_dialog(nothing);
    window.install_on_link_filter_changed(nothing);
    window.install_on_remove_relation(nothing);
    window.install_on_restore_document(nothing);
    window.install_on_test_recognition(nothing);
    window.install_on_auto_ocr_changed(nothing);
    window.install_on_toggle_starred(nothing);
    window.install_on_open_attachment(nothing);
    window.install_on_close_detail(nothing);
    window.install_on_open_relations_dialog(nothing);
    window.install_on_save_attachment_copy(nothing);
}

}  // namespace kavelo::app
