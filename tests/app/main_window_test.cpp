// The window contract: every property with its type and initial value, every list model with
// its role names, every callback; and the object's own rules (notify only on change, a write
// never raises a callback, one handler per callback).

#include "app/main_window.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app_test_support.h"

namespace kavelo::app {
namespace {

using testing::qs;

struct PropertyRow {
    const char* name;
    const char* type;
    QVariant initial;  // invalid for list models
    const char* rows;  // row record of a list model, else ""
};

std::vector<PropertyRow> contract_properties() {
    return {
        {"current_section", "int", QVariant(0), ""},
        {"page_title", "QString", QVariant(qs("Tổng quan")), ""},
        {"sidebar_collapsed", "bool", QVariant(false), ""},
        {"search_popup_visible", "bool", QVariant(false), ""},
        {"toast_text", "QString", QVariant(QString()), ""},
        {"confirm_dialog_visible", "bool", QVariant(false), ""},
        {"document_form_visible", "bool", QVariant(false), ""},
        {"relations_dialog_visible", "bool", QVariant(false), ""},
        {"detail_dialog_visible", "bool", QVariant(false), ""},
        {"content_width", "float", QVariant(0.0f), ""},
        {"content_height", "float", QVariant(0.0f), ""},
        {"confirm_title", "QString", QVariant(QString()), ""},
        {"confirm_message", "QString", QVariant(QString()), ""},
        {"confirm_button_text", "QString", QVariant(qs("Xác nhận")), ""},
        {"confirm_danger", "bool", QVariant(false), ""},
        {"confirm_show_cancel", "bool", QVariant(true), ""},
        {"document_rows", "kavelo::app::RowList*", QVariant(), "DocRow"},
        {"agency_filter", "QString", QVariant(qs("Tất cả cơ quan")), ""},
        {"type_filter", "QString", QVariant(qs("Tất cả loại")), ""},
        {"field_filter", "QString", QVariant(qs("Mọi lĩnh vực")), ""},
        {"year_filter", "QString", QVariant(qs("Tất cả năm")), ""},
        {"agency_choices", "QStringList", QVariant(QStringList{qs("Tất cả cơ quan")}), ""},
        {"type_choices", "QStringList", QVariant(QStringList{qs("Tất cả loại")}), ""},
        {"field_choices", "QStringList", QVariant(QStringList{qs("Mọi lĩnh vực")}), ""},
        {"year_choices", "QStringList", QVariant(QStringList{qs("Tất cả năm")}), ""},
        {"match_count", "int", QVariant(0), ""},
        {"page_number", "int", QVariant(1), ""},
        {"page_count", "int", QVariant(1), ""},
        {"empty_list_text", "QString",
         QVariant(qs("Kho tài liệu đang trống. Bấm \"Thêm văn bản\" để bắt đầu.")), ""},
        {"unclassified_filter_text", "QString", QVariant(QString()), ""},
        {"result_count", "int", QVariant(0), ""},
        {"document_count", "int", QVariant(0), ""},
        {"starred_count", "int", QVariant(0), ""},
        {"type_count", "int", QVariant(0), ""},
        {"field_count", "int", QVariant(0), ""},
        {"search_text", "QString", QVariant(QString()), ""},
        {"category_tab", "int", QVariant(0), ""},
        {"category_rows", "kavelo::app::RowList*", QVariant(), "CategoryItem"},
        {"trash_rows", "kavelo::app::RowList*", QVariant(), "TrashItem"},
        {"trash_count", "int", QVariant(0), ""},
        {"auto_ocr_enabled", "bool", QVariant(true), ""},
        {"type_list", "QStringList", QVariant(QStringList()), ""},
        {"field_list", "QStringList", QVariant(QStringList()), ""},
        {"new_type_text", "QString", QVariant(QString()), ""},
        {"new_field_text", "QString", QVariant(QString()), ""},
        {"test_recognition_busy", "bool", QVariant(false), ""},
        {"test_recognition_text", "QString", QVariant(QString()), ""},
        {"backup_busy", "bool", QVariant(false), ""},
        {"backup_status_text", "QString", QVariant(QString()), ""},
        {"import_replace", "bool", QVariant(false), ""},
        {"data_folder", "QString", QVariant(QString()), ""},
        {"app_version", "QString", QVariant(qs("2.0.0")), ""},
        {"update_busy", "bool", QVariant(false), ""},
        {"update_status_text", "QString", QVariant(QString()), ""},
        {"update_banner_visible", "bool", QVariant(false), ""},
        {"update_banner_text", "QString", QVariant(QString()), ""},
        {"update_available", "bool", QVariant(false), ""},
        {"form_code", "QString", QVariant(QString()), ""},
        {"form_title", "QString", QVariant(QString()), ""},
        {"form_type", "QString", QVariant(QString()), ""},
        {"form_field", "QString", QVariant(QString()), ""},
        {"form_issuer", "QString", QVariant(QString()), ""},
        {"form_date", "QString", QVariant(QString()), ""},
        {"form_signer", "QString", QVariant(QString()), ""},
        {"form_position", "QString", QVariant(QString()), ""},
        {"form_note", "QString", QVariant(QString()), ""},
        {"form_type_choices", "QStringList", QVariant(QStringList()), ""},
        {"form_field_choices", "QStringList", QVariant(QStringList()), ""},
        {"form_is_edit", "bool", QVariant(false), ""},
        {"form_attachment_name", "QString", QVariant(QString()), ""},
        {"form_has_attachment", "bool", QVariant(false), ""},
        {"form_recognizing", "bool", QVariant(false), ""},
        {"form_status_text", "QString", QVariant(QString()), ""},
        {"form_status_is_error", "bool", QVariant(false), ""},
        {"form_error_text", "QString", QVariant(QString()), ""},
        {"detail_id", "QString", QVariant(QString()), ""},
        {"detail_code", "QString", QVariant(QString()), ""},
        {"detail_title", "QString", QVariant(QString()), ""},
        {"detail_type", "QString", QVariant(QString()), ""},
        {"detail_field", "QString", QVariant(QString()), ""},
        {"detail_issuer", "QString", QVariant(QString()), ""},
        {"detail_signer", "QString", QVariant(QString()), ""},
        {"detail_position", "QString", QVariant(QString()), ""},
        {"detail_date", "QString", QVariant(QString()), ""},
        {"detail_note", "QString", QVariant(QString()), ""},
        {"detail_has_file", "bool", QVariant(false), ""},
        {"detail_relation_rows", "kavelo::app::RowList*", QVariant(), "RelationItem"},
        {"links_subtitle", "QString", QVariant(QString()), ""},
        {"link_kind_choices", "QStringList", QVariant(QStringList()), ""},
        {"link_kind_index", "int", QVariant(4), ""},
        {"link_direction_index", "int", QVariant(0), ""},
        {"link_filter_text", "QString", QVariant(QString()), ""},
        {"link_target_choices", "QStringList", QVariant(QStringList()), ""},
        {"link_target_index", "int", QVariant(0), ""},
        {"link_rows", "kavelo::app::RowList*", QVariant(), "RelationItem"},
    };
}

struct CallbackRow {
    const char* name;
    std::vector<const char*> argument_types;
};

std::vector<CallbackRow> contract_callbacks() {
    return {
        {"on_add_category", {"bool", "QString"}},
        {"on_new_document", {}},
        {"on_confirm_cancelled", {}},
        {"on_confirm_accepted", {}},
        {"on_check_update", {}},
        {"on_empty_trash", {}},
        {"on_delete_category", {"bool", "QString"}},
        {"on_delete_document", {"QString"}},
        {"on_show_detail", {"QString"}},
        {"on_hide_update_banner", {}},
        {"on_edit_document", {"QString"}},
        {"on_export_backup_json", {}},
        {"on_export_backup_zip", {}},
        {"on_clear_unclassified_filter", {}},
        {"on_close_document_form", {}},
        {"on_pick_attachment", {}},
        {"on_remove_attachment", {}},
        {"on_rerun_recognition", {}},
        {"on_save_document", {}},
        {"on_import_backup", {}},
        {"on_install_update", {}},
        {"on_next_page", {}},
        {"on_open_data_folder", {}},
        {"on_filter_by_category", {"QString"}},
        {"on_previous_page", {}},
        {"on_purge_document", {"QString"}},
        {"on_add_relation", {}},
        {"on_close_relations_dialog", {}},
        {"on_link_filter_changed", {"QString"}},
        {"on_remove_relation", {"QString"}},
        {"on_clear_filters", {}},
        {"on_restore_document", {"QString"}},
        {"on_search_changed", {"QString"}},
        {"on_select_category_tab", {"int"}},
        {"on_select_section", {"int"}},
        {"on_test_recognition", {}},
        {"on_auto_ocr_changed", {"bool"}},
        {"on_toggle_starred", {"QString"}},
        {"on_open_attachment", {"QString"}},
        {"on_close_detail", {}},
        {"on_open_relations_dialog", {"QString"}},
        {"on_save_attachment_copy", {"QString"}},
    };
}

const std::map<std::string, std::vector<std::string>>& row_roles() {
    static const std::map<std::string, std::vector<std::string>> roles{
        {"DocRow",
         {"code", "date", "doc_type", "field", "file_name", "has_file", "id", "issuer", "note", "number",
          "position", "signer", "starred", "title"}},
        {"TrashItem", {"code", "deleted_at", "doc_type", "id", "title"}},
        // The classification rows also offer the entry after each one (row_models.h).
        {"CategoryItem", {"count", "name", "next_count", "next_name"}},
        {"RelationItem", {"id", "kind_label", "other_id", "other_text"}},
    };
    return roles;
}

std::vector<std::string> sorted_roles(const QAbstractItemModel& model) {
    std::vector<std::string> names;
    for (const QByteArray& name : model.roleNames()) names.push_back(name.toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MainWindowContract, EveryPropertyHasItsTypeAndInitialValue) {
    MainWindow window;
    const QMetaObject* meta = window.metaObject();
    const std::vector<PropertyRow> rows = contract_properties();
    std::set<std::string> expected_names;
    for (const PropertyRow& row : rows) {
        SCOPED_TRACE(row.name);
        expected_names.insert(row.name);
        const int index = meta->indexOfProperty(row.name);
        ASSERT_GE(index, 0) << "missing property";
        const QMetaProperty property = meta->property(index);
        EXPECT_STREQ(property.typeName(), row.type);
        if (std::string(row.rows).empty()) {
            EXPECT_TRUE(property.isWritable());
            EXPECT_TRUE(property.hasNotifySignal());
            EXPECT_EQ(property.read(&window), row.initial);
        } else {
            auto* model = property.read(&window).value<QAbstractListModel*>();
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->rowCount(), 0);
            std::vector<std::string> expected = row_roles().at(row.rows);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(sorted_roles(*model), expected);
        }
    }
    // Nothing beyond the contract (QObject's own objectName aside).
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        EXPECT_TRUE(expected_names.count(meta->property(i).name()))
            << "unexpected property " << meta->property(i).name();
    }
    EXPECT_EQ(meta->propertyCount() - meta->propertyOffset(), static_cast<int>(rows.size()));
}

TEST(MainWindowContract, EveryCallbackIsAnInvokableMethodWithItsArguments) {
    MainWindow window;
    const QMetaObject* meta = window.metaObject();
    const std::vector<CallbackRow> rows = contract_callbacks();
    ASSERT_EQ(rows.size(), 42u);
    std::vector<std::string> expected_names;
    for (const CallbackRow& row : rows) {
        SCOPED_TRACE(row.name);
        expected_names.push_back(row.name);
        int found = -1;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            if (meta->method(i).name() == row.name) found = i;
        }
        ASSERT_GE(found, 0);
        const QMetaMethod method = meta->method(found);
        EXPECT_EQ(method.methodType(), QMetaMethod::Method);
        EXPECT_EQ(method.access(), QMetaMethod::Public);
        EXPECT_EQ(method.returnType(), QMetaType::Void);
        ASSERT_EQ(method.parameterCount(), static_cast<int>(row.argument_types.size()));
        for (int a = 0; a < method.parameterCount(); ++a) {
            EXPECT_STREQ(method.parameterTypeName(a).constData(),
                         row.argument_types[static_cast<std::size_t>(a)]);
        }
    }
    std::vector<std::string> listed(MainWindow::callback_names().begin(), MainWindow::callback_names().end());
    EXPECT_EQ(listed, expected_names);
}

