#pragma once

// The window object: every value the views show or collect, every list they display and
// every action they raise. It holds state, not logic: the controller writes properties and
// installs one handler per callback; views read properties, write the two-way linked ones
// and call the callbacks as methods (a QML handler named `on_...` would be taken for a signal
// handler, so views always call `win.on_...(...)`).

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/row_models.h"

namespace kavelo::app {

// The "all" choices of the four list filters; an empty filter text means the same.
inline constexpr const char* ALL_AGENCIES = "Tất cả cơ quan";
inline constexpr const char* ALL_TYPES = "Tất cả loại";
inline constexpr const char* ALL_FIELDS = "Mọi lĩnh vực";
inline constexpr const char* ALL_YEARS = "Tất cả năm";
// The empty-list text while the store holds no active document.
inline constexpr const char* EMPTY_STORE_TEXT = "Kho tài liệu đang trống. Bấm \"Thêm văn bản\" để bắt đầu.";

// UI thread only.
class MainWindow : public QObject {
    Q_OBJECT
    // Properties, in the order of the window contract. Setters notify only on a real change.
    Q_PROPERTY(int current_section READ current_section WRITE set_current_section NOTIFY current_sectionChanged)
    Q_PROPERTY(QString page_title READ page_title WRITE set_page_title NOTIFY page_titleChanged)
    Q_PROPERTY(bool sidebar_collapsed READ sidebar_collapsed WRITE set_sidebar_collapsed NOTIFY sidebar_collapsedChanged)
    Q_PROPERTY(bool search_popup_visible READ search_popup_visible WRITE set_search_popup_visible NOTIFY search_popup_visibleChanged)
    Q_PROPERTY(QString toast_text READ toast_text WRITE set_toast_text NOTIFY toast_textChanged)
    Q_PROPERTY(bool confirm_dialog_visible READ confirm_dialog_visible WRITE set_confirm_dialog_visible NOTIFY confirm_dialog_visibleChanged)
    Q_PROPERTY(bool document_form_visible READ document_form_visible WRITE set_document_form_visible NOTIFY document_form_visibleChanged)
    Q_PROPERTY(bool relations_dialog_visible READ relations_dialog_visible WRITE set_relations_dialog_visible NOTIFY relations_dialog_visibleChanged)
    Q_PROPERTY(bool detail_dialog_visible READ detail_dialog_visible WRITE set_detail_dialog_visible NOTIFY detail_dialog_visibleChanged)
    Q_PROPERTY(float content_width READ content_width WRITE set_content_width NOTIFY content_widthChanged)
    Q_PROPERTY(float content_height READ content_height WRITE set_content_height NOTIFY content_heightChanged)
    Q_PROPERTY(QString confirm_title READ confirm_title WRITE set_confirm_title NOTIFY confirm_titleChanged)
    Q_PROPERTY(QString confirm_message READ confirm_message WRITE set_confirm_message NOTIFY confirm_messageChanged)
    Q_PROPERTY(QString confirm_button_text READ confirm_button_text WRITE set_confirm_button_text NOTIFY confirm_button_textChanged)
    Q_PROPERTY(bool confirm_danger READ confirm_danger WRITE set_confirm_danger NOTIFY confirm_dangerChanged)
    Q_PROPERTY(bool confirm_show_cancel READ confirm_show_cancel WRITE set_confirm_show_cancel NOTIFY confirm_show_cancelChanged)
    Q_PROPERTY(QAbstractListModel* document_rows READ document_rows CONSTANT)
    Q_PROPERTY(QString agency_filter READ agency_filter WRITE set_agency_filter NOTIFY agency_filterChanged)
    Q_PROPERTY(QString type_filter READ type_filter WRITE set_type_filter NOTIFY type_filterChanged)
    Q_PROPERTY(QString field_filter READ field_filter WRITE set_field_filter NOTIFY field_filterChanged)
    Q_PROPERTY(QString year_filter READ year_filter WRITE set_year_filter NOTIFY year_filterChanged)
    Q_PROPERTY(QStringList agency_choices READ agency_choices WRITE set_agency_choices NOTIFY agency_choicesChanged)
    Q_PROPERTY(QStringList type_choices READ type_choices WRITE set_type_choices NOTIFY type_choicesChanged)
    Q_PROPERTY(QStringList field_choices READ field_choices WRITE set_field_choices NOTIFY field_choicesChanged)
    Q_PROPERTY(QStringList year_choices READ year_choices WRITE set_year_choices NOTIFY year_choicesChanged)
    Q_PROPERTY(int match_count READ match_count WRITE set_match_count NOTIFY match_countChanged)
    Q_PROPERTY(int page_number READ page_number WRITE set_page_number NOTIFY page_numberChanged)
    Q_PROPERTY(int page_count READ page_count WRITE set_page_count NOTIFY page_countChanged)
    Q_PROPERTY(QString empty_list_text READ empty_list_text WRITE set_empty_list_text NOTIFY empty_list_textChanged)
    Q_PROPERTY(QString unclassified_filter_text READ unclassified_filter_text WRITE set_unclassified_filter_text NOTIFY unclassified_filter_textChanged)
    Q_PROPERTY(int result_count READ result_count WRITE set_result_count NOTIFY result_countChanged)
    Q_PROPERTY(int document_count READ document_count WRITE set_document_count NOTIFY document_countChanged)
    Q_PROPERTY(int starred_count READ starred_count WRITE set_starred_count NOTIFY starred_countChanged)
    Q_PROPERTY(int type_count READ type_count WRITE set_type_count NOTIFY type_countChanged)
    Q_PROPERTY(int field_count READ field_count WRITE set_field_count NOTIFY field_countChanged)
    Q_PROPERTY(QString search_text READ search_text WRITE set_search_text NOTIFY search_textChanged)
    Q_PROPERTY(int category_tab READ category_tab WRITE set_category_tab NOTIFY category_tabChanged)
    Q_PROPERTY(QAbstractListModel* category_rows READ category_rows CONSTANT)
    Q_PROPERTY(QAbstractListModel* trash_rows READ trash_rows CONSTANT)
    Q_PROPERTY(int trash_count READ trash_count WRITE set_trash_count NOTIFY trash_countChanged)
    Q_PROPERTY(bool auto_ocr_enabled READ auto_ocr_enabled WRITE set_auto_ocr_enabled NOTIFY auto_ocr_enabledChanged)
    Q_PROPERTY(QStringList type_list READ type_list WRITE set_type_list NOTIFY type_listChanged)
    Q_PROPERTY(QStringList field_list READ field_list WRITE set_field_list NOTIFY field_listChanged)
    Q_PROPERTY(QString new_type_text READ new_type_text WRITE set_new_type_text NOTIFY new_type_textChanged)
    Q_PROPERTY(QString new_field_text READ new_field_text WRITE set_new_field_text NOTIFY new_field_textChanged)
    Q_PROPERTY(bool test_recognition_busy READ test_recognition_busy WRITE set_test_recognition_busy NOTIFY test_recognition_busyChanged)
    Q_PROPERTY(QString test_recognition_text READ test_recognition_text WRITE set_test_recognition_text NOTIFY test_recognition_textChanged)
    Q_PROPERTY(bool backup_busy READ backup_busy WRITE set_backup_busy NOTIFY backup_busyChanged)
    Q_PROPERTY(QString backup_status_text READ backup_status_text WRITE set_backup_status_text NOTIFY backup_status_textChanged)
    Q_PROPERTY(bool import_replace READ import_replace WRITE set_import_replace NOTIFY import_replaceChanged)
    Q_PROPERTY(QString data_folder READ data_folder WRITE set_data_folder NOTIFY data_folderChanged)
    Q_PROPERTY(QString app_version READ app_version WRITE set_app_version NOTIFY app_versionChanged)
    Q_PROPERTY(bool update_busy READ update_busy WRITE set_update_busy NOTIFY update_busyChanged)
    Q_PROPERTY(QString update_status_text READ update_status_text WRITE set_update_status_text NOTIFY update_status_textChanged)
    Q_PROPERTY(bool update_banner_visible READ update_banner_visible WRITE set_update_banner_visible NOTIFY update_banner_visibleChanged)
    Q_PROPERTY(QString update_banner_text READ update_banner_text WRITE set_update_banner_text NOTIFY update_banner_textChanged)
    Q_PROPERTY(bool update_available READ update_available WRITE set_update_available NOTIFY update_availableChanged)
    Q_PROPERTY(QString form_code READ form_code WRITE set_form_code NOTIFY form_codeChanged)
    Q_PROPERTY(QString form_title READ form_title WRITE set_form_title NOTIFY form_titleChanged)
    Q_PROPERTY(QString form_type READ form_type WRITE set_form_type NOTIFY form_typeChanged)
    Q_PROPERTY(QString form_field READ form_field WRITE set_form_field NOTIFY form_fieldChanged)
    Q_PROPERTY(QString form_issuer READ form_issuer WRITE set_form_issuer NOTIFY form_issuerChanged)
    Q_PROPERTY(QString form_date READ form_date WRITE set_form_date NOTIFY form_dateChanged)
    Q_PROPERTY(QString form_signer READ form_signer WRITE set_form_signer NOTIFY form_signerChanged)
    Q_PROPERTY(QString form_position READ form_position WRITE set_form_position NOTIFY form_positionChanged)
    Q_PROPERTY(QString form_note READ form_note WRITE set_form_note NOTIFY form_noteChanged)
    Q_PROPERTY(QStringList form_type_choices READ form_type_choices WRITE set_form_type_choices NOTIFY form_type_choicesChanged)
    Q_PROPERTY(QStringList form_field_choices READ form_field_choices WRITE set_form_field_choices NOTIFY form_field_choicesChanged)
    Q_PROPERTY(bool form_is_edit READ form_is_edit WRITE set_form_is_edit NOTIFY form_is_editChanged)
    Q_PROPERTY(QString form_attachment_name READ form_attachment_name WRITE set_form_attachment_name NOTIFY form_attachment_nameChanged)
    Q_PROPERTY(bool form_has_attachment READ form_has_attachment WRITE set_form_has_attachment NOTIFY form_has_attachmentChanged)
    Q_PROPERTY(bool form_recognizing READ form_recognizing WRITE set_form_recognizing NOTIFY form_recognizingChanged)
    Q_PROPERTY(QString form_status_text READ form_status_text WRITE set_form_status_text NOTIFY form_status_textChanged)
    Q_PROPERTY(bool form_status_is_error READ form_status_is_error WRITE set_form_status_is_error NOTIFY form_status_is_errorChanged)
    Q_PROPERTY(QString form_error_text READ form_error_text WRITE set_form_error_text NOTIFY form_error_textChanged)
    Q_PROPERTY(QString detail_id READ detail_id WRITE set_detail_id NOTIFY detail_idChanged)
    Q_PROPERTY(QString detail_code READ detail_code WRITE set_detail_code NOTIFY detail_codeChanged)
    Q_PROPERTY(QString detail_title READ detail_title WRITE set_detail_title NOTIFY detail_titleChanged)
    Q_PROPERTY(QString detail_type READ detail_type WRITE set_detail_type NOTIFY detail_typeChanged)
    Q_PROPERTY(QString detail_field READ detail_field WRITE set_detail_field NOTIFY detail_fieldChanged)
    Q_PROPERTY(QString detail_issuer READ detail_issuer WRITE set_detail_issuer NOTIFY detail_issuerChanged)
    Q_PROPERTY(QString detail_signer READ detail_signer WRITE set_detail_signer NOTIFY detail_signerChanged)
    Q_PROPERTY(QString detail_position READ detail_position WRITE set_detail_position NOTIFY detail_positionChanged)
    Q_PROPERTY(QString detail_date READ detail_date WRITE set_detail_date NOTIFY detail_dateChanged)
    Q_PROPERTY(QString detail_note READ detail_note WRITE set_detail_note NOTIFY detail_noteChanged)
    Q_PROPERTY(bool detail_has_file READ detail_has_file WRITE set_detail_has_file NOTIFY detail_has_fileChanged)
    Q_PROPERTY(QAbstractListModel* detail_relation_rows READ detail_relation_rows CONSTANT)
    Q_PROPERTY(QString links_subtitle READ links_subtitle WRITE set_links_subtitle NOTIFY links_subtitleChanged)
    Q_PROPERTY(QStringList link_kind_choices READ link_kind_choices WRITE set_link_kind_choices NOTIFY link_kind_choicesChanged)
    Q_PROPERTY(int link_kind_index READ link_kind_index WRITE set_link_kind_index NOTIFY link_kind_indexChanged)
    Q_PROPERTY(int link_direction_index READ link_direction_index WRITE set_link_direction_index NOTIFY link_direction_indexChanged)
    Q_PROPERTY(QString link_filter_text READ link_filter_text WRITE set_link_filter_text NOTIFY link_filter_textChanged)
    Q_PROPERTY(QStringList link_target_choices READ link_target_choices WRITE set_link_target_choices NOTIFY link_target_choicesChanged)
    Q_PROPERTY(int link_target_index READ link_target_index WRITE set_link_target_index NOTIFY link_target_indexChanged)
    Q_PROPERTY(QAbstractListModel* link_rows READ link_rows CONSTANT)

public:
    explicit MainWindow(QObject* parent = nullptr);
    ~MainWindow() override;

