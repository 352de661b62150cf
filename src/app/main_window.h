#pragma once

// The window object: every value the views show or collect, every list they display and
// every action they raise. It holds state, not logic: the controller writes properties and
// installs one handler per callback; views read properties, write the two-way linked ones
// and call the callbacks as methods (a QML handler named `on_...` would be taken for a signal
// handler, so views always call `win.on_...(...)`).
//
// The contract is written once, as the two tables below; the macros after them expand each
// row into its declarations (moc runs its own preprocessor over macros defined in this file,
// so it sees the expanded Q_PROPERTY and signal lines). main_window.cpp expands the same rows
// into the definitions.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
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

// The properties, in the order of the window contract. A row is one of
//   X(VALUE, type, name, initial value): `name()`, `set_name(value)`, which notifies only on a
//       real change, and the signal `nameChanged`;
//   X(ROWS, row record, name, ): a list model of those rows, `name()` for the views,
//       `name_model()` for reading the rows and `set_name(rows)`, which replaces them.
// clang-format off
#define KAVELO_WINDOW_PROPERTIES(X)                                                                \
    /* navigation, header and overlays */                                                          \
    X(VALUE, int,          current_section,          0)                                            \
    X(VALUE, QString,      page_title,               QString::fromUtf8("Tổng quan"))               \
    X(VALUE, bool,         sidebar_collapsed,        false)                                        \
    X(VALUE, bool,         search_popup_visible,     false)                                        \
    X(VALUE, QString,      toast_text,               {})                                           \
    X(VALUE, bool,         confirm_dialog_visible,   false)                                        \
    X(VALUE, bool,         document_form_visible,    false)                                        \
    X(VALUE, bool,         relations_dialog_visible, false)                                        \
    X(VALUE, bool,         detail_dialog_visible,    false)                                        \
    X(VALUE, float,        content_width,            0.0f)                                         \
    X(VALUE, float,        content_height,           0.0f)                                         \
    /* confirmation and message dialog */                                                          \
    X(VALUE, QString,      confirm_title,            {})                                           \
    X(VALUE, QString,      confirm_message,          {})                                           \
    X(VALUE, QString,      confirm_button_text,      QString::fromUtf8("Xác nhận"))                \
    X(VALUE, bool,         confirm_danger,           false)                                        \
    X(VALUE, bool,         confirm_show_cancel,      true)                                         \
    /* document list page, its filters and the dashboard */                                        \
    X(ROWS,  DocRow,       document_rows,            )                                             \
    X(VALUE, QString,      agency_filter,            QString::fromUtf8(ALL_AGENCIES))              \
    X(VALUE, QString,      type_filter,              QString::fromUtf8(ALL_TYPES))                 \
    X(VALUE, QString,      field_filter,             QString::fromUtf8(ALL_FIELDS))                \
    X(VALUE, QString,      year_filter,              QString::fromUtf8(ALL_YEARS))                 \
    X(VALUE, QStringList,  agency_choices,           QStringList{QString::fromUtf8(ALL_AGENCIES)}) \
    X(VALUE, QStringList,  type_choices,             QStringList{QString::fromUtf8(ALL_TYPES)})    \
    X(VALUE, QStringList,  field_choices,            QStringList{QString::fromUtf8(ALL_FIELDS)})   \
    X(VALUE, QStringList,  year_choices,             QStringList{QString::fromUtf8(ALL_YEARS)})    \
    X(VALUE, int,          match_count,              0)                                            \
    X(VALUE, int,          page_number,              1)                                            \
    X(VALUE, int,          page_count,               1)                                            \
    X(VALUE, QString,      empty_list_text,          QString::fromUtf8(EMPTY_STORE_TEXT))          \
    X(VALUE, QString,      unclassified_filter_text, {})                                           \
    X(VALUE, int,          result_count,             0)                                            \
    X(VALUE, int,          document_count,           0)                                            \
    X(VALUE, int,          starred_count,            0)                                            \
    X(VALUE, int,          type_count,               0)                                            \
    X(VALUE, int,          field_count,              0)                                            \
    /* search */                                                                                   \
    X(VALUE, QString,      search_text,              {})                                           \
    /* classification page */                                                                      \
    X(VALUE, int,          category_tab,             0)                                            \
    X(ROWS,  CategoryItem, category_rows,            )                                             \
    /* trash page */                                                                               \
    X(ROWS,  TrashItem,    trash_rows,               )                                             \
    X(VALUE, int,          trash_count,              0)                                            \
    /* settings page */                                                                            \
    X(VALUE, bool,         auto_ocr_enabled,         true)                                         \
    X(VALUE, QStringList,  type_list,                {})                                           \
    X(VALUE, QStringList,  field_list,               {})                                           \
    X(VALUE, QString,      new_type_text,            {})                                           \
    X(VALUE, QString,      new_field_text,           {})                                           \
    X(VALUE, bool,         test_recognition_busy,    false)                                        \
    X(VALUE, QString,      test_recognition_text,    {})                                           \
    X(VALUE, bool,         backup_busy,              false)                                        \
    X(VALUE, QString,      backup_status_text,       {})                                           \
    X(VALUE, bool,         import_replace,           false)                                        \
    X(VALUE, QString,      data_folder,              {})                                           \
    X(VALUE, QString,      app_version,              QString::fromUtf8("2.0.0"))                   \
    X(VALUE, bool,         update_busy,              false)                                        \
    X(VALUE, QString,      update_status_text,       {})                                           \
    /* update banner */                                                                            \
    X(VALUE, bool,         update_banner_visible,    false)                                        \
    X(VALUE, QString,      update_banner_text,       {})                                           \
    X(VALUE, bool,         update_available,         false)                                        \
    /* document form */                                                                            \
    X(VALUE, QString,      form_code,                {})                                           \
    X(VALUE, QString,      form_title,               {})                                           \
    X(VALUE, QString,      form_type,                {})                                           \
    X(VALUE, QString,      form_field,               {})                                           \
    X(VALUE, QString,      form_issuer,              {})                                           \
    X(VALUE, QString,      form_date,                {})                                           \
    X(VALUE, QString,      form_signer,              {})                                           \
    X(VALUE, QString,      form_position,            {})                                           \
    X(VALUE, QString,      form_note,                {})                                           \
    X(VALUE, QStringList,  form_type_choices,        {})                                           \
    X(VALUE, QStringList,  form_field_choices,       {})                                           \
    X(VALUE, bool,         form_is_edit,             false)                                        \
    X(VALUE, QString,      form_attachment_name,     {})                                           \
    X(VALUE, bool,         form_has_attachment,      false)                                        \
    X(VALUE, bool,         form_recognizing,         false)                                        \
    X(VALUE, QString,      form_status_text,         {})                                           \
    X(VALUE, bool,         form_status_is_error,     false)                                        \
    X(VALUE, QString,      form_error_text,          {})                                           \
    /* detail dialog */                                                                            \
    X(VALUE, QString,      detail_id,                {})                                           \
    X(VALUE, QString,      detail_code,              {})                                           \
    X(VALUE, QString,      detail_title,             {})                                           \
    X(VALUE, QString,      detail_type,              {})                                           \
    X(VALUE, QString,      detail_field,             {})                                           \
    X(VALUE, QString,      detail_issuer,            {})                                           \
    X(VALUE, QString,      detail_signer,            {})                                           \
    X(VALUE, QString,      detail_position,          {})                                           \
    X(VALUE, QString,      detail_date,              {})                                           \
    X(VALUE, QString,      detail_note,              {})                                           \
    X(VALUE, bool,         detail_has_file,          false)                                        \
    X(ROWS,  RelationItem, detail_relation_rows,     )                                             \
    /* relations dialog */                                                                         \
    X(VALUE, QString,      links_subtitle,           {})                                           \
    X(VALUE, QStringList,  link_kind_choices,        {})                                           \
    X(VALUE, int,          link_kind_index,          4)                                            \
    X(VALUE, int,          link_direction_index,     0)                                            \
    X(VALUE, QString,      link_filter_text,         {})                                           \
    X(VALUE, QStringList,  link_target_choices,      {})                                           \
    X(VALUE, int,          link_target_index,        0)                                            \
    X(ROWS,  RelationItem, link_rows,                )

