#include "app/main_window.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace kavelo::app {

MainWindow::MainWindow(QObject* parent) : QObject(parent) {}

MainWindow::~MainWindow() = default;

template <class F, class... A>
void MainWindow::raise(std::string_view name, const F& handler, A&&... args) {
    if (!handler) return;
    // Handlers catch their own failures (handler_frame.h); this only keeps an escaped
    // exception out of Qt's call machinery, where it would be undefined behaviour.
    try {
        handler(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        qWarning("%.*s: %s", static_cast<int>(name.size()), name.data(), e.what());
    } catch (...) {
        qWarning("%.*s: unknown exception", static_cast<int>(name.size()), name.data());
    }
}

std::vector<std::string> MainWindow::handler_problems() const {
    std::vector<std::string> problems;
    const auto& names = callback_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (install_counts_[i] == 0) problems.push_back(std::string(names[i]) + ": no handler");
        if (install_counts_[i] > 1) problems.push_back(std::string(names[i]) + ": installed twice");
    }
    return problems;
}

void MainWindow::set_current_section(int value) {
    if (current_section_ == value) return;
    current_section_ = value;
    emit current_sectionChanged();
}
void MainWindow::set_page_title(const QString& value) {
    if (page_title_ == value) return;
    page_title_ = value;
    emit page_titleChanged();
}
void MainWindow::set_sidebar_collapsed(bool value) {
    if (sidebar_collapsed_ == value) return;
    sidebar_collapsed_ = value;
    emit sidebar_collapsedChanged();
}
void MainWindow::set_search_popup_visible(bool value) {
    if (search_popup_visible_ == value) return;
    search_popup_visible_ = value;
    emit search_popup_visibleChanged();
}
void MainWindow::set_toast_text(const QString& value) {
    if (toast_text_ == value) return;
    toast_text_ = value;
    emit toast_textChanged();
}
void MainWindow::set_confirm_dialog_visible(bool value) {
    if (confirm_dialog_visible_ == value) return;
    confirm_dialog_visible_ = value;
    emit confirm_dialog_visibleChanged();
}
void MainWindow::set_document_form_visible(bool value) {
    if (document_form_visible_ == value) return;
    document_form_visible_ = value;
    emit document_form_visibleChanged();
}
void MainWindow::set_relations_dialog_visible(bool value) {
    if (relations_dialog_visible_ == value) return;
    relations_dialog_visible_ = value;
    emit relations_dialog_visibleChanged();
}
void MainWindow::set_detail_dialog_visible(bool value) {
    if (detail_dialog_visible_ == value) return;
    detail_dialog_visible_ = value;
    emit detail_dialog_visibleChanged();
}
void MainWindow::set_content_width(float value) {
    if (content_width_ == value) return;
    content_width_ = value;
    emit content_widthChanged();
}
void MainWindow::set_content_height(float value) {
    if (content_height_ == value) return;
    content_height_ = value;
    emit content_heightChanged();
}
void MainWindow::set_confirm_title(const QString& value) {
    if (confirm_title_ == value) return;
    confirm_title_ = value;
    emit confirm_titleChanged();
}
void MainWindow::set_confirm_message(const QString& value) {
    if (confirm_message_ == value) return;
    confirm_message_ = value;
    emit confirm_messageChanged();
}
void MainWindow::set_confirm_button_text(const QString& value) {
    if (confirm_button_text_ == value) return;
    confirm_button_text_ = value;
    emit confirm_button_textChanged();
}
void MainWindow::set_confirm_danger(bool value) {
    if (confirm_danger_ == value) return;
    confirm_danger_ = value;
    emit confirm_dangerChanged();
}
void MainWindow::set_confirm_show_cancel(bool value) {
    if (confirm_show_cancel_ == value) return;
    confirm_show_cancel_ = value;
    emit confirm_show_cancelChanged();
}
QAbstractListModel* MainWindow::document_rows() { return &document_rows_; }
void MainWindow::set_document_rows(std::vector<DocRow> rows) { document_rows_.replace_rows(std::move(rows)); }
void MainWindow::set_agency_filter(const QString& value) {
    if (agency_filter_ == value) return;
    agency_filter_ = value;
    emit agency_filterChanged();
}
void MainWindow::set_type_filter(const QString& value) {
    if (type_filter_ == value) return;
    type_filter_ = value;
    emit type_filterChanged();
}
void MainWindow::set_field_filter(const QString& value) {
    if (field_filter_ == value) return;
    field_filter_ = value;
    emit field_filterChanged();
}
void MainWindow::set_year_filter(const QString& value) {
    if (year_filter_ == value) return;
    year_filter_ = value;
    emit year_filterChanged();
}
void MainWindow::set_agency_choices(const QStringList& value) {
    if (agency_choices_ == value) return;
    agency_choices_ = value;
    emit agency_choicesChanged();
}
void MainWindow::set_type_choices(const QStringList& value) {
    if (type_choices_ == value) return;
    type_choices_ = value;
    emit type_choicesChanged();
}
void MainWindow::set_field_choices(const QStringList& value) {
    if (field_choices_ == value) return;
    field_choices_ = value;
    emit field_choicesChanged();
}
void MainWindow::set_year_choices(const QStringList& value) {
    if (year_choices_ == value) return;
    year_choices_ = value;
    emit year_choicesChanged();
}
void MainWindow::set_match_count(int value) {
    if (match_count_ == value) return;
    match_count_ = value;
    emit match_countChanged();
}
void MainWindow::set_page_number(int value) {
    if (page_number_ == value) return;
    page_number_ = value;
    emit page_numberChanged();
}
void MainWindow::set_page_count(int value) {
    if (page_count_ == value) return;
    page_count_ = value;
    emit page_countChanged();
}
void MainWindow::set_empty_list_text(const QString& value) {
    if (empty_list_text_ == value) return;
    empty_list_text_ = value;
    emit empty_list_textChanged();
}
void MainWindow::set_unclassified_filter_text(const QString& value) {
    if (unclassified_filter_text_ == value) return;
    unclassified_filter_text_ = value;
    emit unclassified_filter_textChanged();
}
void MainWindow::set_result_count(int value) {
    if (result_count_ == value) return;
    result_count_ = value;
    emit result_countChanged();
}
void MainWindow::set_document_count(int value) {
    if (document_count_ == value) return;
    document_count_ = value;
    emit document_countChanged();
}
void MainWindow::set_starred_count(int value) {
    if (starred_count_ == value) return;
    starred_count_ = value;
    emit starred_countChanged();
}
void MainWindow::set_type_count(int value) {
    if (type_count_ == value) return;
    type_count_ = value;
    emit type_countChanged();
}
void MainWindow::set_field_count(int value) {
    if (field_count_ == value) return;
    field_count_ = value;
    emit field_countChanged();
}
void MainWindow::set_search_text(const QString& value) {
    if (search_text_ == value) return;
    search_text_ = value;
    emit search_textChanged();
}
void MainWindow::set_category_tab(int value) {
    if (category_tab_ == value) return;
    category_tab_ = value;
    emit category_tabChanged();
}
QAbstractListModel* MainWindow::category_rows() { return &category_rows_; }
void MainWindow::set_category_rows(std::vector<CategoryItem> rows) { category_rows_.replace_rows(std::move(rows)); }
QAbstractListModel* MainWindow::trash_rows() { return &trash_rows_; }
void MainWindow::set_trash_rows(std::vector<TrashItem> rows) { trash_rows_.replace_rows(std::move(rows)); }
void MainWindow::set_trash_count(int value) {
    if (trash_count_ == value) return;
    trash_count_ = value;
    emit trash_countChanged();
}
void MainWindow::set_auto_ocr_enabled(bool value) {
    if (auto_ocr_enabled_ == value) return;
    auto_ocr_enabled_ = value;
    emit auto_ocr_enabledChanged();
}
void MainWindow::set_type_list(const QStringList& value) {
    if (type_list_ == value) return;
    type_list_ = value;
    emit type_listChanged();
}
void MainWindow::set_field_list(const QStringList& value) {
    if (field_list_ == value) return;
    field_list_ = value;
    emit field_listChanged();
}
void MainWindow::set_new_type_text(const QString& value) {
    if (new_type_text_ == value) return;
    new_type_text_ = value;
    emit new_type_textChanged();
}
void MainWindow::set_new_field_text(const QString& value) {
    if (new_field_text_ == value) return;
    new_field_text_ = value;
    emit new_field_textChanged();
}
void MainWindow::set_test_recognition_busy(bool value) {
    if (test_recognition_busy_ == value) return;
    test_recognition_busy_ = value;
    emit test_recognition_busyChanged();
}
void MainWindow::set_test_recognition_text(const QString& value) {
    if (test_recognition_text_ == value) return;
    test_recognition_text_ = value;
    emit test_recognition_textChanged();
}
void MainWindow::set_backup_busy(bool value) {
    if (backup_busy_ == value) return;
    backup_busy_ = value;
    emit backup_busyChanged();
}
void MainWindow::set_backup_status_text(const QString& value) {
    if (backup_status_text_ == value) return;
    backup_status_text_ = value;
    emit backup_status_textChanged();
}
void MainWindow::set_import_replace(bool value) {
    if (import_replace_ == value) return;
    import_replace_ = value;
    emit import_replaceChanged();
}
void MainWindow::set_data_folder(const QString& value) {
    if (data_folder_ == value) return;
    data_folder_ = value;
    emit data_folderChanged();
}
void MainWindow::set_app_version(const QString& value) {
    if (app_version_ == value) return;
    app_version_ = value;
    emit app_versionChanged();
}
void MainWindow::set_update_busy(bool value) {
    if (update_busy_ == value) return;
    update_busy_ = value;
    emit update_busyChanged();
}
void MainWindow::set_update_status_text(const QString& value) {
    if (update_status_text_ == value) return;
    update_status_text_ = value;
    emit update_status_textChanged();
}
void MainWindow::set_update_banner_visible(bool value) {
    if (update_banner_visible_ == value) return;
    update_banner_visible_ = value;
    emit update_banner_visibleChanged();
}
void MainWindow::set_update_banner_text(const QString& value) {
    if (update_banner_text_ == value) return;
    update_banner_text_ = value;
    emit update_banner_textChanged();
}
void MainWindow::set_update_available(bool value) {
    if (update_available_ == value) return;
    update_available_ = value;
    emit update_availableChanged();
}
void MainWindow::set_form_code(const QString& value) {
    if (form_code_ == value) return;
    form_code_ = value;
    emit form_codeChanged();
}
void MainWindow::set_form_title(const QString& value) {
    if (form_title_ == value) return;
    form_title_ = value;
    emit form_titleChanged();
}
void MainWindow::set_form_type(const QString& value) {
    if (form_type_ == value) return;
    form_type_ = value;
    emit form_typeChanged();
}
void MainWindow::set_form_field(const QString& value) {
    if (form_field_ == value) return;
    form_field_ = value;
    emit form_fieldChanged();
}
void MainWindow::set_form_issuer(const QString& value) {
    if (form_issuer_ == value) return;
    form_issuer_ = value;
    emit form_issuerChanged();
}
void MainWindow::set_form_date(const QString& value) {
    if (form_date_ == value) return;
    form_date_ = value;
    emit form_dateChanged();
}
void MainWindow::set_form_signer(const QString& value) {
    if (form_signer_ == value) return;
    form_signer_ = value;
    emit form_signerChanged();
}
void MainWindow::set_form_position(const QString& value) {
    if (form_position_ == value) return;
    form_position_ = value;
    emit form_positionChanged();
}
void MainWindow::set_form_note(const QString& value) {
    if (form_note_ == value) return;
    form_note_ = value;
    emit form_noteChanged();
}
void MainWindow::set_form_type_choices(const QStringList& value) {
    if (form_type_choices_ == value) return;
    form_type_choices_ = value;
    emit form_type_choicesChanged();
}
void MainWindow::set_form_field_choices(const QStringList& value) {
    if (form_field_choices_ == value) return;
    form_field_choices_ = value;
    emit form_field_choicesChanged();
}
void MainWindow::set_form_is_edit(bool value) {
    if (form_is_edit_ == value) return;
    form_is_edit_ = value;
    emit form_is_editChanged();
}
void MainWindow::set_form_attachment_name(const QString& value) {
    if (form_attachment_name_ == value) return;
    form_attachment_name_ = value;
    emit form_attachment_nameChanged();
}
void MainWindow::set_form_has_attachment(bool value) {
    if (form_has_attachment_ == value) return;
    form_has_attachment_ = value;
    emit form_has_attachmentChanged();
}
void MainWindow::set_form_recognizing(bool value) {
    if (form_recognizing_ == value) return;
    form_recognizing_ = value;
    emit form_recognizingChanged();
}
void MainWindow::set_form_status_text(const QString& value) {
    if (form_status_text_ == value) return;
    form_status_text_ = value;
    emit form_status_textChanged();
}
void MainWindow::set_form_status_is_error(bool value) {
    if (form_status_is_error_ == value) return;
    form_status_is_error_ = value;
    emit form_status_is_errorChanged();
}
void MainWindow::set_form_error_text(const QString& value) {
    if (form_error_text_ == value) return;
    form_error_text_ = value;
    emit form_error_textChanged();
}
void MainWindow::set_detail_id(const QString& value) {
    if (detail_id_ == value) return;
    detail_id_ = value;
    emit detail_idChanged();
}
void MainWindow::set_detail_code(const QString& value) {
    if (detail_code_ == value) return;
    detail_code_ = value;
    emit detail_codeChanged();
}
void MainWindow::set_detail_title(const QString& value) {
    if (detail_title_ == value) return;
    detail_title_ = value;
    emit detail_titleChanged();
}
void MainWindow::set_detail_type(const QString& value) {
    if (detail_type_ == value) return;
    detail_type_ = value;
    emit detail_typeChanged();
}
void MainWindow::set_detail_field(const QString& value) {
    if (detail_field_ == value) return;
    detail_field_ = value;
    emit detail_fieldChanged();
}
void MainWindow::set_detail_issuer(const QString& value) {
    if (detail_issuer_ == value) return;
    detail_issuer_ = value;
    emit detail_issuerChanged();
}
void MainWindow::set_detail_signer(const QString& value) {
    if (detail_signer_ == value) return;
    detail_signer_ = value;
    emit detail_signerChanged();
}
void MainWindow::set_detail_position(const QString& value) {
    if (detail_position_ == value) return;
    detail_position_ = value;
    emit detail_positionChanged();
}
void MainWindow::set_detail_date(const QString& value) {
    if (detail_date_ == value) return;
    detail_date_ = value;
    emit detail_dateChanged();
}
void MainWindow::set_detail_note(const QString& value) {
    if (detail_note_ == value) return;
    detail_note_ = value;
    emit detail_noteChanged();
}
void MainWindow::set_detail_has_file(bool value) {
    if (detail_has_file_ == value) return;
    detail_has_file_ = value;
    emit detail_has_fileChanged();
}
QAbstractListModel* MainWindow::detail_relation_rows() { return &detail_relation_rows_; }
void MainWindow::set_detail_relation_rows(std::vector<RelationItem> rows) { detail_relation_rows_.replace_rows(std::move(rows)); }
void MainWindow::set_links_subtitle(const QString& value) {
    if (links_subtitle_ == value) return;
    links_subtitle_ = value;
    emit links_subtitleChanged();
}
void MainWindow::set_link_kind_choices(const QStringList& value) {
    if (link_kind_choices_ == value) return;
    link_kind_choices_ = value;
    emit link_kind_choicesChanged();
}
void MainWindow::set_link_kind_index(int value) {
    if (link_kind_index_ == value) return;
    link_kind_index_ = value;
    emit link_kind_indexChanged();
}
void MainWindow::set_link_direction_index(int value) {
    if (link_direction_index_ == value) return;
    link_direction_index_ = value;
    emit link_direction_indexChanged();
}
void MainWindow::set_link_filter_text(const QString& value) {
    if (link_filter_text_ == value) return;
    link_filter_text_ = value;
    emit link_filter_textChanged();
}
void MainWindow::set_link_target_choices(const QStringList& value) {
    if (link_target_choices_ == value) return;
    link_target_choices_ = value;
    emit link_target_choicesChanged();
}
void MainWindow::set_link_target_index(int value) {
    if (link_target_index_ == value) return;
    link_target_index_ = value;
    emit link_target_indexChanged();
}
QAbstractListModel* MainWindow::link_rows() { return &link_rows_; }
void MainWindow::set_link_rows(std::vector<RelationItem> rows) { link_rows_.replace_rows(std::move(rows)); }

