// The overlays hold the keyboard: while the search popup or a dialog is shown, the focus stays
// inside the topmost one across Tab and Shift+Tab, no key reaches the page behind it, and the
// focus goes back where it was on the page when the overlay closes.

#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "ui/support/ui_harness.h"

namespace kavelo::testing {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

bool holds(const QQuickItem* outer, const QQuickItem* item) {
    for (const QQuickItem* it = item; it; it = it->parentItem()) {
        if (it == outer) return true;
    }
    return false;
}

// The name of the item with the keyboard focus: the nearest of `names` that holds it, else its
// own objectName.
std::string focused_name(const UiWindow& ui, const std::vector<std::string>& names) {
    QQuickItem* item = ui.quick_window()->activeFocusItem();
    for (QQuickItem* it = item; it; it = it->parentItem()) {
        for (const std::string& name : names) {
            if (it->objectName().toStdString() == name) return name;
        }
    }
    return item ? item->objectName().toStdString() : std::string("(none)");
}

// Filter choices on the page, so that a key reaching a filter box would change its value.
void fill_page(UiWindow& ui) {
    app::MainWindow& win = ui.win();
    win.setProperty("agency_choices", QStringList{u8("Tất cả cơ quan"), u8("Chính phủ"), u8("Bộ Tài chính")});
    win.setProperty("type_choices", QStringList{u8("Tất cả loại"), u8("Nghị định"), u8("Thông tư")});
    win.setProperty("year_choices", QStringList{u8("Tất cả năm"), u8("2024"), u8("2023")});
    win.setProperty("field_choices", QStringList{u8("Mọi lĩnh vực"), u8("Đất đai")});
    win.setProperty("agency_filter", u8("Tất cả cơ quan"));
    win.setProperty("type_filter", u8("Tất cả loại"));
    win.setProperty("year_filter", u8("Tất cả năm"));
    win.setProperty("field_filter", u8("Mọi lĩnh vực"));
    win.setProperty("form_type_choices", QStringList{QString(), u8("Nghị định"), u8("Thông tư")});
    win.setProperty("form_field_choices", QStringList{QString(), u8("Đất đai")});
    win.setProperty("link_kind_choices", QStringList{u8("Căn cứ"), u8("Sửa đổi")});
    win.setProperty("link_target_choices", QStringList{u8("— Chọn văn bản —"), u8("15/2023/NĐ-CP")});
    win.setProperty("confirm_title", u8("Xóa văn bản"));
    win.setProperty("confirm_message", u8("Chuyển văn bản vào Thùng rác?"));
    ui.settle();
}

std::vector<std::string> page_state(const UiWindow& ui) {
    const app::MainWindow& win = const_cast<UiWindow&>(ui).win();
    std::vector<std::string> out;
    for (const char* name : {"agency_filter", "type_filter", "year_filter", "field_filter", "current_section",
                             "page_number", "sidebar_collapsed"}) {
        out.push_back(std::string(name) + "=" + win.property(name).toString().toStdString());
    }
    return out;
}

struct Overlay {
    const char* name;
    std::vector<const char*> visible_flags;  // set in this order; the last one is the topmost
    const char* overlay;                     // objectName of the topmost overlay's root
    std::vector<std::string> cycle;          // its inputs in Tab order (empty: the overlay itself)
    std::vector<std::string> allowed_calls;  // what typing into it may raise
};

const std::vector<Overlay> OVERLAYS = {
    {"search popup", {"search_popup_visible"}, "SearchPopup", {"searchField"}, {"on_search_changed"}},
    {"document form",
     {"document_form_visible"},
     "DocumentFormDialog",
     {"FormCodeInput", "FormTitleInput", "FormTypeInput", "FormFieldInput", "FormIssuerInput",
      "FormDateInput", "FormSignerInput", "FormPositionInput", "FormNoteInput"},
     {}},
    {"detail dialog", {"detail_dialog_visible"}, "DocumentDetailDialog", {}, {}},
    {"relations over detail",
     {"detail_dialog_visible", "relations_dialog_visible"},
     "RelationsDialog",
     {"RelationKindInput", "RelationDirectionInput", "RelationFilterInput", "RelationTargetInput"},
     {"on_link_filter_changed"}},
    {"confirmation over the form",
     {"document_form_visible", "confirm_dialog_visible"},
     "ConfirmDialog",
     {},
     {}},
    {"confirmation over the search popup",
     {"search_popup_visible", "confirm_dialog_visible"},
     "ConfirmDialog",
     {},
     {}},
};

class OverlayFocus : public ::testing::TestWithParam<Overlay> {};

TEST_P(OverlayFocus, TabCyclesInsideAndNoKeyReachesThePage) {
    const Overlay& row = GetParam();
    UiWindow ui;
    fill_page(ui);
    QQuickItem* agency = ui.get(QStringLiteral("agencyFilter"));
    agency->forceActiveFocus(Qt::TabFocusReason);
    ui.settle();
    ASSERT_TRUE(agency->hasActiveFocus());
    const std::vector<std::string> before = page_state(ui);

    for (const char* flag : row.visible_flags) {
        ui.win().setProperty(flag, true);
        ui.settle();
    }
    QQuickItem* overlay = ui.get(QString::fromLatin1(row.overlay));
    ASSERT_TRUE(holds(overlay, ui.quick_window()->activeFocusItem())) << focused_name(ui, {});

    // Forward: the inputs in order, round and round; backward: the same cycle reversed.
    const int presses = static_cast<int>(row.cycle.size()) * 2 + 3;
    std::vector<std::string> forward;
    for (int k = 0; k < presses; ++k) {
        ui.press_key(Qt::Key_Tab);
        ASSERT_TRUE(holds(overlay, ui.quick_window()->activeFocusItem()))
            << "Tab " << k << ": " << focused_name(ui, {});
        if (!row.cycle.empty()) forward.push_back(focused_name(ui, row.cycle));
    }
    for (int k = 0; k < static_cast<int>(forward.size()); ++k) {
        EXPECT_EQ(forward[k], row.cycle[k % row.cycle.size()]) << "Tab " << k;
    }
    std::vector<std::string> backward;
    for (int k = 0; k < presses; ++k) {
        ui.press_key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(holds(overlay, ui.quick_window()->activeFocusItem()))
            << "Shift+Tab " << k << ": " << focused_name(ui, {});
        if (!row.cycle.empty()) backward.push_back(focused_name(ui, row.cycle));
    }
    // After `presses` Tabs the focus sat on cycle[(presses - 1) % n]; each Shift+Tab steps back.
    const int n = static_cast<int>(row.cycle.size());
    for (int k = 0; k < static_cast<int>(backward.size()); ++k) {
        const int at = (((presses - 1 - (k + 1)) % n) + n) % n;
        EXPECT_EQ(backward[k], row.cycle[at]) << "Shift+Tab " << k;
    }

    // Typing, arrows and paging keys stay in the overlay: the page keeps its state.
    for (Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown,
                        Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Right}) {
        ui.press_key(key);
        ASSERT_TRUE(holds(overlay, ui.quick_window()->activeFocusItem())) << focused_name(ui, {});
    }
    EXPECT_EQ(page_state(ui), before);
    for (const std::string& call : ui.calls()) {
        const std::string name = call.substr(0, call.find('('));
        EXPECT_NE(std::find(row.allowed_calls.begin(), row.allowed_calls.end(), name),
                  row.allowed_calls.end())
            << call;
    }