// The callbacks, in the order of the window contract: X(name, (parameters), (arguments)).
#define KAVELO_WINDOW_CALLBACKS(X)                                                        \
    X(on_add_category,              (bool is_type, const QString& name), (is_type, name)) \
    X(on_new_document,              (),                                  ())              \
    X(on_confirm_cancelled,         (),                                  ())              \
    X(on_confirm_accepted,          (),                                  ())              \
    X(on_check_update,              (),                                  ())              \
    X(on_empty_trash,               (),                                  ())              \
    X(on_delete_category,           (bool is_type, const QString& name), (is_type, name)) \
    X(on_delete_document,           (const QString& id),                 (id))            \
    X(on_show_detail,               (const QString& id),                 (id))            \
    X(on_hide_update_banner,        (),                                  ())              \
    X(on_edit_document,             (const QString& id),                 (id))            \
    X(on_export_backup_json,        (),                                  ())              \
    X(on_export_backup_zip,         (),                                  ())              \
    X(on_clear_unclassified_filter, (),                                  ())              \
    X(on_close_document_form,       (),                                  ())              \
    X(on_pick_attachment,           (),                                  ())              \
    X(on_remove_attachment,         (),                                  ())              \
    X(on_rerun_recognition,         (),                                  ())              \
    X(on_save_document,             (),                                  ())              \
    X(on_import_backup,             (),                                  ())              \
    X(on_install_update,            (),                                  ())              \
    X(on_next_page,                 (),                                  ())              \
    X(on_open_data_folder,          (),                                  ())              \
    X(on_filter_by_category,        (const QString& name),               (name))          \
    X(on_previous_page,             (),                                  ())              \
    X(on_purge_document,            (const QString& id),                 (id))            \
    X(on_add_relation,              (),                                  ())              \
    X(on_close_relations_dialog,    (),                                  ())              \
    X(on_link_filter_changed,       (const QString& text),               (text))          \
    X(on_remove_relation,           (const QString& relation_id),        (relation_id))   \
    X(on_clear_filters,             (),                                  ())              \
    X(on_restore_document,          (const QString& id),                 (id))            \
    X(on_search_changed,            (const QString& text),               (text))          \
    X(on_select_category_tab,       (int tab),                           (tab))           \
    X(on_select_section,            (int section),                       (section))       \
    X(on_test_recognition,          (),                                  ())              \
    X(on_auto_ocr_changed,          (bool enabled),                      (enabled))       \
    X(on_toggle_starred,            (const QString& id),                 (id))            \
    X(on_open_attachment,           (const QString& id),                 (id))            \
    X(on_close_detail,              (),                                  ())              \
    X(on_open_relations_dialog,     (const QString& id),                 (id))            \
    X(on_save_attachment_copy,      (const QString& id),                 (id))