void MainWindow::on_add_category(bool is_type, const QString& name) { raise("on_add_category", on_add_category_handler_, is_type, name); }
void MainWindow::on_new_document() { raise("on_new_document", on_new_document_handler_); }
void MainWindow::on_confirm_cancelled() { raise("on_confirm_cancelled", on_confirm_cancelled_handler_); }
void MainWindow::on_confirm_accepted() { raise("on_confirm_accepted", on_confirm_accepted_handler_); }
void MainWindow::on_check_update() { raise("on_check_update", on_check_update_handler_); }
void MainWindow::on_empty_trash() { raise("on_empty_trash", on_empty_trash_handler_); }
void MainWindow::on_delete_category(bool is_type, const QString& name) { raise("on_delete_category", on_delete_category_handler_, is_type, name); }
void MainWindow::on_delete_document(const QString& id) { raise("on_delete_document", on_delete_document_handler_, id); }
void MainWindow::on_show_detail(const QString& id) { raise("on_show_detail", on_show_detail_handler_, id); }
void MainWindow::on_hide_update_banner() { raise("on_hide_update_banner", on_hide_update_banner_handler_); }
void MainWindow::on_edit_document(const QString& id) { raise("on_edit_document", on_edit_document_handler_, id); }
void MainWindow::on_export_backup_json() { raise("on_export_backup_json", on_export_backup_json_handler_); }
void MainWindow::on_export_backup_zip() { raise("on_export_backup_zip", on_export_backup_zip_handler_); }
void MainWindow::on_clear_unclassified_filter() { raise("on_clear_unclassified_filter", on_clear_unclassified_filter_handler_); }
void MainWindow::on_close_document_form() { raise("on_close_document_form", on_close_document_form_handler_); }
void MainWindow::on_pick_attachment() { raise("on_pick_attachment", on_pick_attachment_handler_); }
void MainWindow::on_remove_attachment() { raise("on_remove_attachment", on_remove_attachment_handler_); }
void MainWindow::on_rerun_recognition() { raise("on_rerun_recognition", on_rerun_recognition_handler_); }
void MainWindow::on_save_document() { raise("on_save_document", on_save_document_handler_); }
void MainWindow::on_import_backup() { raise("on_import_backup", on_import_backup_handler_); }
void MainWindow::on_install_update() { raise("on_install_update", on_install_update_handler_); }
void MainWindow::on_next_page() { raise("on_next_page", on_next_page_handler_); }
void MainWindow::on_open_data_folder() { raise("on_open_data_folder", on_open_data_folder_handler_); }
void MainWindow::on_filter_by_category(const QString& name) { raise("on_filter_by_category", on_filter_by_category_handler_, name); }
void MainWindow::on_previous_page() { raise("on_previous_page", on_previous_page_handler_); }
void MainWindow::on_purge_document(const QString& id) { raise("on_purge_document", on_purge_document_handler_, id); }
void MainWindow::on_add_relation() { raise("on_add_relation", on_add_relation_handler_); }
void MainWindow::on_close_relations_dialog() { raise("on_close_relations_dialog", on_close_relations_dialog_handler_); }
void MainWindow::on_link_filter_changed(const QString& text) { raise("on_link_filter_changed", on_link_filter_changed_handler_, text); }
void MainWindow::on_remove_relation(const QString& relation_id) { raise("on_remove_relation", on_remove_relation_handler_, relation_id); }
void MainWindow::on_clear_filters() { raise("on_clear_filters", on_clear_filters_handler_); }
void MainWindow::on_restore_document(const QString& id) { raise("on_restore_document", on_restore_document_handler_, id); }
void MainWindow::on_search_changed(const QString& text) { raise("on_search_changed", on_search_changed_handler_, text); }
void MainWindow::on_select_category_tab(int tab) { raise("on_select_category_tab", on_select_category_tab_handler_, tab); }
void MainWindow::on_select_section(int section) { raise("on_select_section", on_select_section_handler_, section); }
void MainWindow::on_test_recognition() { raise("on_test_recognition", on_test_recognition_handler_); }
void MainWindow::on_auto_ocr_changed(bool enabled) { raise("on_auto_ocr_changed", on_auto_ocr_changed_handler_, enabled); }
void MainWindow::on_toggle_starred(const QString& id) { raise("on_toggle_starred", on_toggle_starred_handler_, id); }
void MainWindow::on_open_attachment(const QString& id) { raise("on_open_attachment", on_open_attachment_handler_, id); }
void MainWindow::on_close_detail() { raise("on_close_detail", on_close_detail_handler_); }
void MainWindow::on_open_relations_dialog(const QString& id) { raise("on_open_relations_dialog", on_open_relations_dialog_handler_, id); }
void MainWindow::on_save_attachment_copy(const QString& id) { raise("on_save_attachment_copy", on_save_attachment_copy_handler_, id); }

