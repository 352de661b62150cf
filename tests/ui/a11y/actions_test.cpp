// The actions a screen reader can perform, sent through Qt's accessibility interface to the
// real window: a button's label presses its button, a check box toggles, and each raises the
// same callbacks as a click, exactly once. Every other text refuses actions.

#include <gtest/gtest.h>

#include <QAccessibleActionInterface>
#include <functional>
#include <string>
#include <vector>

#include "app/row_models.h"
#include "ui/a11y/a11y_window.h"

namespace kavelo::testing {
namespace {

using Calls = std::vector<std::string>;

struct PressCase {
    std::string name;
    std::function<void(app::MainWindow&)> setup;  // window properties that show the button
    QString label;
    Calls expected;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

app::TrashItem trashed() {
    app::TrashItem item;
    item.code = QStringLiteral("87/KH-UBND");
    item.deleted_at = QStringLiteral("2024-06-04T09:30:00+07:00");
    item.doc_type = QStringLiteral("Kế hoạch");
    item.id = QStringLiteral("doc_c");
    item.title = QStringLiteral("Kế hoạch chuyển đổi số");
    return item;
}

const std::vector<PressCase>& press_cases() {
    static const std::vector<PressCase> all = {
        {"AddDocument", [](app::MainWindow&) {}, QStringLiteral("Thêm văn bản"), {"on_new_document"}},
        {"ClearFilters", [](app::MainWindow&) {}, QStringLiteral("Xóa bộ lọc"), {"on_clear_filters"}},
        {"NextPage",
         [](app::MainWindow& w) {
             w.set_page_count(2);
             w.set_page_number(1);
         },
         QStringLiteral("Sau ›"),
         {"on_next_page"}},
        // A disabled button does nothing, through accessibility as under the pointer.
        {"PreviousPageOnTheFirstPage", [](app::MainWindow&) {}, QStringLiteral("‹ Trước"), {}},
        {"RestoreFromTrash",
         [](app::MainWindow& w) {
             w.set_current_section(4);
             w.set_trash_count(1);
             w.set_trash_rows({trashed()});
         },
         QStringLiteral("Khôi phục"),
         {"on_restore_document(\"doc_c\")"}},
        {"SaveDocument",
         [](app::MainWindow& w) { w.set_document_form_visible(true); },
         QStringLiteral("Lưu văn bản"),
         {"on_save_document"}},
        {"EditFromDetail",
         [](app::MainWindow& w) {
             w.set_detail_id(QStringLiteral("doc_a"));
             w.set_detail_dialog_visible(true);
         },
         QStringLiteral("Sửa văn bản"),
         {"on_close_detail", "on_edit_document(\"doc_a\")"}},
        {"ConfirmDeletion",
         [](app::MainWindow& w) {
             w.set_confirm_title(QStringLiteral("Xóa văn bản"));
             w.set_confirm_button_text(QStringLiteral("Xóa"));
             w.set_confirm_show_cancel(true);
             w.set_confirm_dialog_visible(true);
         },
         QStringLiteral("Xóa"),
         {"on_confirm_accepted"}},
        {"HideUpdateBanner",
         [](app::MainWindow& w) {
             w.set_update_banner_text(QStringLiteral("Có bản cập nhật mới"));
             w.set_update_banner_visible(true);
         },
         QStringLiteral("Ẩn"),
         {"on_hide_update_banner"}},
        {"CheckForUpdates",
         [](app::MainWindow& w) { w.set_current_section(3); },
         QStringLiteral("Kiểm tra cập nhật"),
         {"on_check_update"}},
    };
    return all;
}

class PressAction : public ::testing::TestWithParam<PressCase> {};

TEST_P(PressAction, RaisesTheButtonsCallbacksOnce) {
    const PressCase& c = GetParam();
    A11yWindow w(UiWindow::Mode::recording);
    c.setup(w.win());
    w.ui().settle();
    QAccessibleInterface* label = w.node("text", c.label);
    ASSERT_NE(label, nullptr) << "no text " << str(c.label);
    EXPECT_TRUE(action_names(label).contains(QAccessibleActionInterface::pressAction()));
    w.ui().clear_calls();
    EXPECT_TRUE(do_action(label, QAccessibleActionInterface::pressAction()));
    w.ui().settle();
    EXPECT_EQ(w.ui().calls(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ButtonLabels, PressAction, ::testing::ValuesIn(press_cases()),
                         [](const ::testing::TestParamInfo<PressCase>& param) { return param.param.name; });

// Texts that are no button's label accept no action at all, and so raise nothing.
TEST(PressAction, PlainTextsRefuseIt) {
    A11yWindow w(UiWindow::Mode::recording);
    for (const char* name : {"Kavelo", "KHO TÀI LIỆU CÁ NHÂN", "Tổng quan", "Trang 1/1", "0 văn bản"}) {
        SCOPED_TRACE(name);
        QAccessibleInterface* node = w.node("text", QString::fromUtf8(name));
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(action_names(node).contains(QAccessibleActionInterface::pressAction()));
        EXPECT_FALSE(do_action(node, QAccessibleActionInterface::pressAction()));
    }
    w.ui().settle();
    EXPECT_TRUE(w.ui().calls().empty());
}

struct ToggleCase {
    std::string name;
    QString action;
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class CheckBoxAction : public ::testing::TestWithParam<ToggleCase> {};

// The automatic-recognition box: each action flips it and reports the new state once.
TEST_P(CheckBoxAction, FlipsAutoRecognitionAndReportsItOnce) {
    A11yWindow w(UiWindow::Mode::recording);
    w.win().set_current_section(3);
    w.ui().settle();
    QAccessibleInterface* box =
        w.node("check box", QStringLiteral("Tự động nhận diện (OCR) khi chọn file đính kèm"));
    ASSERT_NE(box, nullptr);
    const bool before = w.win().auto_ocr_enabled();
    EXPECT_EQ(box->state().checked, before);
    const std::string flipped = before ? "on_auto_ocr_changed(false)" : "on_auto_ocr_changed(true)";
    const std::string back = before ? "on_auto_ocr_changed(true)" : "on_auto_ocr_changed(false)";
    w.ui().clear_calls();

    EXPECT_TRUE(do_action(box, GetParam().action));
    w.ui().settle();
    EXPECT_EQ(w.ui().calls(), Calls{flipped});
    EXPECT_EQ(w.win().auto_ocr_enabled(), !before);
    EXPECT_EQ(box->state().checked, !before);

    EXPECT_TRUE(do_action(box, GetParam().action));
    w.ui().settle();
    EXPECT_EQ(w.ui().calls(), (Calls{flipped, back}));
    EXPECT_EQ(w.win().auto_ocr_enabled(), before);
}

// The overwrite box raises no callback; the window keeps its state for the next import.
TEST_P(CheckBoxAction, FlipsTheOverwriteChoice) {
    A11yWindow w(UiWindow::Mode::recording);
    w.win().set_current_section(3);
    w.ui().settle();
    QAccessibleInterface* box =
        w.node("check box",
               QStringLiteral("Ghi đè toàn bộ kho hiện tại (bỏ chọn để Gộp & bỏ qua số/ký hiệu trùng)"));
    ASSERT_NE(box, nullptr);
    const bool before = w.win().import_replace();
    w.ui().clear_calls();
    EXPECT_TRUE(do_action(box, GetParam().action));
    w.ui().settle();
    EXPECT_EQ(w.win().import_replace(), !before);
    EXPECT_EQ(box->state().checked, !before);
    EXPECT_TRUE(w.ui().calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Actions, CheckBoxAction,
                         ::testing::Values(ToggleCase{"Toggle", QAccessibleActionInterface::toggleAction()},
                                           ToggleCase{"Press", QAccessibleActionInterface::pressAction()}),
                         [](const ::testing::TestParamInfo<ToggleCase>& param) { return param.param.name; });

// An input's value is its text at every moment; its placeholder stays reported while it holds
// text. (Setting it is told in editing_test.cpp.)
TEST(TextInputValue, FollowsTheTextAndKeepsThePlaceholder) {
    A11yWindow w;
    w.win().on_new_document();
    w.ui().settle();
    w.win().set_form_title(QStringLiteral("Quyết định về việc ban hành quy chế"));
    w.ui().settle();
    QAccessibleInterface* title = nullptr;
    bool after_caption = false;
    for (QAccessibleInterface* node :
         exposed_nodes(QAccessible::queryAccessibleInterface(w.ui().quick_window()))) {
        if (node->role() == QAccessible::StaticText &&
            node->text(QAccessible::Name) == QStringLiteral("Tên văn bản / Trích yếu *")) {
            after_caption = true;
        } else if (after_caption && node->role() == QAccessible::EditableText) {
            title = node;
            break;
        }
    }
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(str(title->text(QAccessible::Value)), "Quyết định về việc ban hành quy chế");
    EXPECT_EQ(str(title->text(QAccessible::Description)), "Nhập trích yếu nội dung văn bản...");
}

}  // namespace
}  // namespace kavelo::testing
