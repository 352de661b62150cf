// The overlays take the pointer: over the backdrop or the panel of the search popup, a dialog
// or the confirmation, the wheel scrolls nothing behind it and no row behind it lights up. A
// form with changes asks before Escape or a click beside it throws them away.

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/main_window.h"
#include "ui/views/views_test_support.h"

namespace kavelo::testing {
namespace {

// The document row under the scene point, or null.
QQuickItem* row_at(UiWindow& ui, QPointF at) {
    for (QQuickItem* row : ui.find_all(QStringLiteral("DocumentRow"))) {
        if (row->isVisible() && UiWindow::scene_rect(row).contains(at)) return row;
    }
    return nullptr;
}

bool lit(QQuickItem* row) { return row->property("color").value<QColor>() == QColor("#f3f7f4"); }

void move_to(UiWindow& ui, QPointF at) {
    QTest::mouseMove(ui.quick_window(), at.toPoint() + QPoint(0, 3));
    QTest::mouseMove(ui.quick_window(), at.toPoint());
    ui.settle();
}

struct Overlay {
    const char* name;
    std::function<void(ViewsWindow&)> open;
    const char* host;   // the overlay's item while it is shown
    const char* panel;  // a point inside it is tried too
};

class OverlayPointer : public ::testing::TestWithParam<Overlay> {};

TEST_P(OverlayPointer, WheelAndHoverReachNothingBehind) {
    const Overlay& overlay = GetParam();
    ViewsWindow w(sample_store(40));
    UiWindow& ui = w.ui();
    // Wide enough that the list shows beside every panel.
    w.resize(1600, 1000);
    w.show_section(0);
    QQuickItem* list = ui.get(QStringLiteral("documentList"));
    const QRectF shown = UiWindow::scene_rect(list);
    const QPointF beside(shown.left() + 30, shown.top() + 120);
    ASSERT_NE(row_at(ui, beside), nullptr);

    // Without an overlay the same wheel and the same pointer move reach the list.
    move_to(ui, beside);
    EXPECT_TRUE(lit(row_at(ui, beside)));
    ui.wheel_at(beside, -120);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return scrolled_by(list) > 0 && !list->property("moving").toBool(); }, 5000));
    const qreal scrolled = scrolled_by(list);
    move_to(ui, QPointF(shown.left() + 30, shown.top() - 40));

    overlay.open(w);
    ui.settle();
    QQuickItem* host = ui.get(QString::fromUtf8(overlay.host));
    ASSERT_NE(host, nullptr);
    QQuickItem* panel = ui.get(QString::fromUtf8(overlay.panel), host);
    ASSERT_NE(panel, nullptr);
    const QRectF panel_rect = UiWindow::scene_rect(panel);
    ASSERT_FALSE(panel_rect.contains(beside));
    // A point of the panel above the list and away from its scrolling content: its edge.
    const QPointF on_panel(panel_rect.left() + 3, std::max(panel_rect.top(), shown.top()) + 3);
    ASSERT_TRUE(shown.contains(on_panel));

    for (const QPointF at : {beside, on_panel}) {
        SCOPED_TRACE(at.x());
        move_to(ui, at);
        QQuickItem* row = row_at(ui, at);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(lit(row)) << "the row behind the overlay lights up";
        for (const int delta : {-120, -120, 120, -120}) {
            ui.wheel_at(at, delta);
            // A wheel that reached the list would have started it moving.
            EXPECT_FALSE(list->property("moving").toBool());
            ui.settle();
            EXPECT_EQ(scrolled_by(list), scrolled);
        }
        // Presses of the other buttons change nothing either.
        QTest::mouseClick(ui.quick_window(), Qt::RightButton, Qt::NoModifier, at.toPoint());
        QTest::mouseClick(ui.quick_window(), Qt::MiddleButton, Qt::NoModifier, at.toPoint());
        ui.settle();
        EXPECT_NE(ui.find(QString::fromUtf8(overlay.host)), nullptr) << "the overlay closed";
        EXPECT_EQ(scrolled_by(list), scrolled);
    }
    ui.screenshot(overlay.name);
}