    int current_section() const { return current_section_; }
    void set_current_section(int value);
    QString page_title() const { return page_title_; }
    void set_page_title(const QString& value);
    bool sidebar_collapsed() const { return sidebar_collapsed_; }
    void set_sidebar_collapsed(bool value);
    bool search_popup_visible() const { return search_popup_visible_; }
    void set_search_popup_visible(bool value);
    QString toast_text() const { return toast_text_; }
    void set_toast_text(const QString& value);
    bool confirm_dialog_visible() const { return confirm_dialog_visible_; }
    void set_confirm_dialog_visible(bool value);
    bool document_form_visible() const { return document_form_visible_; }
    void set_document_form_visible(bool value);
    bool relations_dialog_visible() const { return relations_dialog_visible_; }
    void set_relations_dialog_visible(bool value);
    bool detail_dialog_visible() const { return detail_dialog_visible_; }
    void set_detail_dialog_visible(bool value);
    float content_width() const { return content_width_; }
    void set_content_width(float value);
    float content_height() const { return content_height_; }
    void set_content_height(float value);
    QString confirm_title() const { return confirm_title_; }
    void set_confirm_title(const QString& value);
    QString confirm_message() const { return confirm_message_; }
    void set_confirm_message(const QString& value);
    QString confirm_button_text() const { return confirm_button_text_; }
    void set_confirm_button_text(const QString& value);
    bool confirm_danger() const { return confirm_danger_; }
    void set_confirm_danger(bool value);
    bool confirm_show_cancel() const { return confirm_show_cancel_; }
    void set_confirm_show_cancel(bool value);
    QAbstractListModel* document_rows();
    const RowListModel<DocRow>& document_rows_model() const { return document_rows_; }
    void set_document_rows(std::vector<DocRow> rows);
    QString agency_filter() const { return agency_filter_; }
    void set_agency_filter(const QString& value);
    QString type_filter() const { return type_filter_; }
    void set_type_filter(const QString& value);
    QString field_filter() const { return field_filter_; }
    void set_field_filter(const QString& value);
    QString year_filter() const { return year_filter_; }
    void set_year_filter(const QString& value);
    QStringList agency_choices() const { return agency_choices_; }
    void set_agency_choices(const QStringList& value);
    QStringList type_choices() const { return type_choices_; }
    void set_type_choices(const QStringList& value);
    QStringList field_choices() const { return field_choices_; }
    void set_field_choices(const QStringList& value);
    QStringList year_choices() const { return year_choices_; }
    void set_year_choices(const QStringList& value);
    int match_count() const { return match_count_; }
    void set_match_count(int value);
    int page_number() const { return page_number_; }
    void set_page_number(int value);
    int page_count() const { return page_count_; }
    void set_page_count(int value);
    QString empty_list_text() const { return empty_list_text_; }
    void set_empty_list_text(const QString& value);
    QString unclassified_filter_text() const { return unclassified_filter_text_; }
    void set_unclassified_filter_text(const QString& value);
    int result_count() const { return result_count_; }
    void set_result_count(int value);
    int document_count() const { return document_count_; }
    void set_document_count(int value);
    int starred_count() const { return starred_count_; }
    void set_starred_count(int value);
    int type_count() const { return type_count_; }
    void set_type_count(int value);
    int field_count() const { return field_count_; }
    void set_field_count(int value);
    QString search_text() const { return search_text_; }
    void set_search_text(const QString& value);
    int category_tab() const { return category_tab_; }
    void set_category_tab(int value);
    QAbstractListModel* category_rows();
    const RowListModel<CategoryItem>& category_rows_model() const { return category_rows_; }
    void set_category_rows(std::vector<CategoryItem> rows);
    QAbstractListModel* trash_rows();
    const RowListModel<TrashItem>& trash_rows_model() const { return trash_rows_; }
    void set_trash_rows(std::vector<TrashItem> rows);
    int trash_count() const { return trash_count_; }
    void set_trash_count(int value);
    bool auto_ocr_enabled() const { return auto_ocr_enabled_; }
    void set_auto_ocr_enabled(bool value);
    QStringList type_list() const { return type_list_; }
    void set_type_list(const QStringList& value);
    QStringList field_list() const { return field_list_; }
    void set_field_list(const QStringList& value);
    QString new_type_text() const { return new_type_text_; }
    void set_new_type_text(const QString& value);
    QString new_field_text() const { return new_field_text_; }
    void set_new_field_text(const QString& value);
    bool test_recognition_busy() const { return test_recognition_busy_; }
    void set_test_recognition_busy(bool value);
    QString test_recognition_text() const { return test_recognition_text_; }
    void set_test_recognition_text(const QString& value);
    bool backup_busy() const { return backup_busy_; }
    void set_backup_busy(bool value);
    QString backup_status_text() const { return backup_status_text_; }
    void set_backup_status_text(const QString& value);
    bool import_replace() const { return import_replace_; }
    void set_import_replace(bool value);
    QString data_folder() const { return data_folder_; }
    void set_data_folder(const QString& value);
    QString app_version() const { return app_version_; }
    void set_app_version(const QString& value);
    bool update_busy() const { return update_busy_; }
    void set_update_busy(bool value);
    QString update_status_text() const { return update_status_text_; }
    void set_update_status_text(const QString& value);
    bool update_banner_visible() const { return update_banner_visible_; }
    void set_update_banner_visible(bool value);
    QString update_banner_text() const { return update_banner_text_; }
    void set_update_banner_text(const QString& value);
    bool update_available() const { return update_available_; }
    void set_update_available(bool value);
    QString form_code() const { return form_code_; }
    void set_form_code(const QString& value);
    QString form_title() const { return form_title_; }
    void set_form_title(const QString& value);
    QString form_type() const { return form_type_; }
    void set_form_type(const QString& value);
    QString form_field() const { return form_field_; }
    void set_form_field(const QString& value);
    QString form_issuer() const { return form_issuer_; }
    void set_form_issuer(const QString& value);
    QString form_date() const { return form_date_; }
    void set_form_date(const QString& value);
    QString form_signer() const { return form_signer_; }
    void set_form_signer(const QString& value);
    QString form_position() const { return form_position_; }
    void set_form_position(const QString& value);
    QString form_note() const { return form_note_; }
    void set_form_note(const QString& value);
    QStringList form_type_choices() const { return form_type_choices_; }
    void set_form_type_choices(const QStringList& value);
    QStringList form_field_choices() const { return form_field_choices_; }
    void set_form_field_choices(const QStringList& value);
    bool form_is_edit() const { return form_is_edit_; }
    void set_form_is_edit(bool value);
    QString form_attachment_name() const { return form_attachment_name_; }
    void set_form_attachment_name(const QString& value);
    bool form_has_attachment() const { return form_has_attachment_; }
    void set_form_has_attachment(bool value);
    bool form_recognizing() const { return form_recognizing_; }
    void set_form_recognizing(bool value);
    QString form_status_text() const { return form_status_text_; }
    void set_form_status_text(const QString& value);
    bool form_status_is_error() const { return form_status_is_error_; }
    void set_form_status_is_error(bool value);
    QString form_error_text() const { return form_error_text_; }
    void set_form_error_text(const QString& value);
    QString detail_id() const { return detail_id_; }
    void set_detail_id(const QString& value);
    QString detail_code() const { return detail_code_; }
    void set_detail_code(const QString& value);
    QString detail_title() const { return detail_title_; }
    void set_detail_title(const QString& value);
    QString detail_type() const { return detail_type_; }
    void set_detail_type(const QString& value);
    QString detail_field() const { return detail_field_; }
    void set_detail_field(const QString& value);
    QString detail_issuer() const { return detail_issuer_; }
    void set_detail_issuer(const QString& value);
    QString detail_signer() const { return detail_signer_; }
    void set_detail_signer(const QString& value);
    QString detail_position() const { return detail_position_; }
    void set_detail_position(const QString& value);
    QString detail_date() const { return detail_date_; }
    void set_detail_date(const QString& value);
    QString detail_note() const { return detail_note_; }
    void set_detail_note(const QString& value);
    bool detail_has_file() const { return detail_has_file_; }
    void set_detail_has_file(bool value);
    QAbstractListModel* detail_relation_rows();
    const RowListModel<RelationItem>& detail_relation_rows_model() const { return detail_relation_rows_; }
    void set_detail_relation_rows(std::vector<RelationItem> rows);
    QString links_subtitle() const { return links_subtitle_; }
    void set_links_subtitle(const QString& value);
    QStringList link_kind_choices() const { return link_kind_choices_; }
    void set_link_kind_choices(const QStringList& value);
    int link_kind_index() const { return link_kind_index_; }
    void set_link_kind_index(int value);
    int link_direction_index() const { return link_direction_index_; }
    void set_link_direction_index(int value);
    QString link_filter_text() const { return link_filter_text_; }
    void set_link_filter_text(const QString& value);
    QStringList link_target_choices() const { return link_target_choices_; }
    void set_link_target_choices(const QStringList& value);
    int link_target_index() const { return link_target_index_; }
    void set_link_target_index(int value);
    QAbstractListModel* link_rows();
    const RowListModel<RelationItem>& link_rows_model() const { return link_rows_; }
    void set_link_rows(std::vector<RelationItem> rows);

