// Another page, section, search or filter result shows its list from the first row; an update
// of the rows shown (a star toggled) leaves the list where the user scrolled it.

#include <QMetaObject>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "ui/views/views_test_support.h"

namespace kavelo::testing {
namespace {

// Scrolls the list down by `rows` rows of 48 px and a little.
void scroll_down(UiWindow& ui, QQuickItem* list, int rows) {
    list->setProperty("contentY", list->property("originY").toReal() + rows * 48 + 10);
    ui.settle();
    ASSERT_GE(scrolled_by(list), rows * 48);
}

// The running number of the topmost row in view.
int first_shown_number(UiWindow& ui, QQuickItem* list) {
    const QRectF shown = UiWindow::scene_rect(list);
    int first = -1;
    qreal top = 1e9;
    for (QQuickItem* row : ui.find_all(QStringLiteral("DocumentRow"), list)) {
        const QRectF rect = UiWindow::scene_rect(row);
        if (!row->isVisible() || rect.bottom() <= shown.top() + 1 || rect.top() >= top) continue;
        top = rect.top();
        first = row->property("number").toInt();
    }
    return first;
}

struct Change {
    const char* name;
    std::function<void(ViewsWindow&)> run;
    bool to_top;
    int first_number;  // the first row's number after the change (when it goes to the top)
    int section = 0;   // where the list is scrolled before the change
};

class ListStart : public ::testing::TestWithParam<Change> {};

TEST_P(ListStart, NewResultsStartAtTheirFirstRow) {
    const Change& change = GetParam();
    ViewsWindow w(sample_store(150));
    UiWindow& ui = w.ui();
    w.resize(1120, 700);
    w.show_section(change.section);
    QQuickItem* list = ui.get(QStringLiteral("documentList"));
    scroll_down(ui, list, 6);
    const qreal before = scrolled_by(list);
    const int number_before = first_shown_number(ui, list);

    change.run(w);
    ui.settle();
    list = ui.get(QStringLiteral("documentList"));
    ASSERT_NE(list, nullptr);
    if (change.to_top) {
        EXPECT_EQ(scrolled_by(list), 0);
        EXPECT_EQ(first_shown_number(ui, list), change.first_number);
    } else {
        EXPECT_EQ(scrolled_by(list), before);
        EXPECT_EQ(first_shown_number(ui, list), number_before);
    }
    ui.screenshot(change.name);
}

QQuickItem* page_item(ViewsWindow& w, const char* name) { return w.ui().get(QString::fromUtf8(name)); }

// A pick in a filter box, as the user's choice in its list reports it.
void pick(ViewsWindow& w, const char* box, const char* text) {
    QMetaObject::invokeMethod(page_item(w, box), "picked", Q_ARG(QString, QString::fromUtf8(text)));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ListStart,
    ::testing::Values(
        Change{"next_page", [](ViewsWindow& w) { w.ui().click(page_item(w, "nextPageButton")); }, true, 51},
        Change{"important_section", [](ViewsWindow& w) { w.show_section(1); }, true, 1},
        Change{"type_filter", [](ViewsWindow& w) { pick(w, "typeFilter", "Quyết định"); }, true, 1},
        Change{"search",
               [](ViewsWindow& w) {
                   w.win().set_search_text(u8("quyet"));
                   w.win().on_search_changed(u8("quyet"));
               },
               true, 1},
        Change{"star_toggled",
               [](ViewsWindow& w) {
                   QQuickItem* list = page_item(w, "documentList");
                   for (QQuickItem* row : w.ui().find_all(QStringLiteral("DocumentRow"), list)) {
                       if (row->property("number").toInt() == 10) {
                           w.ui().click(w.ui().get(QStringLiteral("starButton"), row));
                           return;
                       }
                   }
                   ADD_FAILURE() << "row 10 is not shown";
               },
               false, 0}),
    [](const ::testing::TestParamInfo<Change>& change_info) { return std::string(change_info.param.name); });

}  // namespace
}  // namespace kavelo::testing
