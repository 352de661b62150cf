// The picture of the main window for the project's README: a few realistic documents typed
// into the real window, one with its file attached and two starred. The picture is saved in
// the build's screenshots folder; the README's copy (docs/main-window.png) is taken from it, as
// are docs/form-760x520.png and docs/settings-760x520.png from the "-form-760x520" and
// "-settings-760x520" pictures.

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <filesystem>

#include "app/scripted_desktop.h"
#include "e2e/window_driving.h"
#include "support/temp_dir.h"
#include "ui/support/ui_harness.h"

namespace kavelo::testing {
namespace {

namespace fs = std::filesystem;

struct TypedDocument {
    const char* code;
    const char* title;
    const char* issuer;
    const char* date;
    const char* type;
    const char* field;
    bool starred;
};

// Oldest first: each saved document goes to the top of the list.
constexpr TypedDocument DOCUMENTS[] = {
    {"1375/STTTT-VP", "Công văn về việc đôn đốc nộp báo cáo thống kê quý II", "Sở Thông tin và Truyền thông",
     "03/07/2024", "Công văn", "Chuyên môn nghiệp vụ", false},
    {"102/TB-UBND", "Thông báo kết luận của Chủ tịch UBND tỉnh tại cuộc họp giao ban tháng 5",
     "Văn phòng UBND tỉnh Tavona", "28/05/2024", "Thông báo", "Hành chính", false},
    {"45/KH-UBND", "Kế hoạch triển khai công tác văn thư năm 2024", "UBND tỉnh Tavona", "15/04/2024",
     "Kế hoạch", "Hành chính", true},
    {"27/NQ-HĐND", "Nghị quyết về kế hoạch phát triển kinh tế - xã hội năm 2025", "HĐND tỉnh Tavona",
     "10/12/2024", "Nghị quyết", "Đảng - Đoàn thể", false},
    {"310/BC-UBND", "Báo cáo tổng kết công tác cải cách hành chính năm 2024", "UBND huyện Phú An",
     "20/12/2024", "Báo cáo", "Hành chính", false},
};

void add_typed(UiWindow& ui, const TypedDocument& doc) {
    ui.click(ui.get(QStringLiteral("AddDocumentButton")));
    ASSERT_TRUE(ui.win().document_form_visible());
    ui.click(ui.get(QStringLiteral("FormCodeInput")));
    type_text(ui, qs(doc.code));
    ui.click(ui.get(QStringLiteral("FormTitleInput")));
    type_text(ui, qs(doc.title));
    ui.click(ui.get(QStringLiteral("FormIssuerInput")));
    type_text(ui, qs(doc.issuer));
    replace_text(ui, ui.get(QStringLiteral("FormDateInput")), qs(doc.date));
    ASSERT_TRUE(choose_in_combo(ui, QStringLiteral("FormTypeInput"), qs(doc.type))) << doc.type;
    EXPECT_EQ(str(ui.win().form_type()), doc.type);
    ASSERT_TRUE(choose_in_combo(ui, QStringLiteral("FormFieldInput"), qs(doc.field))) << doc.field;
    EXPECT_EQ(str(ui.win().form_field()), doc.field);
    ui.click(ui.get(QStringLiteral("DocumentFormSave")));
    ASSERT_FALSE(ui.win().document_form_visible()) << str(ui.win().form_error_text());
}

TEST(MainWindowPicture, AFewDocuments) {
    TempDir outside;
    const fs::path picked = outside / "QD-12-chuyen-doi-so.pdf";
    fs::copy_file(fs::path(KAVELO_FIXTURES_DIR) / "extract" / "pdf_text_layer_header.pdf", picked);
    ScopedDesktop desktop;
    UiWindow ui(UiWindow::Mode::started);
    ASSERT_NE(ui.quick_window(), nullptr);
    ui.quick_window()->requestActivate();

    for (const TypedDocument& doc : DOCUMENTS) {
        SCOPED_TRACE(doc.title);
        add_typed(ui, doc);
        if (doc.starred) {
            QQuickItem* row = row_titled(ui, qs(doc.title));
            ASSERT_NE(row, nullptr);
            ui.click(ui.get(QStringLiteral("starButton"), row));
        }
    }

    // The newest document comes from a PDF: recognition fills it, the issuer is typed.
    ui.click(ui.get(QStringLiteral("AddDocumentButton")));
    desktop->open_answers.push_back(picked);
    ui.click(ui.get(QStringLiteral("PickAttachmentButton")));
    ASSERT_TRUE(wait_until(
        ui, [&] { return !ui.win().form_recognizing() && !ui.win().form_status_text().isEmpty(); },
        std::chrono::seconds(30)));
    ui.click(ui.get(QStringLiteral("FormIssuerInput")));
    type_text(ui, qs("UBND tỉnh Tavona"));
    ui.click(ui.get(QStringLiteral("DocumentFormSave")));
    ASSERT_FALSE(ui.win().document_form_visible());
    QQuickItem* row = row_titled(ui, qs("Quyết định về việc ban hành kế hoạch chuyển đổi số"));
    ASSERT_NE(row, nullptr);
    ui.click(ui.get(QStringLiteral("starButton"), row));

    EXPECT_EQ(ui.win().document_count(), 6);
    EXPECT_EQ(ui.win().starred_count(), 2);
    EXPECT_EQ(ui.win().field_count(), 3);
    // The toast of the last change clears itself; the picture shows the window at rest.
    ASSERT_TRUE(wait_until(
        ui, [&] { return ui.win().toast_text().isEmpty(); }, std::chrono::seconds(10)));
    ui.hover(ui.get(QStringLiteral("HeaderTitle")));
    const QString path = ui.screenshot();
    EXPECT_TRUE(fs::exists(path.toStdString()));

    // The list page at the window sizes a user meets, the smallest included.
    for (const QSize size : {QSize(760, 520), QSize(1120, 700), QSize(1600, 1000)}) {
        ui.quick_window()->resize(size);
        ui.hover(ui.get(QStringLiteral("HeaderTitle")));
        ui.screenshot(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    }

    // The pictures of the narrow layout (docs/form-760x520.png, docs/settings-760x520.png): the
    // form of a document with its file, and the settings page, in the smallest window.
    ui.quick_window()->resize(760, 520);
    ui.settle();
    QQuickItem* edited = row_titled(ui, qs("Quyết định về việc ban hành kế hoạch chuyển đổi số"));
    ASSERT_NE(edited, nullptr);
    ui.click(ui.get(QStringLiteral("editButton"), edited));
    ASSERT_TRUE(ui.win().document_form_visible());
    ui.hover(ui.get(QStringLiteral("DialogHeading")));
    ui.screenshot("form-760x520");
    ui.press_key(Qt::Key_Escape);
    ASSERT_FALSE(ui.win().document_form_visible());
    open_section(ui, 3);
    // The picture shows a user's data folder rather than the test's temporary one.
    ui.win().set_data_folder(qs("/home/nguoidung/.local/share/Kavelo"));
    ui.hover(ui.get(QStringLiteral("HeaderTitle")));
    ui.screenshot("settings-760x520");
}

}  // namespace
}  // namespace kavelo::testing
