// The quick-search popup: focus, edits raising on_search_changed, the clear button, closing.

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "ui/views/views_test_support.h"

namespace kavelo::testing {
namespace {

model::Data store_with(int count) {
    model::Data data;
    data.docs = sample_docs(count);
    return data;
}

TEST(SearchPopup, TakesFocusAndRaisesSearchChangedOnEveryEdit) {
    ViewsWindow w(store_with(10));
    UiWindow& ui = w.ui();
    w.show_section(0);
    w.open_search();
    QQuickItem* field = ui.get(QStringLiteral("searchField"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(field->property("placeholderText").toString(),
              u8("Tìm số hiệu, trích yếu, cơ quan... (không dấu)"));
    EXPECT_EQ(field->width(), 320);
    EXPECT_EQ(ui.count(QStringLiteral("SearchClearButton")), 0);
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("closeHint"))), u8("Esc / bấm ra ngoài để đóng"));

    w.record_calls();
    type_text(ui, QStringLiteral("dat"));
    EXPECT_EQ(w.calls(), (std::vector<std::string>{"on_search_changed(\"d\")", "on_search_changed(\"da\")",
                                                   "on_search_changed(\"dat\")"}));
    EXPECT_EQ(w.win().search_text(), QStringLiteral("dat"));
    EXPECT_EQ(field->width(), 288);
    EXPECT_EQ(ui.count(QStringLiteral("SearchClearButton")), 1);
}

TEST(SearchPopup, ResultCountFollowsTheShownSection) {
    ViewsWindow w(store_with(10));
    UiWindow& ui = w.ui();
    w.show_section(0);
    w.open_search();
    type_text(ui, QStringLiteral("quyet dinh"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("resultCount"))),
              u8("Kết quả: ") + QString::number(w.win().result_count()));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("matchCount"))),
              QString::number(w.win().result_count()) + u8(" văn bản"));
    EXPECT_GT(w.win().result_count(), 0);
    EXPECT_LT(w.win().result_count(), 10);
    ui.screenshot();
}

TEST(SearchPopup, ClearButtonEmptiesTheQueryThenRaisesAndStaysOpen) {
    ViewsWindow w(store_with(4));
    UiWindow& ui = w.ui();
    w.show_section(0);
    w.open_search();
    type_text(ui, QStringLiteral("ab"));
    std::vector<QString> seen;
    w.record_calls();
    w.win().install_on_search_changed([&](const QString& text) {
        // By the time the callback runs, the query is already empty.
        seen.push_back(text);
        seen.push_back(w.win().search_text());
    });
    ui.click(ui.get(QStringLiteral("clearSearchAction")));
    EXPECT_EQ(seen, (std::vector<QString>{QString(), QString()}));
    EXPECT_TRUE(w.win().search_popup_visible());
    EXPECT_EQ(ui.get(QStringLiteral("searchField"))->property("text").toString(), QString());
    EXPECT_EQ(ui.count(QStringLiteral("SearchClearButton")), 0);
    EXPECT_EQ(ui.get(QStringLiteral("searchField"))->width(), 320);
}

TEST(SearchPopup, ControllerWritesShowInTheFieldWithoutACallback) {
    ViewsWindow w;
    UiWindow& ui = w.ui();
    w.show_section(0);
    w.open_search();
    w.record_calls();
    w.win().set_search_text(u8("nghị định"));
    ui.settle();
    EXPECT_EQ(ui.get(QStringLiteral("searchField"))->property("text").toString(), u8("nghị định"));
    w.win().set_search_text(QString());
    ui.settle();
    EXPECT_EQ(ui.get(QStringLiteral("searchField"))->property("text").toString(), QString());
    EXPECT_TRUE(w.calls().empty());
}

TEST(SearchPopup, ClosesOnEnterAndOnTheBackdropButNotOnThePanel) {
    ViewsWindow w(store_with(3));
    UiWindow& ui = w.ui();
    w.show_section(0);
    w.open_search();
    w.record_calls();
    type_text(ui, QStringLiteral("ke hoach"));

    // Clicks on the panel's margin, the count and the hint keep it open.
    for (const char* name : {"searchPanel", "resultCount", "closeHint"}) {
        SCOPED_TRACE(name);
        QRectF rect = UiWindow::scene_rect(ui.get(QString::fromUtf8(name)));
        ui.click_at(name == std::string("searchPanel") ? rect.topLeft() + QPointF(4, 4) : rect.center());
        EXPECT_TRUE(w.win().search_popup_visible());
    }
    QTest::keyClick(ui.quick_window(), Qt::Key_Return);
    ui.settle();
    EXPECT_FALSE(w.win().search_popup_visible());
    EXPECT_EQ(ui.count(QStringLiteral("SearchPopup")), 0);
    EXPECT_EQ(w.win().search_text(), u8("ke hoach"));

    // Reopened, it shows the same query and can be typed into at once.
    w.open_search();
    QQuickItem* field = ui.get(QStringLiteral("searchField"));
    EXPECT_EQ(field->property("text").toString(), u8("ke hoach"));
    EXPECT_TRUE(field->hasActiveFocus());
    ui.screenshot();

    w.clear_calls();
    ui.click_at(QPointF(100, 400));
    EXPECT_FALSE(w.win().search_popup_visible());
    EXPECT_EQ(w.win().search_text(), u8("ke hoach"));
    EXPECT_TRUE(w.calls().empty());
}

TEST(SearchPopup, PanelKeeps16PixelsFromTheRightEdge) {
    ViewsWindow w;
    UiWindow& ui = w.ui();
    for (int width : {760, 1120}) {
        SCOPED_TRACE(width);
        w.resize(width, 600);
        w.open_search();
        const QRectF panel = UiWindow::scene_rect(ui.get(QStringLiteral("searchPanel")));
        EXPECT_EQ(panel.left(), width - 376);
        EXPECT_EQ(panel.top(), 50);
        EXPECT_EQ(panel.width(), 360);
        EXPECT_EQ(panel.height(), 96);
        w.win().set_search_popup_visible(false);
        ui.settle();
    }
}

}  // namespace
}  // namespace kavelo::testing