    // Callbacks raised by the views. Each forwards to the one handler installed for it;
    // with no handler the call does nothing.
    Q_INVOKABLE void on_add_category(bool is_type, const QString& name);
    Q_INVOKABLE void on_new_document();
    Q_INVOKABLE void on_confirm_cancelled();
    Q_INVOKABLE void on_confirm_accepted();
    Q_INVOKABLE void on_check_update();
    Q_INVOKABLE void on_empty_trash();
    Q_INVOKABLE void on_delete_category(bool is_type, const QString& name);
    Q_INVOKABLE void on_delete_document(const QString& id);
    Q_INVOKABLE void on_show_detail(const QString& id);
    Q_INVOKABLE void on_hide_update_banner();
    Q_INVOKABLE void on_edit_document(const QString& id);
    Q_INVOKABLE void on_export_backup_json();
    Q_INVOKABLE void on_export_backup_zip();
    Q_INVOKABLE void on_clear_unclassified_filter();
    Q_INVOKABLE void on_close_document_form();
    Q_INVOKABLE void on_pick_attachment();
    Q_INVOKABLE void on_remove_attachment();
    Q_INVOKABLE void on_rerun_recognition();
    Q_INVOKABLE void on_save_document();
    Q_INVOKABLE void on_import_backup();
    Q_INVOKABLE void on_install_update();
    Q_INVOKABLE void on_next_page();
    Q_INVOKABLE void on_open_data_folder();
    Q_INVOKABLE void on_filter_by_category(const QString& name);
    Q_INVOKABLE void on_previous_page();
    Q_INVOKABLE void on_purge_document(const QString& id);
    Q_INVOKABLE void on_add_relation();
    Q_INVOKABLE void on_close_relations_dialog();
    Q_INVOKABLE void on_link_filter_changed(const QString& text);
    Q_INVOKABLE void on_remove_relation(const QString& relation_id);
    Q_INVOKABLE void on_clear_filters();
    Q_INVOKABLE void on_restore_document(const QString& id);
    Q_INVOKABLE void on_search_changed(const QString& text);
    Q_INVOKABLE void on_select_category_tab(int tab);
    Q_INVOKABLE void on_select_section(int section);
    Q_INVOKABLE void on_test_recognition();
    Q_INVOKABLE void on_auto_ocr_changed(bool enabled);
    Q_INVOKABLE void on_toggle_starred(const QString& id);
    Q_INVOKABLE void on_open_attachment(const QString& id);
    Q_INVOKABLE void on_close_detail();
    Q_INVOKABLE void on_open_relations_dialog(const QString& id);
    Q_INVOKABLE void on_save_attachment_copy(const QString& id);