void MainWindow::install_on_add_category(std::function<void(bool, const QString&)> handler) {
    on_add_category_handler_ = std::move(handler);
    ++install_counts_[0];
}
void MainWindow::install_on_new_document(std::function<void()> handler) {
    on_new_document_handler_ = std::move(handler);
    ++install_counts_[1];
}
void MainWindow::install_on_confirm_cancelled(std::function<void()> handler) {
    on_confirm_cancelled_handler_ = std::move(handler);
    ++install_counts_[2];
}
void MainWindow::install_on_confirm_accepted(std::function<void()> handler) {
    on_confirm_accepted_handler_ = std::move(handler);
    ++install_counts_[3];
}
void MainWindow::install_on_check_update(std::function<void()> handler) {
    on_check_update_handler_ = std::move(handler);
    ++install_counts_[4];
}
void MainWindow::install_on_empty_trash(std::function<void()> handler) {
    on_empty_trash_handler_ = std::move(handler);
    ++install_counts_[5];
}
void MainWindow::install_on_delete_category(std::function<void(bool, const QString&)> handler) {
    on_delete_category_handler_ = std::move(handler);
    ++install_counts_[6];
}
void MainWindow::install_on_delete_document(std::function<void(const QString&)> handler) {
    on_delete_document_handler_ = std::move(handler);
    ++install_counts_[7];
}
void MainWindow::install_on_show_detail(std::function<void(const QString&)> handler) {
    on_show_detail_handler_ = std::move(handler);
    ++install_counts_[8];
}
void MainWindow::install_on_hide_update_banner(std::function<void()> handler) {
    on_hide_update_banner_handler_ = std::move(handler);
    ++install_counts_[9];
}
void MainWindow::install_on_edit_document(std::function<void(const QString&)> handler) {
    on_edit_document_handler_ = std::move(handler);
    ++install_counts_[10];
}
void MainWindow::install_on_export_backup_json(std::function<void()> handler) {
    on_export_backup_json_handler_ = std::move(handler);
    ++install_counts_[11];
}
void MainWindow::install_on_export_backup_zip(std::function<void()> handler) {
    on_export_backup_zip_handler_ = std::move(handler);
    ++install_counts_[12];
}
void MainWindow::install_on_clear_unclassified_filter(std::function<void()> handler) {
    on_clear_unclassified_filter_handler_ = std::move(handler);
    ++install_counts_[13];
}
void MainWindow::install_on_close_document_form(std::function<void()> handler) {
    on_close_document_form_handler_ = std::move(handler);
    ++install_counts_[14];
}
void MainWindow::install_on_pick_attachment(std::function<void()> handler) {
    on_pick_attachment_handler_ = std::move(handler);
    ++install_counts_[15];
}
void MainWindow::install_on_remove_attachment(std::function<void()> handler) {
    on_remove_attachment_handler_ = std::move(handler);
    ++install_counts_[16];
}
void MainWindow::install_on_rerun_recognition(std::function<void()> handler) {
    on_rerun_recognition_handler_ = std::move(handler);
    ++install_counts_[17];
}
void MainWindow::install_on_save_document(std::function<void()> handler) {
    on_save_document_handler_ = std::move(handler);
    ++install_counts_[18];
}
void MainWindow::install_on_import_backup(std::function<void()> handler) {
    on_import_backup_handler_ = std::move(handler);
    ++install_counts_[19];
}
void MainWindow::install_on_install_update(std::function<void()> handler) {
    on_install_update_handler_ = std::move(handler);
    ++install_counts_[20];
}
void MainWindow::install_on_next_page(std::function<void()> handler) {
    on_next_page_handler_ = std::move(handler);
    ++install_counts_[21];
}
void MainWindow::install_on_open_data_folder(std::function<void()> handler) {
    on_open_data_folder_handler_ = std::move(handler);
    ++install_counts_[22];
}
void MainWindow::install_on_filter_by_category(std::function<void(const QString&)> handler) {
    on_filter_by_category_handler_ = std::move(handler);
    ++install_counts_[23];
}
void MainWindow::install_on_previous_page(std::function<void()> handler) {
    on_previous_page_handler_ = std::move(handler);
    ++install_counts_[24];
}
void MainWindow::install_on_purge_document(std::function<void(const QString&)> handler) {
    on_purge_document_handler_ = std::move(handler);
    ++install_counts_[25];
}
void MainWindow::install_on_add_relation(std::function<void()> handler) {
    on_add_relation_handler_ = std::move(handler);
    ++install_counts_[26];
}
void MainWindow::install_on_close_relations_dialog(std::function<void()> handler) {
    on_close_relations_dialog_handler_ = std::move(handler);
    ++install_counts_[27];
}
void MainWindow::install_on_link_filter_changed(std::function<void(const QString&)> handler) {
    on_link_filter_changed_handler_ = std::move(handler);
    ++install_counts_[28];
}
void MainWindow::install_on_remove_relation(std::function<void(const QString&)> handler) {
    on_remove_relation_handler_ = std::move(handler);
    ++install_counts_[29];
}
void MainWindow::install_on_clear_filters(std::function<void()> handler) {
    on_clear_filters_handler_ = std::move(handler);
    ++install_counts_[30];
}
void MainWindow::install_on_restore_document(std::function<void(const QString&)> handler) {
    on_restore_document_handler_ = std::move(handler);
    ++install_counts_[31];
}
void MainWindow::install_on_search_changed(std::function<void(const QString&)> handler) {
    on_search_changed_handler_ = std::move(handler);
    ++install_counts_[32];
}
void MainWindow::install_on_select_category_tab(std::function<void(int)> handler) {
    on_select_category_tab_handler_ = std::move(handler);
    ++install_counts_[33];
}
void MainWindow::install_on_select_section(std::function<void(int)> handler) {
    on_select_section_handler_ = std::move(handler);
    ++install_counts_[34];
}
void MainWindow::install_on_test_recognition(std::function<void()> handler) {
    on_test_recognition_handler_ = std::move(handler);
    ++install_counts_[35];
}
void MainWindow::install_on_auto_ocr_changed(std::function<void(bool)> handler) {
    on_auto_ocr_changed_handler_ = std::move(handler);
    ++install_counts_[36];
}
void MainWindow::install_on_toggle_starred(std::function<void(const QString&)> handler) {
    on_toggle_starred_handler_ = std::move(handler);
    ++install_counts_[37];
}
void MainWindow::install_on_open_attachment(std::function<void(const QString&)> handler) {
    on_open_attachment_handler_ = std::move(handler);
    ++install_counts_[38];
}
void MainWindow::install_on_close_detail(std::function<void()> handler) {
    on_close_detail_handler_ = std::move(handler);
    ++install_counts_[39];
}
void MainWindow::install_on_open_relations_dialog(std::function<void(const QString&)> handler) {
    on_open_relations_dialog_handler_ = std::move(handler);
    ++install_counts_[40];
}
void MainWindow::install_on_save_attachment_copy(std::function<void(const QString&)> handler) {
    on_save_attachment_copy_handler_ = std::move(handler);
    ++install_counts_[41];
}

