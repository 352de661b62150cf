// The document form inside the real window with the program's own handlers: typing reaches
// the window object at once, and saving adds the document and closes the form.

#include <QQuickWindow>

#include <gtest/gtest.h>

#include "ui/dialogs/dialog_test_support.h"

namespace kavelo::testing {
namespace {

TEST(DocumentFormInWindow, TypingReachesTheWindowAndSavingClosesTheForm) {
    UiWindow ui(UiWindow::Mode::started);
    ASSERT_NE(ui.quick_window(), nullptr);
    ui.quick_window()->requestActivate();
    ui.win().on_new_document();
    ui.settle();
    QQuickItem* form = ui.get("DocumentForm");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(str(UiWindow::text_of(ui.get("DialogHeading", form))), "Thêm văn bản mới");

    ui.click(ui.get("FormTitleInput", form));
    type_text(ui, QStringLiteral("Quyết định về việc ban hành quy chế làm việc"));
    EXPECT_EQ(str(ui.win().form_title()), "Quyết định về việc ban hành quy chế làm việc");
    ui.click(ui.get("FormCodeInput", form));
    type_text(ui, QStringLiteral("12/QĐ-UBND"));
    EXPECT_EQ(str(ui.win().form_code()), "12/QĐ-UBND");
    ui.screenshot("typed");

    ui.click(ui.get("DocumentFormSave", form));
    EXPECT_FALSE(ui.win().document_form_visible());
    EXPECT_EQ(ui.find("DocumentForm"), nullptr);
    ui.screenshot("saved");
}

}  // namespace
}  // namespace kavelo::testing
