// The classification page: tabs, entries with their counts, one or two entries per row.

#include <QQuickItem>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/row_models.h"
#include "ui/views/views_test_support.h"

namespace kavelo::testing {
namespace {

model::Data store_with(int count) {
    model::Data data;
    data.docs = sample_docs(count);
    return data;
}

TEST(CategoryPage, TabsRaiseTheirTabAndTheChosenTabIsGreen) {
    ViewsWindow w(store_with(8));
    UiWindow& ui = w.ui();
    w.show_section(2);
    const char* texts[] = {"Loại văn bản", "Lĩnh vực", "Cơ quan ban hành"};
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        QQuickItem* button = ui.get(QStringLiteral("categoryTab%1").arg(tab));
        EXPECT_EQ(UiWindow::text_of(button), u8(texts[tab]));
        ui.click(button);
        EXPECT_EQ(w.win().category_tab(), tab);
        for (int other = 0; other < 3; ++other) {
            EXPECT_EQ(ui.get(QStringLiteral("categoryTab%1").arg(other))->property("primary").toBool(),
                      other == tab);
        }
    }
    ui.screenshot();

    // The chosen tab raises its callback again when clicked.
    w.record_calls();
    ui.click(ui.get(QStringLiteral("categoryTab2")));
    ui.click(ui.get(QStringLiteral("categoryTab0")));
    EXPECT_EQ(w.calls(),
              (std::vector<std::string>{"on_select_category_tab(2)", "on_select_category_tab(0)"}));
}

TEST(CategoryPage, EntriesShowNameAndCountAndOpenTheFilteredList) {
    ViewsWindow w(store_with(16));
    UiWindow& ui = w.ui();
    w.resize(1000, 700);  // one entry per row
    w.show_section(2);
    ui.click(ui.get(QStringLiteral("categoryTab2")));

    const auto& rows = w.win().category_rows_model().rows();
    ASSERT_FALSE(rows.empty());
    const std::vector<QQuickItem*> cards = ui.find_all(QStringLiteral("CategoryCardEntry"));
    ASSERT_GE(cards.size(), 2u);
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("nameText"), cards[0])), rows[0].name);
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("countText"), cards[0])),
              QString::number(rows[0].count) + u8(" văn bản ›"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("nameText"), cards[1])), rows[1].name);

    w.record_calls();
    ui.click(cards[1]);
    EXPECT_EQ(w.calls(),
              (std::vector<std::string>{"on_filter_by_category(\"" + rows[1].name.toStdString() + "\")"}));
}

TEST(CategoryPage, PickingAnEntryShowsTheOverviewFilteredToIt) {
    ViewsWindow w(store_with(16));
    UiWindow& ui = w.ui();
    w.show_section(2);
    QQuickItem* entry = item_with_text(ui.get(QStringLiteral("CategoryPage")), u8("Thông tư"));
    ASSERT_NE(entry, nullptr);
    ui.click(entry);
    EXPECT_EQ(w.win().current_section(), 0);
    EXPECT_EQ(w.win().type_filter(), u8("Thông tư"));
    EXPECT_EQ(ui.get(QStringLiteral("typeFilter"))->property("currentText").toString(), u8("Thông tư"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("matchCount"))), u8("2 văn bản"));
}

