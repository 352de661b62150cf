// The context menu of the program's line and text edits: a right click, the menu key or
// Shift+F10 opens "Cắt", "Sao chép", "Dán", "Chọn tất cả"; each acts on the selection the
// input had, and the input has the keyboard again when the menu closes.

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "app/main_window.h"
#include "ui/support/ui_harness.h"

namespace kavelo::testing {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

struct Kind {
    const char* name;
    const char* component;
};

class TextEditMenu : public ::testing::TestWithParam<Kind> {
protected:
    // Two inputs of the kind under test, the first holding "Công văn số 12".
    void SetUp() override {
        const std::string qml =
            std::string("import QtQuick\nimport Kavelo\nItem {\n  width: 400; height: 300\n") + "  " +
            GetParam().component +
            " { objectName: \"first\"; x: 20; y: 20; width: 300; height: 40;"
            " selectByMouse: true; text: \"Công văn số 12\" }\n  " +
            GetParam().component + " { objectName: \"second\"; x: 20; y: 100; width: 300; height: 40 }\n}\n";
        root_ = ui_.create(QByteArray::fromStdString(qml));
        ASSERT_NE(root_, nullptr);
        first_ = ui_.get(QStringLiteral("first"), root_);
        second_ = ui_.get(QStringLiteral("second"), root_);
        ASSERT_TRUE(first_ && second_);
        QGuiApplication::clipboard()->clear();
    }

    void right_click(QQuickItem* item) {
        const QPoint at = UiWindow::scene_rect(item).center().toPoint();
        QTest::mouseMove(ui_.quick_window(), at);
        QTest::mouseClick(ui_.quick_window(), Qt::RightButton, Qt::NoModifier, at);
        ui_.settle();
    }

    QQuickItem* menu_item(const char* name) { return ui_.find(QString::fromLatin1(name)); }

    bool menu_open() {
        QQuickItem* item = menu_item("TextEditMenuCopy");
        return item && item->isVisible() && UiWindow::scene_rect(item).width() > 0;
    }

    void choose(const char* name) {
        QQuickItem* item = menu_item(name);
        ASSERT_NE(item, nullptr) << name;
        ui_.click(item);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu_open(); })) << "the menu stayed open";
    }

    void select(QQuickItem* input, int start, int end) {
        input->forceActiveFocus();
        QMetaObject::invokeMethod(input, "select", Q_ARG(int, start), Q_ARG(int, end));
    }

    QString text(QQuickItem* input) { return input->property("text").toString(); }

    UiWindow ui_;
    QQuickItem* root_ = nullptr;
    QQuickItem* first_ = nullptr;
    QQuickItem* second_ = nullptr;
};

TEST_P(TextEditMenu, RightClickOffersTheFourActionsInVietnamese) {
    select(first_, 0, 8);
    right_click(first_);
    ASSERT_TRUE(menu_open());
    const struct {
        const char* name;
        const char* label;
        bool enabled;
    } rows[] = {
        {"TextEditMenuCut", "Cắt", true},
        {"TextEditMenuCopy", "Sao chép", true},
        {"TextEditMenuPaste", "Dán", false},  // the clipboard is empty
        {"TextEditMenuSelectAll", "Chọn tất cả", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QQuickItem* item = menu_item(row.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(UiWindow::text_of(item), u8(row.label));
        EXPECT_EQ(item->isEnabled(), row.enabled);
    }
    ui_.screenshot(std::string(GetParam().name));
    ui_.press_key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu_open(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first_->hasActiveFocus(); }))
        << "the input has the keyboard again";
    EXPECT_EQ(text(first_), u8("Công văn số 12"));
}

TEST_P(TextEditMenu, CopyCutPasteAndSelectAllActOnTheInput) {
    select(first_, 0, 8);  // "Công văn"
    right_click(first_);
    choose("TextEditMenuCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u8("Công văn"));
    EXPECT_EQ(text(first_), u8("Công văn số 12"));

    second_->forceActiveFocus();
    right_click(second_);
    ASSERT_TRUE(menu_open());
    EXPECT_FALSE(menu_item("TextEditMenuCopy")->isEnabled()) << "nothing selected";
    EXPECT_FALSE(menu_item("TextEditMenuSelectAll")->isEnabled()) << "nothing to select";
    choose("TextEditMenuPaste");
    EXPECT_EQ(text(second_), u8("Công văn"));

    select(first_, 9, 14);  // "số 12"
    right_click(first_);
    choose("TextEditMenuCut");
    EXPECT_EQ(text(first_), u8("Công văn "));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u8("số 12"));

    right_click(first_);
    choose("TextEditMenuSelectAll");
    EXPECT_EQ(first_->property("selectedText").toString(), u8("Công văn "));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first_->hasActiveFocus(); }));
}