    // Handler installation, once per callback at start-up (see handler_problems()).
    void install_on_add_category(std::function<void(bool, const QString&)> handler);
    void install_on_new_document(std::function<void()> handler);
    void install_on_confirm_cancelled(std::function<void()> handler);
    void install_on_confirm_accepted(std::function<void()> handler);
    void install_on_check_update(std::function<void()> handler);
    void install_on_empty_trash(std::function<void()> handler);
    void install_on_delete_category(std::function<void(bool, const QString&)> handler);
    void install_on_delete_document(std::function<void(const QString&)> handler);
    void install_on_show_detail(std::function<void(const QString&)> handler);
    void install_on_hide_update_banner(std::function<void()> handler);
    void install_on_edit_document(std::function<void(const QString&)> handler);
    void install_on_export_backup_json(std::function<void()> handler);
    void install_on_export_backup_zip(std::function<void()> handler);
    void install_on_clear_unclassified_filter(std::function<void()> handler);
    void install_on_close_document_form(std::function<void()> handler);
    void install_on_pick_attachment(std::function<void()> handler);
    void install_on_remove_attachment(std::function<void()> handler);
    void install_on_rerun_recognition(std::function<void()> handler);
    void install_on_save_document(std::function<void()> handler);
    void install_on_import_backup(std::function<void()> handler);
    void install_on_install_update(std::function<void()> handler);
    void install_on_next_page(std::function<void()> handler);
    void install_on_open_data_folder(std::function<void()> handler);
    void install_on_filter_by_category(std::function<void(const QString&)> handler);
    void install_on_previous_page(std::function<void()> handler);
    void install_on_purge_document(std::function<void(const QString&)> handler);
    void install_on_add_relation(std::function<void()> handler);
    void install_on_close_relations_dialog(std::function<void()> handler);
    void install_on_link_filter_changed(std::function<void(const QString&)> handler);
    void install_on_remove_relation(std::function<void(const QString&)> handler);
    void install_on_clear_filters(std::function<void()> handler);
    void install_on_restore_document(std::function<void(const QString&)> handler);
    void install_on_search_changed(std::function<void(const QString&)> handler);
    void install_on_select_category_tab(std::function<void(int)> handler);
    void install_on_select_section(std::function<void(int)> handler);
    void install_on_test_recognition(std::function<void()> handler);
    void install_on_auto_ocr_changed(std::function<void(bool)> handler);
    void install_on_toggle_starred(std::function<void(const QString&)> handler);
    void install_on_open_attachment(std::function<void(const QString&)> handler);
    void install_on_close_detail(std::function<void()> handler);
    void install_on_open_relations_dialog(std::function<void(const QString&)> handler);
    void install_on_save_attachment_copy(std::function<void(const QString&)> handler);

