// The whole road of a new user through the real window: the program's real start-up and
// root QML on a fresh data folder, driven only with mouse clicks and key presses sent to the
// window. The system's file dialogs are the one thing scripted (through the program's
// desktop-services seam), since a native dialog cannot be answered offscreen. One row per
// attached file: a PDF with a text layer, and a scanned PDF read by the real PDFium and
// Tesseract.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

#include "app/scripted_desktop.h"
#include "app/startup.h"
#include "e2e/e2e_support.h"
#include "e2e/window_driving.h"
#include "support/temp_dir.h"
#include "ui/support/ui_harness.h"

namespace kavelo::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

std::string sha256_of(const fs::path& path) {
    const QByteArray bytes = QByteArray::fromStdString(read_bytes(path));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

struct Road {
    const char* name;
    const char* fixture;  // under tests/fixtures/extract
    const char* title;    // what recognition puts in the title field
    const char* search;   // an accent-free query that finds only this document
    const char* code;     // what recognition puts in the number field ("" for nothing)
    const char* date;     // what recognition puts in the date field ("": today's stays)
    milliseconds recognition_limit;
};

// Test names and failure messages show the row's name.
void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class WindowRoad : public ::testing::TestWithParam<Road> {};

TEST_P(WindowRoad, AddFindLinkStarTrashBackUpAndRestore) {
    const Road& road = GetParam();
    TempDir outside;  // the user's own files: the file to attach and the backups
    const fs::path picked = outside / road.fixture;
    fs::copy_file(fs::path(KAVELO_FIXTURES_DIR) / "extract" / road.fixture, picked);
    const fs::path zip_backup = outside / "Kavelo_Backup.zip";
    const fs::path json_backup = outside / "Kavelo_Backup.json";

    ScopedDesktop desktop;
    UiWindow ui(UiWindow::Mode::started);
    ASSERT_NE(ui.quick_window(), nullptr);
    ui.quick_window()->requestActivate();
    app::MainWindow& win = ui.win();
    const fs::path data_dir = ui.data_dir();
    EXPECT_EQ(str(win.empty_list_text()), app::EMPTY_STORE_TEXT);
    ui.screenshot("01-empty");

    // Automatic recognition is on in a fresh data folder.
    open_section(ui, 3);
    QQuickItem* auto_ocr = ui.get(QStringLiteral("autoOcrCheck"));
    ASSERT_NE(auto_ocr, nullptr);
    EXPECT_TRUE(auto_ocr->property("checked").toBool());
    open_section(ui, 0);

    // A new document with the file attached: recognition fills the form.
    ui.click(ui.get(QStringLiteral("AddDocumentButton")));
    ASSERT_TRUE(win.document_form_visible());
    desktop->open_answers.push_back(picked);
    ui.click(ui.get(QStringLiteral("PickAttachmentButton")));
    ASSERT_EQ(desktop->open_asks.size(), 1u);
    ASSERT_FALSE(desktop->open_asks[0].filters.empty());
    EXPECT_EQ(str(desktop->open_asks[0].filters[0].name), "Tài liệu");
    ASSERT_TRUE(wait_until(
        ui, [&] { return !win.form_recognizing() && !win.form_status_text().isEmpty(); },
        road.recognition_limit))
        << "recognition did not end; status: " << str(win.form_status_text());
    EXPECT_TRUE(win.form_status_text().startsWith(qs("Đã điền tự động: "))) << str(win.form_status_text());
    EXPECT_FALSE(win.form_status_is_error());
    QQuickItem* message = ui.get(QStringLiteral("DocumentFormMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(UiWindow::text_of(message), win.form_status_text());
    QQuickItem* title_input = ui.get(QStringLiteral("FormTitleInput"));
    ASSERT_NE(title_input, nullptr);
    EXPECT_EQ(str(UiWindow::text_of(title_input)), road.title);
    EXPECT_EQ(str(UiWindow::text_of(ui.get(QStringLiteral("FormCodeInput")))), road.code);
    if (*road.date) {
        EXPECT_EQ(str(UiWindow::text_of(ui.get(QStringLiteral("FormDateInput")))), road.date);
    }
    ui.screenshot("02-form-filled");

    click_scrolled(ui, QStringLiteral("FormNoteInput"));
    type_text(ui, qs("Bản lưu của phòng Tổng hợp."));
    ui.click(ui.get(QStringLiteral("DocumentFormSave")));
    ASSERT_FALSE(win.document_form_visible()) << str(win.form_error_text());
    EXPECT_EQ(str(win.toast_text()), "Đã lưu văn bản.");
    EXPECT_EQ(win.document_count(), 1);

    // A second document, typed by hand.
    const QString second_title = qs("Kế hoạch triển khai công tác văn thư năm 2024");
    ui.click(ui.get(QStringLiteral("AddDocumentButton")));
    ASSERT_TRUE(win.document_form_visible());
    ui.click(ui.get(QStringLiteral("FormTitleInput")));
    type_text(ui, second_title);
    ui.click(ui.get(QStringLiteral("FormCodeInput")));
    type_text(ui, qs("45/KH-UBND"));
    replace_text(ui, ui.get(QStringLiteral("FormDateInput")), qs("15/04/2024"));
    ui.click(ui.get(QStringLiteral("DocumentFormSave")));
    ASSERT_FALSE(win.document_form_visible()) << str(win.form_error_text());
    EXPECT_EQ(win.document_count(), 2);
    ui.screenshot("03-two-documents");

    // Found by a query without accents.
    ui.click(ui.get(QStringLiteral("HeaderSearchButton")));
    ASSERT_TRUE(win.search_popup_visible());
    type_text(ui, qs(road.search));
    EXPECT_EQ(str(win.search_text()), road.search);
    EXPECT_EQ(win.result_count(), 1);
    EXPECT_EQ(str(UiWindow::text_of(ui.get(QStringLiteral("resultCount")))), "Kết quả: 1");
    ui.screenshot("04-search");
    ui.press_key(Qt::Key_Escape);
    EXPECT_FALSE(win.search_popup_visible());
    EXPECT_EQ(ui.count(QStringLiteral("DocumentRow")), 1);
    QQuickItem* row = row_titled(ui, qs(road.title));
    ASSERT_NE(row, nullptr);

    // The search cleared with its own button; both documents show again.
    ui.click(ui.get(QStringLiteral("HeaderSearchButton")));
    ASSERT_TRUE(win.search_popup_visible());
    ui.click(ui.get(QStringLiteral("SearchClearButton")));
    EXPECT_EQ(str(win.search_text()), "");
    ui.press_key(Qt::Key_Escape);
    EXPECT_EQ(ui.count(QStringLiteral("DocumentRow")), 2);
    row = row_titled(ui, qs(road.title));
    ASSERT_NE(row, nullptr);

    // Its detail, and a link to the second document.
    ui.click(ui.get(QStringLiteral("detailButton"), row));
    ASSERT_TRUE(win.detail_dialog_visible());
    EXPECT_EQ(str(UiWindow::text_of(ui.get(QStringLiteral("DetailTitle")))), road.title);
    EXPECT_TRUE(win.detail_has_file());
    ui.click(ui.get(QStringLiteral("ManageLinksButton")));
    ASSERT_TRUE(win.relations_dialog_visible());
    ASSERT_EQ(win.link_target_choices().size(), 2) << str(win.link_target_choices().join(u'|'));
    // The target list: the placeholder, then the second document. Chosen with the keyboard
    // in the open list, as a user may.
    ui.click(ui.get(QStringLiteral("RelationTargetInput")));
    ui.press_key(Qt::Key_Down);
    ui.press_key(Qt::Key_Return);
    EXPECT_EQ(win.link_target_index(), 1);
    ui.click(ui.get(QStringLiteral("AddRelationButton")));
    EXPECT_EQ(ui.count(QStringLiteral("RelationRow")), 1);
    ui.screenshot("05-link");
    ui.click(ui.get(QStringLiteral("RelationsEditorClose")));
    ASSERT_FALSE(win.relations_dialog_visible());
    EXPECT_EQ(win.detail_relation_rows_model().rowCount(), 1);
    ui.screenshot("06-detail");
    ui.press_key(Qt::Key_Escape);
    ASSERT_FALSE(win.detail_dialog_visible());

    // Starred.
    row = row_titled(ui, qs(road.title));
    ASSERT_NE(row, nullptr);
    ui.click(ui.get(QStringLiteral("starButton"), row));
    EXPECT_EQ(win.starred_count(), 1);

    // To the trash and back.
    row = row_titled(ui, qs(road.title));
    ASSERT_NE(row, nullptr);
    ui.click(ui.get(QStringLiteral("deleteButton"), row));
    ASSERT_TRUE(win.confirm_dialog_visible());
    ui.click(ui.get(QStringLiteral("ConfirmDialogConfirmButton")));
    EXPECT_EQ(win.trash_count(), 1);
    EXPECT_EQ(win.document_count(), 1);
    open_section(ui, 4);
    ui.screenshot("07-trash");
    ui.click(ui.get(QStringLiteral("restoreButton"), ui.get(QStringLiteral("TrashRow"))));
    EXPECT_EQ(win.trash_count(), 0);
    EXPECT_EQ(win.document_count(), 2);
    open_section(ui, 0);

    const Result<model::Data> before = read_store(data_dir);
    ASSERT_TRUE(before) << before.error();
    ASSERT_EQ(before->docs.size(), 2u);
    ASSERT_EQ(before->relations.size(), 1u);
    const auto files_before = files_under(data_dir / "files");
    ASSERT_EQ(files_before.size(), 1u);
    EXPECT_EQ(files_before.begin()->second, read_bytes(picked));

    // Backups from the settings page.
    open_section(ui, 3);
    desktop->save_answers.push_back(zip_backup);
    click_scrolled(ui, QStringLiteral("exportZipButton"));
    ASSERT_TRUE(wait_until(
        ui, [&] { return !win.backup_busy(); }, std::chrono::seconds(30)));
    EXPECT_EQ(str(win.toast_text()), "Đã xuất sao lưu ZIP.");
    ASSERT_TRUE(fs::exists(zip_backup));
    desktop->save_answers.push_back(json_backup);
    click_scrolled(ui, QStringLiteral("exportJsonButton"));
    ASSERT_TRUE(wait_until(
        ui, [&] { return !win.backup_busy(); }, std::chrono::seconds(30)));
    EXPECT_EQ(str(win.toast_text()), "Đã xuất sao lưu JSON.");
    ASSERT_TRUE(fs::exists(json_backup));
    EXPECT_NE(read_bytes(json_backup).find("kvl-json"), std::string::npos);
    ui.screenshot("08-settings-backups");

    // The store emptied: both documents to the trash, and the trash emptied.
    open_section(ui, 0);
    for (int i = 0; i < 2; ++i) {
        const auto rows = ui.find_all(QStringLiteral("DocumentRow"));
        ASSERT_FALSE(rows.empty());
        ui.click(ui.get(QStringLiteral("deleteButton"), rows.front()));
        ASSERT_TRUE(win.confirm_dialog_visible());
        ui.click(ui.get(QStringLiteral("ConfirmDialogConfirmButton")));
    }
    open_section(ui, 4);
    ui.click(ui.get(QStringLiteral("EmptyTrashButton")));
    ASSERT_TRUE(win.confirm_dialog_visible());
    ui.click(ui.get(QStringLiteral("ConfirmDialogConfirmButton")));
    EXPECT_EQ(win.trash_count(), 0);
    EXPECT_EQ(win.document_count(), 0);
    EXPECT_TRUE(files_under(data_dir / "files").empty());

    // A replacing restore of the ZIP brings everything back; so does one of the JSON backup
    // over it, its attachment decoded from the backup's text.
    for (const fs::path& backup : {zip_backup, json_backup}) {
        SCOPED_TRACE(backup.filename().string());
        open_section(ui, 3);
        QQuickItem* overwrite = ui.get(QStringLiteral("overwriteCheck"));
        ASSERT_NE(overwrite, nullptr);
        scroll_into_view(ui, overwrite);
        if (!overwrite->property("checked").toBool()) ui.click(overwrite);
        EXPECT_TRUE(win.import_replace());
        desktop->open_answers.push_back(backup);
        click_scrolled(ui, QStringLiteral("importBackupButton"));
        ASSERT_TRUE(win.confirm_dialog_visible());
        EXPECT_EQ(str(win.confirm_title()), "Ghi đè toàn bộ kho?");
        ui.click(ui.get(QStringLiteral("ConfirmDialogConfirmButton")));
        ASSERT_TRUE(wait_until(
            ui, [&] { return !win.backup_busy() && !win.confirm_dialog_visible(); },
            std::chrono::seconds(30)))
            << str(win.confirm_message());
        EXPECT_TRUE(win.toast_text().startsWith(qs("Đã nhập "))) << str(win.toast_text());
        EXPECT_EQ(win.document_count(), 2);
        EXPECT_EQ(win.starred_count(), 1);

        const Result<model::Data> after = read_store(data_dir);
        ASSERT_TRUE(after) << after.error();
        ASSERT_EQ(after->docs.size(), before->docs.size());
        for (std::size_t i = 0; i < before->docs.size(); ++i) {
            SCOPED_TRACE(before->docs[i].title);
            const model::Doc& a = before->docs[i];
            const model::Doc& b = after->docs[i];
            EXPECT_EQ(b.id, a.id);
            EXPECT_EQ(b.title, a.title);
            EXPECT_EQ(b.code, a.code);
            EXPECT_EQ(b.date, a.date);
            EXPECT_EQ(b.note, a.note);
            EXPECT_EQ(b.starred, a.starred);
            EXPECT_EQ(b.hasFile, a.hasFile);
            EXPECT_EQ(b.fileName, a.fileName);
        }
        ASSERT_EQ(after->relations.size(), 1u);
        EXPECT_EQ(after->relations[0].id, before->relations[0].id);
        EXPECT_EQ(after->relations[0].from, before->relations[0].from);
        EXPECT_EQ(after->relations[0].to, before->relations[0].to);
        const auto files_after = files_under(data_dir / "files");
        ASSERT_EQ(files_after.size(), 1u);
        EXPECT_EQ(files_after, files_before) << "the attachment is not back byte for byte";
        EXPECT_EQ(sha256_of(data_dir / "files" / files_after.begin()->first), sha256_of(picked));
    }

    open_section(ui, 0);
    ui.screenshot("09-restored");

    // The restored attachment, saved from its detail to the user's own folder, is the file
    // that was attached.
    const fs::path copy = outside / "copy-of-attachment.pdf";
    QQuickItem* restored_row = row_titled(ui, qs(road.title));
    ASSERT_NE(restored_row, nullptr);
    ui.click(ui.get(QStringLiteral("detailButton"), restored_row));
    ASSERT_TRUE(win.detail_dialog_visible());
    desktop->save_answers.push_back(copy);
    ui.click(ui.get(QStringLiteral("SaveAttachmentButton")));
    EXPECT_EQ(str(win.toast_text()), "Đã lưu file đính kèm.");
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(read_bytes(copy), read_bytes(picked));
    ui.press_key(Qt::Key_Escape);
    EXPECT_FALSE(win.detail_dialog_visible());

    // Closing the window writes nothing.
    const auto everything = files_under(data_dir);
    ui.quick_window()->close();
    ui.settle();
    EXPECT_FALSE(ui.quick_window()->isVisible());
    EXPECT_EQ(files_under(data_dir), everything);
}

const Road ROADS[] = {
    {"TextLayerPdf", "pdf_text_layer_header.pdf", "Quyết định về việc ban hành kế hoạch chuyển đổi số",
     "quyet dinh ve viec ban hanh", "12/QĐ-UBND", "05/03/2024", std::chrono::seconds(30)},
    // The scan has no text layer: PDFium renders its pages and Tesseract reads them.
    {"ScannedPdf", "pdf_scan_vietnamese.pdf", "Quyết định về việc ban hành kế hoạch",
     "quyet dinh ve viec ban hanh", "", "", std::chrono::seconds(90)},
};

INSTANTIATE_TEST_SUITE_P(Files, WindowRoad, ::testing::ValuesIn(ROADS),
                         [](const ::testing::TestParamInfo<Road>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
}  // namespace kavelo::testing