INSTANTIATE_TEST_SUITE_P(
    Overlays, OverlayPointer,
    ::testing::Values(
        Overlay{"search", [](ViewsWindow& w) { w.open_search(); }, "SearchPopup", "searchPanel"},
        Overlay{"detail", [](ViewsWindow& w) { w.win().on_show_detail(u8("doc_3")); }, "DocumentDetailDialog",
                "DialogPanel"},
        Overlay{"form", [](ViewsWindow& w) { w.win().on_new_document(); }, "DocumentFormDialog",
                "DialogPanel"},
        Overlay{"relations", [](ViewsWindow& w) { w.win().on_open_relations_dialog(u8("doc_3")); },
                "RelationsDialog", "DialogPanel"},
        Overlay{"confirmation", [](ViewsWindow& w) { w.win().on_delete_document(u8("doc_3")); },
                "ConfirmDialog", "ConfirmDialogPanel"}),
    [](const ::testing::TestParamInfo<Overlay>& overlay_info) {
        return std::string(overlay_info.param.name);
    });

// The ActionButton whose label reads `text`, under `under`.
QQuickItem* button_labelled(UiWindow& ui, const char* text, QQuickItem* under) {
    for (QQuickItem* label : ui.find_all(QStringLiteral("ActionButtonLabel"), under)) {
        if (UiWindow::text_of(label) != u8(text)) continue;
        for (QQuickItem* item = label; item; item = item->parentItem()) {
            if (item->property("horizontal_padding").isValid()) return item;
        }
    }
    return nullptr;
}

struct Closing {
    const char* name;
    std::function<void(UiWindow&)> close;
};

class FormClosing : public ::testing::TestWithParam<Closing> {};

TEST_P(FormClosing, AsksBeforeLosingTypedChangesAndClosesAnUntouchedForm) {
    ViewsWindow w(sample_store(3));
    UiWindow& ui = w.ui();
    w.show_section(0);

    // Untouched: closes at once.
    ui.click(ui.get(QStringLiteral("AddDocumentButton")));
    ASSERT_TRUE(w.win().document_form_visible());
    GetParam().close(ui);
    EXPECT_FALSE(w.win().document_form_visible());
    EXPECT_FALSE(w.win().confirm_dialog_visible());

    // Typed into: the question comes over the form, which stays with the typing.
    ui.click(ui.get(QStringLiteral("AddDocumentButton")));
    ui.click(ui.get(QStringLiteral("FormTitleInput")));
    type_text(ui, u8("bao cao quy"));
    GetParam().close(ui);
    ASSERT_TRUE(w.win().confirm_dialog_visible());
    EXPECT_TRUE(w.win().document_form_visible());
    QQuickItem* question = ui.get(QStringLiteral("ConfirmDialog"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("ConfirmDialogTitle"), question)),
              u8("Bỏ các thay đổi chưa lưu?"));
    EXPECT_NE(button_labelled(ui, "Bỏ thay đổi", question), nullptr);
    QQuickItem* cancel = button_labelled(ui, "Hủy", question);
    ASSERT_NE(cancel, nullptr);
    ui.screenshot(std::string(GetParam().name) + "-asked");

    // "Hủy": back to the form as it was, the keyboard in it again.
    ui.click(cancel);
    EXPECT_FALSE(w.win().confirm_dialog_visible());
    ASSERT_TRUE(w.win().document_form_visible());
    EXPECT_EQ(w.win().form_title(), u8("bao cao quy"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("FormTitleInput"))), u8("bao cao quy"));

    // Escape on the question is "Hủy" too; then "Bỏ thay đổi" closes both.
    GetParam().close(ui);
    ASSERT_TRUE(w.win().confirm_dialog_visible());
    ui.press_key(Qt::Key_Escape);
    EXPECT_FALSE(w.win().confirm_dialog_visible());
    EXPECT_TRUE(w.win().document_form_visible());
    GetParam().close(ui);
    ASSERT_TRUE(w.win().confirm_dialog_visible());
    ui.click(button_labelled(ui, "Bỏ thay đổi", ui.get(QStringLiteral("ConfirmDialog"))));
    EXPECT_FALSE(w.win().confirm_dialog_visible());
    EXPECT_FALSE(w.win().document_form_visible());
    EXPECT_EQ(w.win().document_count(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FormClosing,
    ::testing::Values(
        Closing{"escape", [](UiWindow& ui) { ui.press_key(Qt::Key_Escape); }},
        Closing{"backdrop", [](UiWindow& ui) { ui.click_at(QPointF(8, ui.quick_window()->height() - 8)); }},
        Closing{"close_button", [](UiWindow& ui) { ui.click(ui.get(QStringLiteral("DocumentFormClose"))); }}),
    [](const ::testing::TestParamInfo<Closing>& closing_info) {
        return std::string(closing_info.param.name);
    });

}  // namespace
}  // namespace kavelo::testing