    // The names of every callback, in the order of the contract.
    static const std::vector<std::string_view>& callback_names();
    // Callbacks that have no handler or more than one installed; empty when the wiring is right.
    std::vector<std::string> handler_problems() const;

signals:
    void current_sectionChanged();
    void page_titleChanged();
    void sidebar_collapsedChanged();
    void search_popup_visibleChanged();
    void toast_textChanged();
    void confirm_dialog_visibleChanged();
    void document_form_visibleChanged();
    void relations_dialog_visibleChanged();
    void detail_dialog_visibleChanged();
    void content_widthChanged();
    void content_heightChanged();
    void confirm_titleChanged();
    void confirm_messageChanged();
    void confirm_button_textChanged();
    void confirm_dangerChanged();
    void confirm_show_cancelChanged();
    void agency_filterChanged();
    void type_filterChanged();
    void field_filterChanged();
    void year_filterChanged();
    void agency_choicesChanged();
    void type_choicesChanged();
    void field_choicesChanged();
    void year_choicesChanged();
    void match_countChanged();
    void page_numberChanged();
    void page_countChanged();
    void empty_list_textChanged();
    void unclassified_filter_textChanged();
    void result_countChanged();
    void document_countChanged();
    void starred_countChanged();
    void type_countChanged();
    void field_countChanged();
    void search_textChanged();
    void category_tabChanged();
    void trash_countChanged();
    void auto_ocr_enabledChanged();
    void type_listChanged();
    void field_listChanged();
    void new_type_textChanged();
    void new_field_textChanged();
    void test_recognition_busyChanged();
    void test_recognition_textChanged();
    void backup_busyChanged();
    void backup_status_textChanged();
    void import_replaceChanged();
    void data_folderChanged();
    void app_versionChanged();
    void update_busyChanged();
    void update_status_textChanged();
    void update_banner_visibleChanged();
    void update_banner_textChanged();
    void update_availableChanged();
    void form_codeChanged();
    void form_titleChanged();
    void form_typeChanged();
    void form_fieldChanged();
    void form_issuerChanged();
    void form_dateChanged();
    void form_signerChanged();
    void form_positionChanged();
    void form_noteChanged();
    void form_type_choicesChanged();
    void form_field_choicesChanged();
    void form_is_editChanged();
    void form_attachment_nameChanged();
    void form_has_attachmentChanged();
    void form_recognizingChanged();
    void form_status_textChanged();
    void form_status_is_errorChanged();
    void form_error_textChanged();
    void detail_idChanged();
    void detail_codeChanged();
    void detail_titleChanged();
    void detail_typeChanged();
    void detail_fieldChanged();
    void detail_issuerChanged();
    void detail_signerChanged();
    void detail_positionChanged();
    void detail_dateChanged();
    void detail_noteChanged();
    void detail_has_fileChanged();
    void links_subtitleChanged();
    void link_kind_choicesChanged();
    void link_kind_indexChanged();
    void link_direction_indexChanged();
    void link_filter_textChanged();
    void link_target_choicesChanged();
    void link_target_indexChanged();

private:
    template <class F, class... A>
    void raise(std::string_view name, const F& handler, A&&... args);

