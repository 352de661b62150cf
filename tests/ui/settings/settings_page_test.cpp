// The settings page loaded in the real window with the real window object: its texts, its
// conditional children, its two lists, the callbacks its controls raise and its geometry.

#include <QCoreApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/support/ui_harness.h"

namespace kavelo::testing {
namespace {

using Mode = UiWindow::Mode;

class SettingsPageTest : public ::testing::Test {
protected:
    void SetUp() override { page_ = open_page(); }

    // The page as the window shows it for section 3.
    QQuickItem* open_page() {
        ui_.win().set_current_section(3);
        ui_.settle();
        return ui_.get(QStringLiteral("SettingsPage"));
    }

    QQuickItem* get(const char* name, QQuickItem* under = nullptr) {
        return ui_.get(QString::fromUtf8(name), under ? under : page_);
    }
    int count(const char* name, QQuickItem* under = nullptr) {
        return ui_.count(QString::fromUtf8(name), under ? under : page_);
    }
    // The label an ActionButton shows.
    QString label_of(QQuickItem* button) {
        QQuickItem* label = ui_.find(QStringLiteral("ActionButtonLabel"), button);
        return label ? UiWindow::text_of(label) : QString();
    }
    // Types as an input method commits text, which is how Vietnamese letters arrive.
    void type_text(const QString& text) {
        QObject* focus = ui_.quick_window()->focusObject();
        ASSERT_NE(focus, nullptr);
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(focus, &event);
        ui_.settle();
    }
    void resize(int width, int height) {
        ui_.quick_window()->resize(width, height);
        ui_.settle();
    }

