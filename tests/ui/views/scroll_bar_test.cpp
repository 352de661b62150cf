// A list that holds more rows than it shows has its vertical scroll bar on screen at rest, not
// only while it scrolls; a list that shows all its rows has none.

#include <QQuickItem>

#include <gtest/gtest.h>

#include <string>

#include "app/main_window.h"
#include "ui/views/views_test_support.h"

namespace kavelo::testing {
namespace {

model::Data store(int active, int trashed) {
    model::Data data;
    data.docs = sample_docs(active);
    for (int i = 0; i < trashed; ++i) {
        model::Doc doc = sample_doc(100 + i);
        doc.deletedAt = "2024-06-01T09:30:00+07:00";
        data.trash.push_back(doc);
    }
    return data;
}

struct ListRow {
    const char* name;
    int section;
    const char* list;
    const char* bar;
};

class ListScrollBar : public ::testing::TestWithParam<ListRow> {};

TEST_P(ListScrollBar, ShowsAtRestExactlyWhenTheRowsOverflow) {
    const ListRow& row = GetParam();
    for (const int rows : {2, 40}) {
        SCOPED_TRACE(rows);
        ViewsWindow w(store(rows, rows));
        UiWindow& ui = w.ui();
        w.show_section(row.section);
        w.resize(1120, 600);
        QQuickItem* list = ui.get(QString::fromUtf8(row.list));
        const bool overflows = list->property("contentHeight").toReal() > list->height();
        EXPECT_EQ(overflows, rows == 40);
        QQuickItem* bar = ui.get(QString::fromUtf8(row.bar));
        EXPECT_EQ(bar->isVisible(), overflows);
        if (overflows) {
            EXPECT_GT(bar->opacity(), 0.5);
            EXPECT_GT(bar->width(), 0);
            ui.screenshot(row.name);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, ListScrollBar,
                         ::testing::Values(ListRow{"documents", 0, "documentList", "documentListBar"},
                                           ListRow{"trash", 4, "TrashList", "trashListBar"}),
                         [](const ::testing::TestParamInfo<ListRow>& row_info) {
                             return std::string(row_info.param.name);
                         });

}  // namespace
}  // namespace kavelo::testing