    int current_section_ = 0;
    QString page_title_ = QString::fromUtf8("Tổng quan");
    bool sidebar_collapsed_ = false;
    bool search_popup_visible_ = false;
    QString toast_text_{};
    bool confirm_dialog_visible_ = false;
    bool document_form_visible_ = false;
    bool relations_dialog_visible_ = false;
    bool detail_dialog_visible_ = false;
    float content_width_ = 0.0f;
    float content_height_ = 0.0f;
    QString confirm_title_{};
    QString confirm_message_{};
    QString confirm_button_text_ = QString::fromUtf8("Xác nhận");
    bool confirm_danger_ = false;
    bool confirm_show_cancel_ = true;
    RowListModel<DocRow> document_rows_;
    QString agency_filter_ = QString::fromUtf8(ALL_AGENCIES);
    QString type_filter_ = QString::fromUtf8(ALL_TYPES);
    QString field_filter_ = QString::fromUtf8(ALL_FIELDS);
    QString year_filter_ = QString::fromUtf8(ALL_YEARS);
    QStringList agency_choices_ = QStringList{QString::fromUtf8(ALL_AGENCIES)};
    QStringList type_choices_ = QStringList{QString::fromUtf8(ALL_TYPES)};
    QStringList field_choices_ = QStringList{QString::fromUtf8(ALL_FIELDS)};
    QStringList year_choices_ = QStringList{QString::fromUtf8(ALL_YEARS)};
    int match_count_ = 0;
    int page_number_ = 1;
    int page_count_ = 1;
    QString empty_list_text_ = QString::fromUtf8(EMPTY_STORE_TEXT);
    QString unclassified_filter_text_{};
    int result_count_ = 0;
    int document_count_ = 0;
    int starred_count_ = 0;
    int type_count_ = 0;
    int field_count_ = 0;
    QString search_text_{};
    int category_tab_ = 0;
    RowListModel<CategoryItem> category_rows_;
    RowListModel<TrashItem> trash_rows_;
    int trash_count_ = 0;
    bool auto_ocr_enabled_ = true;
    QStringList type_list_{};
    QStringList field_list_{};
    QString new_type_text_{};
    QString new_field_text_{};
    bool test_recognition_busy_ = false;
    QString test_recognition_text_{};
    bool backup_busy_ = false;
    QString backup_status_text_{};
    bool import_replace_ = false;
    QString data_folder_{};
    QString app_version_ = QString::fromUtf8("2.0.0");
    bool update_busy_ = false;
    QString update_status_text_{};
    bool update_banner_visible_ = false;
    QString update_banner_text_{};
    bool update_available_ = false;
    QString form_code_{};
    QString form_title_{};
    QString form_type_{};
    QString form_field_{};
    QString form_issuer_{};
    QString form_date_{};
    QString form_signer_{};
    QString form_position_{};
    QString form_note_{};
    QStringList form_type_choices_{};
    QStringList form_field_choices_{};
    bool form_is_edit_ = false;
    QString form_attachment_name_{};
    bool form_has_attachment_ = false;
    bool form_recognizing_ = false;
    QString form_status_text_{};
    bool form_status_is_error_ = false;
    QString form_error_text_{};
    QString detail_id_{};
    QString detail_code_{};
    QString detail_title_{};
    QString detail_type_{};
    QString detail_field_{};
    QString detail_issuer_{};
    QString detail_signer_{};
    QString detail_position_{};
    QString detail_date_{};
    QString detail_note_{};
    bool detail_has_file_ = false;
    RowListModel<RelationItem> detail_relation_rows_;
    QString links_subtitle_{};
    QStringList link_kind_choices_{};
    int link_kind_index_ = 4;
    int link_direction_index_ = 0;
    QString link_filter_text_{};
    QStringList link_target_choices_{};
    int link_target_index_ = 0;
    RowListModel<RelationItem> link_rows_;