const std::vector<std::string_view>& MainWindow::callback_names() {
    static const std::vector<std::string_view> names{
        "on_add_category",
        "on_new_document",
        "on_confirm_cancelled",
        "on_confirm_accepted",
        "on_check_update",
        "on_empty_trash",
        "on_delete_category",
        "on_delete_document",
        "on_show_detail",
        "on_hide_update_banner",
        "on_edit_document",
        "on_export_backup_json",
        "on_export_backup_zip",
        "on_clear_unclassified_filter",
        "on_close_document_form",
        "on_pick_attachment",
        "on_remove_attachment",
        "on_rerun_recognition",
        "on_save_document",
        "on_import_backup",
        "on_install_update",
        "on_next_page",
        "on_open_data_folder",
        "on_filter_by_category",
        "on_previous_page",
        "on_purge_document",
        "on_add_relation",
        "on_close_relations_dialog",
        "on_link_filter_changed",
        "on_remove_relation",
        "on_clear_filters",
        "on_restore_document",
        "on_search_changed",
        "on_select_category_tab",
        "on_select_section",
        "on_test_recognition",
        "on_auto_ocr_changed",
        "on_toggle_starred",
        "on_open_attachment",
        "on_close_detail",
        "on_open_relations_dialog",
        "on_save_attachment_copy",
    };
    return names;
}

}  // namespace kavelo::app