// A value different from the property's current one, of its type.
QVariant other_value(const QVariant& current) {
    switch (current.metaType().id()) {
        case QMetaType::Bool:
            return !current.toBool();
        case QMetaType::Int:
            return current.toInt() + 7;
        case QMetaType::Float:
            return current.toFloat() + 3.5f;
        case QMetaType::QString:
            return current.toString() + QStringLiteral("x");
        case QMetaType::QStringList:
            return current.toStringList() + QStringList{QStringLiteral("x")};
        default:
            return {};
    }
}

TEST(MainWindowContract, SettersNotifyOnlyOnARealChangeAndNeverRaiseACallback) {
    MainWindow window;
    int raised = 0;
    // Every callback gets a handler that counts, as start-up would install.
    window.install_on_add_category([&](bool, const QString&) { ++raised; });
    window.install_on_search_changed([&](const QString&) { ++raised; });
    window.install_on_select_section([&](int) { ++raised; });
    window.install_on_clear_unclassified_filter([&] { ++raised; });
    window.install_on_auto_ocr_changed([&](bool) { ++raised; });
    window.install_on_link_filter_changed([&](const QString&) { ++raised; });
    const QMetaObject* meta = window.metaObject();
    for (const PropertyRow& row : contract_properties()) {
        if (!std::string(row.rows).empty()) continue;
        SCOPED_TRACE(row.name);
        const QMetaProperty property = meta->property(meta->indexOfProperty(row.name));
        QSignalSpy spy(&window, property.notifySignal());
        ASSERT_TRUE(property.write(&window, property.read(&window)));
        EXPECT_EQ(spy.count(), 0) << "same value notified";
        const QVariant changed = other_value(property.read(&window));
        ASSERT_TRUE(changed.isValid());
        ASSERT_TRUE(property.write(&window, changed));
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(property.read(&window), changed);
        ASSERT_TRUE(property.write(&window, changed));
        EXPECT_EQ(spy.count(), 1);
    }
    EXPECT_EQ(raised, 0);
}