// clang-format on

// Setters take numbers by value and everything else by reference.
template <class T>
using WindowValueArg = std::conditional_t<std::is_arithmetic_v<T>, T, const T&>;

#define KAVELO_WINDOW_QPROPERTY(kind, type, name, initial) KAVELO_WINDOW_QPROPERTY_##kind(type, name)
#define KAVELO_WINDOW_QPROPERTY_VALUE(type, name) \
    Q_PROPERTY(type name READ name WRITE set_##name NOTIFY name##Changed)
#define KAVELO_WINDOW_QPROPERTY_ROWS(row, name) Q_PROPERTY(kavelo::app::RowList* name READ name CONSTANT)

#define KAVELO_WINDOW_ACCESSORS(kind, type, name, initial) KAVELO_WINDOW_ACCESSORS_##kind(type, name)
#define KAVELO_WINDOW_ACCESSORS_VALUE(type, name) \
    type name() const { return name##_; }         \
    void set_##name(WindowValueArg<type> value);
#define KAVELO_WINDOW_ACCESSORS_ROWS(row, name)                       \
    RowList* name() { return &name##_; }                              \
    const RowListModel<row>& name##_model() const { return name##_; } \
    void set_##name(std::vector<row> rows) { name##_.replace_rows(std::move(rows)); }

#define KAVELO_WINDOW_SIGNAL(kind, type, name, initial) KAVELO_WINDOW_SIGNAL_##kind(name)
#define KAVELO_WINDOW_SIGNAL_VALUE(name) void name##Changed();
#define KAVELO_WINDOW_SIGNAL_ROWS(name)

#define KAVELO_WINDOW_MEMBER(kind, type, name, initial) KAVELO_WINDOW_MEMBER_##kind(type, name, initial)
#define KAVELO_WINDOW_MEMBER_VALUE(type, name, initial) type name##_ = initial;
#define KAVELO_WINDOW_MEMBER_ROWS(row, name, initial) RowModelFor<row>::type name##_;

#define KAVELO_WINDOW_INVOKABLE(name, parameters, arguments) Q_INVOKABLE void name parameters;
#define KAVELO_WINDOW_INSTALLER(name, parameters, arguments) \
    void install_##name(std::function<void parameters> handler);
#define KAVELO_WINDOW_HANDLER(name, parameters, arguments) std::function<void parameters> name##_handler_;
#define KAVELO_WINDOW_ENUMERATOR(name, parameters, arguments) name,
#define KAVELO_WINDOW_COUNT_ONE(name, parameters, arguments) +1

// UI thread only.
class MainWindow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The program creates the one window object.")
    KAVELO_WINDOW_PROPERTIES(KAVELO_WINDOW_QPROPERTY)

public:
    // The callbacks by their place in the contract.
    enum class Callback : std::size_t { KAVELO_WINDOW_CALLBACKS(KAVELO_WINDOW_ENUMERATOR) };
    static constexpr std::size_t CALLBACK_COUNT = 0 KAVELO_WINDOW_CALLBACKS(KAVELO_WINDOW_COUNT_ONE);

    explicit MainWindow(QObject* parent = nullptr);
    ~MainWindow() override;

    KAVELO_WINDOW_PROPERTIES(KAVELO_WINDOW_ACCESSORS)

    // Callbacks raised by the views. Each forwards to the one handler installed for it;
    // with no handler the call does nothing.
    KAVELO_WINDOW_CALLBACKS(KAVELO_WINDOW_INVOKABLE)

    // Handler installation, once per callback at start-up (see handler_problems()).
    KAVELO_WINDOW_CALLBACKS(KAVELO_WINDOW_INSTALLER)

    // The names of every callback, in the order of the contract.
    static const std::vector<std::string_view>& callback_names();
    // Callbacks that have no handler or more than one installed; empty when the wiring is right.
    std::vector<std::string> handler_problems() const;

signals:
    KAVELO_WINDOW_PROPERTIES(KAVELO_WINDOW_SIGNAL)

private:
    template <class Call>
    void raise(Callback which, const Call& call);
    void count_install(Callback which) { ++install_counts_[static_cast<std::size_t>(which)]; }

    KAVELO_WINDOW_PROPERTIES(KAVELO_WINDOW_MEMBER)
    KAVELO_WINDOW_CALLBACKS(KAVELO_WINDOW_HANDLER)
    std::array<int, CALLBACK_COUNT> install_counts_{};
};

// The expansions above are for the class only; the two tables stay for main_window.cpp.
#undef KAVELO_WINDOW_QPROPERTY
#undef KAVELO_WINDOW_QPROPERTY_VALUE
#undef KAVELO_WINDOW_QPROPERTY_ROWS
#undef KAVELO_WINDOW_ACCESSORS
#undef KAVELO_WINDOW_ACCESSORS_VALUE
#undef KAVELO_WINDOW_ACCESSORS_ROWS
#undef KAVELO_WINDOW_SIGNAL
#undef KAVELO_WINDOW_SIGNAL_VALUE
#undef KAVELO_WINDOW_SIGNAL_ROWS
#undef KAVELO_WINDOW_MEMBER
#undef KAVELO_WINDOW_MEMBER_VALUE
#undef KAVELO_WINDOW_MEMBER_ROWS
#undef KAVELO_WINDOW_INVOKABLE
#undef KAVELO_WINDOW_INSTALLER
#undef KAVELO_WINDOW_HANDLER
#undef KAVELO_WINDOW_ENUMERATOR
#undef KAVELO_WINDOW_COUNT_ONE

}  // namespace kavelo::app