    std::function<void(bool, const QString&)> on_add_category_handler_;
    std::function<void()> on_new_document_handler_;
    std::function<void()> on_confirm_cancelled_handler_;
    std::function<void()> on_confirm_accepted_handler_;
    std::function<void()> on_check_update_handler_;
    std::function<void()> on_empty_trash_handler_;
    std::function<void(bool, const QString&)> on_delete_category_handler_;
    std::function<void(const QString&)> on_delete_document_handler_;
    std::function<void(const QString&)> on_show_detail_handler_;
    std::function<void()> on_hide_update_banner_handler_;
    std::function<void(const QString&)> on_edit_document_handler_;
    std::function<void()> on_export_backup_json_handler_;
    std::function<void()> on_export_backup_zip_handler_;
    std::function<void()> on_clear_unclassified_filter_handler_;
    std::function<void()> on_close_document_form_handler_;
    std::function<void()> on_pick_attachment_handler_;
    std::function<void()> on_remove_attachment_handler_;
    std::function<void()> on_rerun_recognition_handler_;
    std::function<void()> on_save_document_handler_;
    std::function<void()> on_import_backup_handler_;
    std::function<void()> on_install_update_handler_;
    std::function<void()> on_next_page_handler_;
    std::function<void()> on_open_data_folder_handler_;
    std::function<void(const QString&)> on_filter_by_category_handler_;
    std::function<void()> on_previous_page_handler_;
    std::function<void(const QString&)> on_purge_document_handler_;
    std::function<void()> on_add_relation_handler_;
    std::function<void()> on_close_relations_dialog_handler_;
    std::function<void(const QString&)> on_link_filter_changed_handler_;
    std::function<void(const QString&)> on_remove_relation_handler_;
    std::function<void()> on_clear_filters_handler_;
    std::function<void(const QString&)> on_restore_document_handler_;
    std::function<void(const QString&)> on_search_changed_handler_;
    std::function<void(int)> on_select_category_tab_handler_;
    std::function<void(int)> on_select_section_handler_;
    std::function<void()> on_test_recognition_handler_;
    std::function<void(bool)> on_auto_ocr_changed_handler_;
    std::function<void(const QString&)> on_toggle_starred_handler_;
    std::function<void(const QString&)> on_open_attachment_handler_;
    std::function<void()> on_close_detail_handler_;
    std::function<void(const QString&)> on_open_relations_dialog_handler_;
    std::function<void(const QString&)> on_save_attachment_copy_handler_;
    std::array<int, 42> install_counts_{};
};

}  // namespace kavelo::app