TEST(MainWindowCallbacks, ForwardToTheInstalledHandlerWithTheirArguments) {
    MainWindow window;
    window.on_delete_document(QStringLiteral("doc_1"));  // no handler yet: nothing happens
    std::vector<std::string> calls;
    window.install_on_delete_document(
        [&](const QString& id) { calls.push_back("delete " + id.toStdString()); });
    window.install_on_add_category([&](bool is_type, const QString& name) {
        calls.push_back((is_type ? "type " : "field ") + name.toStdString());
    });
    window.install_on_select_section(
        [&](int section) { calls.push_back("section " + std::to_string(section)); });
    window.on_delete_document(QStringLiteral("doc_1"));
    window.on_add_category(false, qs("Hình sự"));
    window.on_select_section(-1);
    EXPECT_EQ(calls, (std::vector<std::string>{"delete doc_1", "field Hình sự", "section -1"}));
}

TEST(MainWindowCallbacks, AnEscapedExceptionStaysInsideTheCall) {
    MainWindow window;
    window.install_on_next_page([] { throw std::runtime_error("boom"); });
    EXPECT_NO_THROW(window.on_next_page());
}

TEST(MainWindowCallbacks, HandlerProblemsNameMissingAndDoubleInstalls) {
    MainWindow window;
    EXPECT_EQ(window.handler_problems().size(), 42u);
    window.install_on_next_page([] {});
    window.install_on_next_page([] {});
    const std::vector<std::string> problems = window.handler_problems();
    EXPECT_EQ(problems.size(), 42u);
    EXPECT_NE(std::find(problems.begin(), problems.end(), "on_next_page: installed twice"), problems.end());
    EXPECT_NE(std::find(problems.begin(), problems.end(), "on_new_document: no handler"), problems.end());
}

}  // namespace
}  // namespace kavelo::app