    UiWindow ui_;
    QQuickItem* page_ = nullptr;
};

std::vector<std::string> calls(std::initializer_list<const char*> list) {
    return std::vector<std::string>(list.begin(), list.end());
}

TEST_F(SettingsPageTest, ShowsEveryFixedText) {
    ASSERT_NE(page_, nullptr);
    struct Row {
        const char* name;
        const char* item;
        const char* text;
    };
    const Row rows[] = {
        {"recognition heading", "recognitionHeading", "1. Nhận diện OCR"},
        {"auto recognition box", "autoOcrCheck", "Tự động nhận diện (OCR) khi chọn file đính kèm"},
        {"categories heading", "categoriesHeading", "2. Lĩnh vực và Loại văn bản"},
        {"backup heading", "backupHeading", "3. Sao lưu / Khôi phục"},
        {"backup label", "backupLabel", "SAO LƯU"},
        {"restore label", "restoreLabel", "KHÔI PHỤC / NHẬP"},
        {"overwrite box", "overwriteCheck",
         "Ghi đè toàn bộ kho hiện tại (bỏ chọn để Gộp & bỏ qua số/ký hiệu trùng)"},
        {"update heading", "updateHeading", "4. Cập nhật"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QQuickItem* item = get(row.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(UiWindow::text_of(item).toStdString(), row.text);
    }
    const Row buttons[] = {
        {"test button", "testRecognitionButton", "Kiểm tra nhận diện"},
        {"folder button", "openDataFolderButton", "Mở thư mục dữ liệu"},
        {"zip button", "exportZipButton", "Sao lưu thông minh (.zip, kèm đính kèm)"},
        {"json button", "exportJsonButton", "Sao lưu JSON"},
        {"restore button", "importBackupButton", "Chọn file sao lưu (.zip / .json)..."},
        {"check button", "checkUpdateButton", "Kiểm tra cập nhật"},
    };
    for (const Row& row : buttons) {
        SCOPED_TRACE(row.name);
        QQuickItem* item = get(row.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(label_of(item).toStdString(), row.text);
    }
    struct CardRow {
        const char* name;
        const char* card;
        const char* heading;
        const char* placeholder;
    };
    const CardRow cards[] = {
        {"types", "typesCard", "Loại văn bản", "Thêm loại văn bản mới..."},
        {"fields", "fieldsCard", "Lĩnh vực", "Thêm lĩnh vực mới..."},
    };
    for (const CardRow& row : cards) {
        SCOPED_TRACE(row.name);
        QQuickItem* card = get(row.card);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(UiWindow::text_of(get("listCardHeading", card)).toStdString(), row.heading);
        EXPECT_EQ(get("newEntryInput", card)->property("placeholderText").toString().toStdString(),
                  row.placeholder);
        EXPECT_EQ(label_of(get("addButton", card)).toStdString(), "Thêm");
    }
}

TEST_F(SettingsPageTest, AboutLineCreditsProductAuthorUnitAndPhone) {
    ASSERT_NE(page_, nullptr);
    const QString about = UiWindow::text_of(get("aboutText"));
    EXPECT_TRUE(about.startsWith(QStringLiteral("Kavelo – Kho tài liệu cá nhân v"))) << about.toStdString();
    const QStringList parts = about.split(QStringLiteral(" · "));
    ASSERT_EQ(parts.size(), 4) << about.toStdString();
    for (const QString& part : parts) EXPECT_FALSE(part.trimmed().isEmpty()) << about.toStdString();
}

TEST_F(SettingsPageTest, DataFolderLineShowsTheFolder) {
    ASSERT_NE(page_, nullptr);
    ui_.win().set_data_folder(QStringLiteral("/home/ai/.local/share/Kavelo"));
    ui_.settle();
    EXPECT_EQ(UiWindow::text_of(get("dataFolderText")).toStdString(),
              "Thư mục dữ liệu: /home/ai/.local/share/Kavelo");
}

TEST_F(SettingsPageTest, AutoRecognitionBoxRaisesItsCallbackOnceAndFollowsTheWindow) {
    ASSERT_NE(page_, nullptr);
    ASSERT_TRUE(ui_.win().auto_ocr_enabled());
    QQuickItem* box = get("autoOcrCheck");
    EXPECT_TRUE(box->property("checked").toBool());
    ui_.click(box);
    EXPECT_EQ(ui_.calls(), calls({"on_auto_ocr_changed(false)"}));
    EXPECT_FALSE(ui_.win().auto_ocr_enabled());
    // A write from the controller is shown and raises nothing.
    ui_.clear_calls();
    ui_.win().set_auto_ocr_enabled(true);
    ui_.settle();
    EXPECT_TRUE(box->property("checked").toBool());
    EXPECT_TRUE(ui_.calls().empty());
}

TEST_F(SettingsPageTest, TestButtonRaisesItsCallbackAndIsDisabledWhileBusy) {
    ASSERT_NE(page_, nullptr);
    QQuickItem* button = get("testRecognitionButton");
    ui_.click(button);
    EXPECT_EQ(ui_.calls(), calls({"on_test_recognition"}));
    ui_.clear_calls();
    ui_.win().set_test_recognition_busy(true);
    ui_.settle();
    EXPECT_EQ(label_of(button).toStdString(), "Đang nhận diện...");
    EXPECT_TRUE(button->property("disabled").toBool());
    ui_.click(button);
    EXPECT_TRUE(ui_.calls().empty());
}

TEST_F(SettingsPageTest, OcrStatusLineExistsWhileItsTextIsNotEmpty) {
    ASSERT_NE(page_, nullptr);
    QQuickItem* card = get("recognitionCard");
    EXPECT_EQ(count("OcrStatusLine"), 0);
    const qreal bare_height = card->height();
    ui_.win().set_test_recognition_text(
        QStringLiteral("Đã đọc file nhưng không trích được trường thông tin nào."));
    ui_.settle();
    ASSERT_EQ(count("OcrStatusLine"), 1);
    QQuickItem* line = get("OcrStatusLine");
    EXPECT_EQ(UiWindow::text_of(get("ocrStatusText", line)).toStdString(),
              "Đã đọc file nhưng không trích được trường thông tin nào.");
    EXPECT_DOUBLE_EQ(line->width(), card->width() - 24);
    EXPECT_DOUBLE_EQ(card->height(), bare_height + 8 + line->height());
    ui_.win().set_test_recognition_text(QString());
    ui_.settle();
    EXPECT_EQ(count("OcrStatusLine"), 0);
    EXPECT_DOUBLE_EQ(card->height(), bare_height);
}

TEST_F(SettingsPageTest, LongRecognitionResultWrapsAndGrowsOnlyInHeight) {
    ASSERT_NE(page_, nullptr);
    ui_.win().set_test_recognition_text(
        QStringLiteral("Nhận diện được:\nSố / Ký hiệu: 12/QĐ-UBND\n"
                       "Tên văn bản / Trích yếu: Về việc ban hành quy chế làm việc của "
                       "Ủy ban nhân dân tỉnh nhiệm kỳ 2021 - 2026 và các nội dung liên quan"));
    ui_.settle();
    QQuickItem* card = get("recognitionCard");
    QQuickItem* line = get("OcrStatusLine");
    EXPECT_DOUBLE_EQ(line->width(), card->width() - 24);
    EXPECT_GT(line->height(), 3 * 14.0);
}

struct ListRow {
    const char* name;
    const char* card;
    const char* row;
    void (app::MainWindow::*set)(const QStringList&);
    const char* kind;
};

class SettingsListTest : public SettingsPageTest, public ::testing::WithParamInterface<ListRow> {};

TEST_P(SettingsListTest, RowsShowTheListAndRemoveRaisesTheRowsExactText) {
    ASSERT_NE(page_, nullptr);
    const ListRow& p = GetParam();
    const QStringList entries{QStringLiteral("Quyết định"), QStringLiteral(" Có  khoảng trắng "),
                              QStringLiteral("Công văn")};
    (ui_.win().*p.set)(entries);
    ui_.settle();
    QQuickItem* card = get(p.card);
    const std::vector<QQuickItem*> rows = ui_.find_all(QString::fromUtf8(p.row), card);
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        QQuickItem* row = nullptr;
        for (QQuickItem* r : rows) {
            if (r->property("index").toInt() == i) row = r;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(UiWindow::text_of(get("rowName", row)), entries[i]);
        EXPECT_EQ(row->height(), 30);
        EXPECT_EQ(row->y(), 30.0 * i);
        EXPECT_EQ(label_of(get("removeButton", row)).toStdString(), "Xóa");
        EXPECT_EQ(get("removeButton", row)->height(), 22);
    }
    QQuickItem* second = nullptr;
    for (QQuickItem* r : rows) {
        if (r->property("index").toInt() == 1) second = r;
    }
    ui_.click(get("removeButton", second));
    EXPECT_EQ(ui_.calls(), std::vector<std::string>{std::string("on_delete_category(") + p.kind +
                                                    ", \" Có  khoảng trắng \")"});
    // No row of the other list.
    EXPECT_EQ(count(std::string(p.row) == "TypeListRow" ? "FieldListRow" : "TypeListRow", card), 0);

    (ui_.win().*p.set)(QStringList());
    ui_.settle();
    EXPECT_EQ(count(p.row, card), 0);
    EXPECT_GE(get("entryList", card)->height(), 50);
    EXPECT_EQ(card->height(), 196);
}

TEST_P(SettingsListTest, AddRaisesTheTypedTextAndEmptiesTheInput) {
    ASSERT_NE(page_, nullptr);
    const ListRow& p = GetParam();
    QQuickItem* card = get(p.card);
    QQuickItem* input = get("newEntryInput", card);
    ui_.click(input);
    type_text(QStringLiteral("  Giấy mời "));
    const bool is_type = std::string(p.kind) == "true";
    const QString typed = is_type ? ui_.win().new_type_text() : ui_.win().new_field_text();
    EXPECT_EQ(typed.toStdString(), "  Giấy mời ");
    EXPECT_TRUE(ui_.calls().empty());
    // Enter adds nothing.
    ui_.press_key(Qt::Key_Return);
    EXPECT_TRUE(ui_.calls().empty());

    ui_.click(get("addButton", card));
    EXPECT_EQ(ui_.calls(),
              std::vector<std::string>{std::string("on_add_category(") + p.kind + ", \"  Giấy mời \")"});
    EXPECT_TRUE((is_type ? ui_.win().new_type_text() : ui_.win().new_field_text()).isEmpty());
    EXPECT_TRUE(input->property("text").toString().isEmpty());

    // A text the controller writes is shown.
    if (is_type) {
        ui_.win().set_new_type_text(QStringLiteral("Tờ trình"));
    } else {
        ui_.win().set_new_field_text(QStringLiteral("Tờ trình"));
    }
    ui_.settle();
    EXPECT_EQ(input->property("text").toString().toStdString(), "Tờ trình");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SettingsListTest,
    ::testing::Values(ListRow{"types", "typesCard", "TypeListRow", &app::MainWindow::set_type_list, "true"},
                      ListRow{"fields", "fieldsCard", "FieldListRow", &app::MainWindow::set_field_list,
                              "false"}),
    [](const ::testing::TestParamInfo<ListRow>& row_info) { return std::string(row_info.param.name); });

TEST_F(SettingsPageTest, BackupButtonsRaiseTheirCallbacksAndAreDisabledWhileBusy) {
    ASSERT_NE(page_, nullptr);
    struct Row {
        const char* name;
        const char* button;
        const char* call;
        bool disabled_while_busy;
    };
    const Row rows[] = {
        {"folder", "openDataFolderButton", "on_open_data_folder", false},
        {"zip", "exportZipButton", "on_export_backup_zip", true},
        {"json", "exportJsonButton", "on_export_backup_json", true},
        {"restore", "importBackupButton", "on_import_backup", true},
    };
    for (const bool busy : {false, true}) {
        ui_.win().set_backup_busy(busy);
        ui_.settle();
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (busy ? " busy" : " idle"));
            ui_.clear_calls();
            QQuickItem* button = get(row.button);
            const bool disabled = busy && row.disabled_while_busy;
            EXPECT_EQ(button->property("disabled").toBool(), disabled);
            ui_.click(button);
            if (disabled) {
                EXPECT_TRUE(ui_.calls().empty());
            } else {
                EXPECT_EQ(ui_.calls(), calls({row.call}));
            }
        }
    }
}

TEST_F(SettingsPageTest, OverwriteBoxWritesTheWindowAndRaisesNothing) {
    ASSERT_NE(page_, nullptr);
    QQuickItem* box = get("overwriteCheck");
    EXPECT_FALSE(box->property("checked").toBool());
    ui_.click(box);
    EXPECT_TRUE(ui_.win().import_replace());
    EXPECT_TRUE(ui_.calls().empty());
    ui_.win().set_import_replace(false);
    ui_.settle();
    EXPECT_FALSE(box->property("checked").toBool());
}

TEST_F(SettingsPageTest, BackupStatusLineExistsWhileItsTextIsNotEmptyAsLastOfItsCard) {
    ASSERT_NE(page_, nullptr);
    QQuickItem* card = get("backupCard");
    const qreal bare_height = card->height();
    EXPECT_EQ(count("BackupStatusLine"), 0);
    ui_.win().set_backup_status_text(QStringLiteral("Đang xử lý sao lưu... 10/25 file đính kèm"));
    ui_.settle();
    ASSERT_EQ(count("BackupStatusLine"), 1);
    QQuickItem* line = get("BackupStatusLine");
    EXPECT_EQ(UiWindow::text_of(line).toStdString(), "Đang xử lý sao lưu... 10/25 file đính kèm");
    EXPECT_DOUBLE_EQ(line->width(), card->width() - 24);
    EXPECT_DOUBLE_EQ(UiWindow::scene_rect(line).bottom() + 12, UiWindow::scene_rect(card).bottom());
    EXPECT_DOUBLE_EQ(card->height(), bare_height + 8 + line->height());
    ui_.win().set_backup_status_text(QString());
    ui_.settle();
    EXPECT_EQ(count("BackupStatusLine"), 0);
}

TEST_F(SettingsPageTest, VersionLineShowsTheVersionAndTheLastUpdateStatus) {
    ASSERT_NE(page_, nullptr);
    struct Row {
        const char* name;
        const char* status;
        const char* line;
    };
    const Row rows[] = {
        {"never checked", "", "Phiên bản hiện tại: v2.0.3"},
        {"checking", "Đang kiểm tra phiên bản mới...",
         "Phiên bản hiện tại: v2.0.3  ·  Đang kiểm tra phiên bản mới..."},
        {"up to date", "Bạn đang dùng bản mới nhất.",
         "Phiên bản hiện tại: v2.0.3  ·  Bạn đang dùng bản mới nhất."},
        {"newer", "Có bản mới: 2.1.0", "Phiên bản hiện tại: v2.0.3  ·  Có bản mới: 2.1.0"},
    };
    ui_.win().set_app_version(QStringLiteral("2.0.3"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui_.win().set_update_status_text(QString::fromUtf8(row.status));
        ui_.settle();
        EXPECT_EQ(UiWindow::text_of(get("versionText")).toStdString(), row.line);
    }
}

TEST_F(SettingsPageTest, InstallButtonExistsOnlyWhileAnUpdateIsAvailable) {
    ASSERT_NE(page_, nullptr);
    QQuickItem* version = get("versionText");
    QQuickItem* check = get("checkUpdateButton");
    EXPECT_EQ(count("InstallUpdateButton"), 0);
    const qreal version_width = version->width();
    ui_.win().set_update_available(true);
    ui_.settle();
    ASSERT_EQ(count("InstallUpdateButton"), 1);
    QQuickItem* install = get("InstallUpdateButton");
    EXPECT_EQ(label_of(install).toStdString(), "Cài đặt cập nhật");
    EXPECT_EQ(install->height(), 28);
    EXPECT_DOUBLE_EQ(version->width(), version_width - install->width() - 12);
    EXPECT_DOUBLE_EQ(UiWindow::scene_rect(install).right() + 12, UiWindow::scene_rect(check).left());
    ui_.click(install);
    EXPECT_EQ(ui_.calls(), calls({"on_install_update"}));

    ui_.clear_calls();
    ui_.win().set_update_busy(true);
    ui_.settle();
    EXPECT_TRUE(install->property("disabled").toBool());
    ui_.click(install);
    EXPECT_TRUE(ui_.calls().empty());

    ui_.win().set_update_available(false);
    ui_.settle();
    EXPECT_EQ(count("InstallUpdateButton"), 0);
}

TEST_F(SettingsPageTest, CheckButtonRaisesItsCallbackAndReadsBusyWhileAJobRuns) {
    ASSERT_NE(page_, nullptr);
    QQuickItem* check = get("checkUpdateButton");
    ui_.click(check);
    EXPECT_EQ(ui_.calls(), calls({"on_check_update"}));
    ui_.clear_calls();
    ui_.win().set_update_busy(true);
    ui_.settle();
    EXPECT_EQ(label_of(check).toStdString(), "Đang kiểm tra...");
    EXPECT_TRUE(check->property("disabled").toBool());
    ui_.click(check);
    EXPECT_TRUE(ui_.calls().empty());
    ui_.win().set_update_busy(false);
    ui_.settle();
    EXPECT_EQ(label_of(check).toStdString(), "Kiểm tra cập nhật");
}

struct SizeRow {
    const char* name;
    int width;
    int height;
};

class SettingsGeometryTest : public SettingsPageTest, public ::testing::WithParamInterface<SizeRow> {};

TEST_P(SettingsGeometryTest, CardsFillTheColumnAndShareTheBlockThreeToTwo) {
    ASSERT_NE(page_, nullptr);
    resize(GetParam().width, GetParam().height);
    ui_.win().set_type_list(QStringList{QStringLiteral("Quyết định"), QStringLiteral("Công văn")});
    ui_.settle();
    QQuickItem* column = get("settingsColumn");
    const qreal card_width = column->width() - 28;
    EXPECT_GE(column->width(), page_->width() > 0 ? std::min(page_->width(), column->width()) : 0);
    for (const char* name : {"recognitionCard", "categoriesBlock", "backupCard", "updateCard",
                             "categoriesHeading", "aboutText"}) {
        SCOPED_TRACE(name);
        QQuickItem* item = get(name);
        EXPECT_EQ(item->x(), 14);
        EXPECT_DOUBLE_EQ(item->width(), card_width);
    }
    QQuickItem* types = get("typesCard");
    QQuickItem* fields = get("fieldsCard");
    EXPECT_EQ(types->height(), 196);
    EXPECT_EQ(fields->height(), 196);
    EXPECT_DOUBLE_EQ(types->width() + 10 + fields->width(), card_width);
    EXPECT_DOUBLE_EQ(fields->x(), types->width() + 10);
    const qreal types_extra = types->width() - types->property("preferred_width").toReal();
    const qreal fields_extra = fields->width() - fields->property("preferred_width").toReal();
    if (types_extra >= 0 && fields_extra >= 0) {
        EXPECT_NEAR(types_extra * 2, fields_extra * 3, 0.01);
    }
    EXPECT_GE(types->width(), types->property("minimum_width").toReal());
    EXPECT_GE(fields->width(), fields->property("minimum_width").toReal());
    // The column stacks its children with gaps of 10 from 14.
    const char* order[] = {"recognitionCard", "categoriesHeading", "categoriesBlock",
                           "backupCard",      "updateCard",        "aboutText"};
    qreal y = 14;
    for (const char* name : order) {
        SCOPED_TRACE(name);
        QQuickItem* item = get(name);
        EXPECT_DOUBLE_EQ(item->y(), y);
        y += item->height() + 10;
    }
    ui_.screenshot();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SettingsGeometryTest,
                         ::testing::Values(SizeRow{"wide", 1120, 700}, SizeRow{"smallest", 760, 520},
                                           SizeRow{"large", 1440, 900}),
                         [](const ::testing::TestParamInfo<SizeRow>& size_info) {
                             return std::string(size_info.param.name);
                         });

TEST_F(SettingsPageTest, NarrowPageKeepsTheCardsAtTheirMinimumWidths) {
    ASSERT_NE(page_, nullptr);
    page_->setWidth(300);
    ui_.settle();
    QQuickItem* column = get("settingsColumn");
    EXPECT_GT(column->width(), 300);
    QQuickItem* types = get("typesCard");
    QQuickItem* fields = get("fieldsCard");
    EXPECT_GE(types->width(), types->property("minimum_width").toReal());
    EXPECT_GE(fields->width(), fields->property("minimum_width").toReal());
    EXPECT_LE(types->x() + types->width(), fields->x());
}

TEST_F(SettingsPageTest, LongListsScrollInsideTheirCardsWithBothStatusLines) {
    ASSERT_NE(page_, nullptr);
    QStringList types;
    QStringList fields;
    for (int i = 1; i <= 30; ++i) {
        types << QStringLiteral("Loại văn bản số %1").arg(i);
        fields << QStringLiteral("Lĩnh vực số %1").arg(i);
    }
    ui_.win().set_type_list(types);
    ui_.win().set_field_list(fields);
    ui_.win().set_test_recognition_text(
        QStringLiteral("Nhận diện được:\nSố / Ký hiệu: 15/2024/QĐ-UBND\nLoại văn bản: Quyết định\n"
                       "Ngày ban hành: 12/03/2024"));
    ui_.win().set_backup_status_text(QStringLiteral("Đang xử lý sao lưu... 20/42 file đính kèm"));
    ui_.win().set_data_folder(QStringLiteral("/home/nguoidung/.local/share/Kavelo"));
    ui_.win().set_update_status_text(QStringLiteral("Có bản mới: 2.1.0"));
    ui_.win().set_update_available(true);
    ui_.settle();
    QQuickItem* types_card = get("typesCard");
    EXPECT_EQ(types_card->height(), 196);
    QQuickItem* list = get("entryList", types_card);
    EXPECT_GT(list->property("contentHeight").toReal(), list->height());
    // The list's bar shows beside the rows, inside the card, never over a row's "Xóa".
    QQuickItem* bar = get("entryListBar", types_card);
    EXPECT_TRUE(bar->isVisible());
    const QRectF bar_rect = UiWindow::scene_rect(bar);
    EXPECT_GE(bar_rect.left(), UiWindow::scene_rect(list).right());
    EXPECT_LE(bar_rect.right(), UiWindow::scene_rect(types_card).right());
    ui_.screenshot();
}

TEST(SettingsPageHost, PageIsRebuiltOnEachEntryAndKeepsTypedTextInTheWindow) {
    UiWindow ui;
    ui.win().set_current_section(3);
    ui.settle();
    ASSERT_NE(ui.find(QStringLiteral("SettingsPage")), nullptr);
    ui.win().set_new_type_text(QStringLiteral("Nửa chừng"));
    ui.win().set_current_section(0);
    ui.settle();
    EXPECT_EQ(ui.find(QStringLiteral("SettingsPage")), nullptr);
    ui.win().set_current_section(3);
    ui.settle();
    QQuickItem* second = ui.find(QStringLiteral("SettingsPage"));
    ASSERT_NE(second, nullptr);
    QQuickItem* input = ui.get(QStringLiteral("newEntryInput"), ui.get(QStringLiteral("typesCard"), second));
    EXPECT_EQ(input->property("text").toString().toStdString(), "Nửa chừng");
}

TEST_F(SettingsPageTest, ScrollBarsAppearOnlyWhenTheColumnOverflows) {
    ASSERT_NE(page_, nullptr);
    QQuickItem* horizontal = get("settingsHorizontalBar");
    QQuickItem* vertical = get("settingsVerticalBar");
    resize(1120, 1400);
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_FALSE(vertical->isVisible());
    // The about line is the column's last child; empty room is left below it.
    EXPECT_LT(get("aboutText")->y() + get("aboutText")->height() + 14, get("settingsColumn")->height());
    resize(760, 520);
    EXPECT_TRUE(vertical->isVisible());
    const bool overflows = get("settingsColumn")->width() > page_->width();
    EXPECT_EQ(horizontal->isVisible(), overflows);
}

// Every item under `root` that reaches past the right edge `right` (in window coordinates),
// as "objectName: left..right".
void items_past(QQuickItem* root, qreal right, std::vector<std::string>& out) {
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible() || child->width() <= 0) continue;
        const QRectF rect = UiWindow::scene_rect(child);
        if (rect.right() > right + 0.5) {
            out.push_back(child->objectName().toStdString() + ": " + std::to_string(rect.left()) + ".." +
                          std::to_string(rect.right()));
        }
        items_past(child, right, out);
    }
}

// From the smallest window up, the page's column is exactly as wide as the page: its cards
// are the page width less 28 at x 14, their rows wrap or shrink, and nothing overflows
// sideways, with every optional part of the page shown.
TEST_P(SettingsGeometryTest, ContentColumnIsThePageWidthWithoutSidewaysOverflow) {
    ASSERT_NE(page_, nullptr);
    ui_.win().set_data_folder(QStringLiteral("/home/nguoidung/.local/share/Kavelo/du-lieu-van-ban-ca-nhan"));
    ui_.win().set_test_recognition_text(QStringLiteral("Nhận diện được: Số / Ký hiệu: 15/2024/QĐ-UBND"));
    ui_.win().set_backup_status_text(QStringLiteral("Đã sao lưu 42 văn bản và 40 file đính kèm."));
    ui_.win().set_update_status_text(QStringLiteral("Có bản mới: 2.1.0"));
    ui_.win().set_update_available(true);
    for (const bool collapsed : {false, true}) {
        SCOPED_TRACE(collapsed ? "sidebar collapsed" : "sidebar open");
        ui_.win().set_sidebar_collapsed(collapsed);
        resize(GetParam().width, GetParam().height);
        const qreal page_width = page_->width();
        QQuickItem* column = get("settingsColumn");
        EXPECT_DOUBLE_EQ(column->width(), page_width);
        for (const char* name : {"recognitionCard", "categoriesHeading", "categoriesBlock", "backupCard",
                                 "updateCard", "aboutText"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(get(name)->x(), 14);
            EXPECT_DOUBLE_EQ(get(name)->width(), page_width - 28);
        }
        EXPECT_FALSE(get("settingsHorizontalBar")->isVisible());
        std::vector<std::string> past;
        items_past(column, UiWindow::scene_rect(page_).right() - 14, past);
        EXPECT_EQ(past, std::vector<std::string>{});
        // Every button of the page shows whole inside its card.
        for (const char* name : {"testRecognitionButton", "openDataFolderButton", "exportZipButton",
                                 "exportJsonButton", "importBackupButton", "checkUpdateButton"}) {
            SCOPED_TRACE(name);
            QQuickItem* button = get(name);
            EXPECT_GE(button->width(), button->implicitWidth());
        }
        ui_.screenshot(collapsed ? "collapsed" : "open");
    }
}

// The page with the program's own handlers on a fresh data folder.
class SettingsPageStartedTest : public ::testing::Test {
protected:
    SettingsPageStartedTest() : ui_(Mode::started) {}
    void SetUp() override {
        // Through the controller, so that its refreshes keep the section.
        ui_.win().on_select_section(3);
        ui_.settle();
        page_ = ui_.get(QStringLiteral("SettingsPage"));
    }
    QStringList row_names(const char* card, const char* row) {
        QStringList names;
        std::vector<QQuickItem*> rows =
            ui_.find_all(QString::fromUtf8(row), ui_.get(QString::fromUtf8(card), page_));
        std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
        for (QQuickItem* r : rows) names << UiWindow::text_of(ui_.get(QStringLiteral("rowName"), r));
        return names;
    }
    UiWindow ui_;
    QQuickItem* page_ = nullptr;
};

TEST_F(SettingsPageStartedTest, AddingATypeAppendsItTrimmedAndEmptiesTheInput) {
    ASSERT_NE(page_, nullptr);
    QQuickItem* card = ui_.get(QStringLiteral("typesCard"), page_);
    const QStringList before = ui_.win().type_list();
    ASSERT_FALSE(before.isEmpty());
    ui_.click(ui_.get(QStringLiteral("newEntryInput"), card));
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("  Giấy xác nhận  "));
    QCoreApplication::sendEvent(ui_.quick_window()->focusObject(), &event);
    ui_.settle();
    ui_.click(ui_.get(QStringLiteral("addButton"), card));
    EXPECT_EQ(ui_.win().type_list().join(u'|').toStdString(),
              (before + QStringList{QStringLiteral("Giấy xác nhận")}).join(u'|').toStdString());
    EXPECT_TRUE(ui_.win().new_type_text().isEmpty());
    EXPECT_TRUE(ui_.get(QStringLiteral("newEntryInput"), card)->property("text").toString().isEmpty());
}

TEST_F(SettingsPageStartedTest, DeletingAFieldAsksFirstAndRemovesItsRowOnConfirmation) {
    ASSERT_NE(page_, nullptr);
    const QStringList before = ui_.win().field_list();
    ASSERT_FALSE(before.isEmpty());
    QQuickItem* card = ui_.get(QStringLiteral("fieldsCard"), page_);
    QQuickItem* first = nullptr;
    for (QQuickItem* r : ui_.find_all(QStringLiteral("FieldListRow"), card)) {
        if (r->property("index").toInt() == 0) first = r;
    }
    ASSERT_NE(first, nullptr);
    ui_.click(ui_.get(QStringLiteral("removeButton"), first));
    ASSERT_TRUE(ui_.win().confirm_dialog_visible());
    EXPECT_EQ(ui_.win().confirm_message(),
              QStringLiteral("Xóa \"") + before.front() + QStringLiteral("\" khỏi danh mục?"));
    ui_.win().on_confirm_accepted();
    ui_.settle();
    EXPECT_EQ(ui_.win().field_list().join(u'|').toStdString(), before.mid(1).join(u'|').toStdString());
    const QStringList shown = row_names("fieldsCard", "FieldListRow");
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), before.value(1));
}

TEST_F(SettingsPageStartedTest, SwitchingRecognitionOffIsWrittenToTheSettingsFile) {
    ASSERT_NE(page_, nullptr);
    ui_.click(ui_.get(QStringLiteral("autoOcrCheck"), page_));
    EXPECT_FALSE(ui_.win().auto_ocr_enabled());
    QFile file(QString::fromStdString((ui_.data_dir() / "settings.json").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject settings = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(settings.value(QStringLiteral("autoOcr")), QJsonValue(false));
}

}  // namespace
}  // namespace kavelo::testing