TEST(CategoryPage, TwoEntriesPerRowFromTheWindowWidthOf1116) {
    model::Data data;
    data.docs = sample_docs(5);  // five different types
    ViewsWindow w(data);
    UiWindow& ui = w.ui();
    w.show_section(2);
    ASSERT_EQ(w.win().category_rows_model().rows().size(), 5u);
    struct Mode {
        int width;
        int right_entries;
        int fillers;
        int shown_rows;
    };
    for (const Mode& mode : {Mode{1116, 2, 1, 3}, Mode{1115, 0, 0, 5}, Mode{1400, 2, 1, 3}}) {
        SCOPED_TRACE(mode.width);
        w.resize(mode.width, 700);
        EXPECT_EQ(ui.count(QStringLiteral("CategoryCardRight")), mode.right_entries);
        EXPECT_EQ(ui.count(QStringLiteral("CategoryCardFiller")), mode.fillers);
        int shown = 0;
        for (QQuickItem* card : ui.find_all(QStringLiteral("CategoryCard"))) {
            if (card->isVisible() && card->height() == 50) ++shown;
        }
        EXPECT_EQ(shown, mode.shown_rows);
        QQuickItem* list = ui.get(QStringLiteral("categoryList"));
        EXPECT_EQ(list->property("contentHeight").toDouble(), 50.0 * mode.shown_rows);
        const QQuickItem* first = ui.get(QStringLiteral("CategoryCardEntry"));
        EXPECT_EQ(first->width(), mode.right_entries ? (list->width() - 8) / 2 : list->width());
        if (mode.right_entries) {
            const auto& rows = w.win().category_rows_model().rows();
            EXPECT_EQ(UiWindow::text_of(
                          ui.get(QStringLiteral("nameText"), ui.get(QStringLiteral("CategoryCardRight")))),
                      rows[1].name);
        }
        ui.screenshot(std::to_string(mode.width));
    }

    // The right-hand entry opens its own name.
    w.resize(1200, 700);
    w.record_calls();
    ui.click(ui.get(QStringLiteral("CategoryCardRight")));
    EXPECT_EQ(w.calls(),
              (std::vector<std::string>{"on_filter_by_category(\"" +
                                        w.win().category_rows_model().rows()[1].name.toStdString() + "\")"}));
}

TEST(CategoryPage, TheRightHandEntryFollowsEveryChangeOfTheEntries) {
    ViewsWindow w;
    UiWindow& ui = w.ui();
    w.resize(1200, 700);  // two entries per row
    w.show_section(2);
    struct Step {
        const char* name;
        std::vector<app::CategoryItem> items;
        const char* right_name;
        const char* right_count;
        int fillers;
    };
    const std::vector<Step> steps{
        {"two entries", {{3, u8("Quyết định")}, {2, u8("Công văn")}}, "Công văn", "2 văn bản ›", 0},
        {"the second count grows",
         {{3, u8("Quyết định")}, {5, u8("Công văn")}},
         "Công văn",
         "5 văn bản ›",
         0},
        {"a third entry",
         {{3, u8("Quyết định")}, {5, u8("Công văn")}, {1, u8("Thông tư")}},
         "Công văn",
         "5 văn bản ›",
         1},
        {"the second entry removed",
         {{3, u8("Quyết định")}, {1, u8("Thông tư")}},
         "Thông tư",
         "1 văn bản ›",
         0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        w.win().set_category_rows(step.items);
        ui.settle();
        QQuickItem* right = ui.get(QStringLiteral("CategoryCardRight"));
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("nameText"), right)), u8(step.right_name));
        EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("countText"), right)), u8(step.right_count));
        EXPECT_EQ(ui.count(QStringLiteral("CategoryCardFiller")), step.fillers);
    }
}

TEST(CategoryPage, TenThousandEntriesCreateOnlyTheRowsInView) {
    ViewsWindow w;
    UiWindow& ui = w.ui();
    w.show_section(2);
    std::vector<app::CategoryItem> items;
    for (int i = 0; i < 10000; ++i) items.push_back({10000 - i, QStringLiteral("Cơ quan %1").arg(i)});
    w.win().set_category_rows(items);
    ui.settle();
    EXPECT_EQ(ui.get(QStringLiteral("categoryList"))->property("count").toInt(), 10000);
    EXPECT_LT(ui.count(QStringLiteral("CategoryCard")), 40);
    ui.screenshot();
}

TEST(CategoryPage, EmptyStoreShowsTabsAndAnEmptyList) {
    ViewsWindow w;
    UiWindow& ui = w.ui();
    w.show_section(2);
    EXPECT_EQ(ui.count(QStringLiteral("categoryTab0")), 1);
    EXPECT_EQ(ui.count(QStringLiteral("CategoryCard")), 0);
    ui.screenshot();
}

}  // namespace
}  // namespace kavelo::testing