    // Closing the topmost overlay gives the focus to the one below it, the last one back to
    // the page's filter box.
    for (auto flag = row.visible_flags.rbegin(); flag != row.visible_flags.rend(); ++flag) {
        ui.win().setProperty(*flag, false);
        ui.settle();
        if (flag + 1 != row.visible_flags.rend()) {
            QQuickItem* below = ui.quick_window()->activeFocusItem();
            ASSERT_NE(below, nullptr);
            EXPECT_FALSE(holds(ui.get(QStringLiteral("DocumentListPage")), below)) << *flag;
        }
    }
    EXPECT_TRUE(agency->hasActiveFocus()) << focused_name(ui, {});
}

INSTANTIATE_TEST_SUITE_P(Overlays, OverlayFocus, ::testing::ValuesIn(OVERLAYS),
                         [](const ::testing::TestParamInfo<Overlay>& param_info) {
                             std::string name;
                             for (const char c : std::string(param_info.param.name)) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name;
                         });

// The form opened from the page keeps the focus through a confirmation above it: closing the
// confirmation gives the focus back to the form's input that had it.
TEST(OverlayFocusStack, ConfirmationGivesTheFocusBackToTheFormInput) {
    UiWindow ui;
    fill_page(ui);
    ui.win().setProperty("document_form_visible", true);
    ui.settle();
    for (int k = 0; k < 3; ++k) ui.press_key(Qt::Key_Tab);
    QQuickItem* input = ui.get(QStringLiteral("FormTypeInput"));
    ASSERT_TRUE(input->hasActiveFocus());
    ui.win().setProperty("confirm_dialog_visible", true);
    ui.settle();
    EXPECT_FALSE(input->hasActiveFocus());
    ui.win().setProperty("confirm_dialog_visible", false);
    ui.settle();
    EXPECT_TRUE(input->hasActiveFocus());
}

}  // namespace
}  // namespace kavelo::testing