TEST_P(TextEditMenu, AClickOnAnotherInputClosesTheMenuAndKeepsTheKeyboardThere) {
    first_->forceActiveFocus();
    right_click(first_);
    ASSERT_TRUE(menu_open());
    const QRectF second = UiWindow::scene_rect(second_);
    ui_.click_at(
        QPointF(second.left() + 10, second.center().y()));  // beside the menu, which opened at the middle
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu_open(); }));
    ui_.settle();
    EXPECT_TRUE(second_->hasActiveFocus());
    EXPECT_FALSE(first_->hasActiveFocus());
}

TEST_P(TextEditMenu, AReadOnlyInputOffersOnlyCopyAndSelectAll) {
    first_->setProperty("readOnly", true);
    QGuiApplication::clipboard()->setText(u8("dán vào"));
    select(first_, 0, 4);
    right_click(first_);
    ASSERT_TRUE(menu_open());
    EXPECT_FALSE(menu_item("TextEditMenuCut")->isEnabled());
    EXPECT_TRUE(menu_item("TextEditMenuCopy")->isEnabled());
    EXPECT_FALSE(menu_item("TextEditMenuPaste")->isEnabled());
    EXPECT_TRUE(menu_item("TextEditMenuSelectAll")->isEnabled());
}

TEST_P(TextEditMenu, TheKeyboardOpensItToo) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } rows[] = {
        {"menu key", Qt::Key_Menu, Qt::NoModifier},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        first_->forceActiveFocus();
        ui_.settle();
        ui_.press_key(row.key, row.modifiers);
        ASSERT_TRUE(menu_open());
        ui_.press_key(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu_open(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return first_->hasActiveFocus(); }));
    }
}

// In the document form of the real window: pasting reaches the window object, and Escape
// closes the menu only, not the form.
TEST(TextEditMenuInForm, PasteReachesTheFormAndEscapeClosesOnlyTheMenu) {
    UiWindow ui(UiWindow::Mode::started);
    ui.quick_window()->requestActivate();
    ui.win().on_new_document();
    ui.settle();
    QQuickItem* form = ui.get(QStringLiteral("DocumentForm"));
    ASSERT_NE(form, nullptr);
    const struct {
        const char* input;
        QString (app::MainWindow::*read)() const;
    } rows[] = {
        {"FormTitleInput", &app::MainWindow::form_title},
        {"FormNoteInput", &app::MainWindow::form_note},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        QGuiApplication::clipboard()->setText(u8("Quyết định về việc ban hành quy chế"));
        QQuickItem* input = ui.get(QString::fromLatin1(row.input), form);
        ASSERT_NE(input, nullptr);
        input->forceActiveFocus(Qt::TabFocusReason);  // the form scrolls it into view
        ui.settle();
        const QPoint at = UiWindow::scene_rect(input).center().toPoint();
        QTest::mouseClick(ui.quick_window(), Qt::RightButton, Qt::NoModifier, at);
        ui.settle();
        QQuickItem* paste = ui.find(QStringLiteral("TextEditMenuPaste"));
        ASSERT_NE(paste, nullptr);
        ASSERT_TRUE(paste->isVisible());
        ui.screenshot(row.input);
        ui.click(paste);
        EXPECT_EQ((ui.win().*row.read)(), u8("Quyết định về việc ban hành quy chế"));

        QTest::mouseClick(ui.quick_window(), Qt::RightButton, Qt::NoModifier, at);
        ui.settle();
        paste = ui.find(QStringLiteral("TextEditMenuPaste"));
        ASSERT_TRUE(paste && paste->isVisible());
        ui.press_key(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QQuickItem* open = ui.find(QStringLiteral("TextEditMenuPaste"));
            return !open || !open->isVisible();
        }));
        EXPECT_TRUE(ui.win().document_form_visible()) << "Escape belonged to the menu";
        EXPECT_TRUE(QTest::qWaitFor([&] { return input->hasActiveFocus(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, TextEditMenu,
                         ::testing::Values(Kind{"line_edit", "AppTextField"},
                                           Kind{"text_edit", "AppTextArea"}),
                         [](const ::testing::TestParamInfo<Kind>& kind) {
                             return std::string(kind.param.name);
                         });

}  // namespace
}  // namespace kavelo::testing
