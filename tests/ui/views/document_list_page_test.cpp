// The document list page: dashboard, filter bar, table, rows and pager over a store filled
// through the real start-up.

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

QString text_of(UiWindow& ui, const char* name, QQuickItem* under = nullptr) {
    QQuickItem* item = ui.get(QString::fromUtf8(name), under);
    return item ? UiWindow::text_of(item) : QString();
}

bool disabled(UiWindow& ui, const char* name) {
    QQuickItem* item = ui.get(QString::fromUtf8(name));
    return item && item->property("disabled").toBool();
}

TEST(DocumentListPage, EmptyStoreShowsZeroCountFirstPageAndTheStoreEmptyText) {
    ViewsWindow w;
    UiWindow& ui = w.ui();
    w.show_section(0);

    EXPECT_EQ(text_of(ui, "matchCount"), u8("0 văn bản"));
    EXPECT_EQ(text_of(ui, "pageText"), u8("Trang 1/1"));
    EXPECT_TRUE(disabled(ui, "previousPageButton"));
    EXPECT_TRUE(disabled(ui, "nextPageButton"));
    EXPECT_EQ(ui.count(QStringLiteral("DocumentTable")), 0);
    EXPECT_EQ(text_of(ui, "emptyText", ui.get(QStringLiteral("DocumentTableEmpty"))),
              u8(app::EMPTY_STORE_TEXT));
    EXPECT_EQ(ui.count(QStringLiteral("ListPageNotice")), 0);
    ui.screenshot();
}

TEST(DocumentListPage, DashboardShowsTheFourCountsInOverviewOnly) {
    model::Data data = store_with(7);  // stars on doc_1 and doc_6
    data.docs[3].field = "";
    ViewsWindow w(data);
    UiWindow& ui = w.ui();
    w.show_section(0);

    const std::vector<QQuickItem*> cards = ui.find_all(QStringLiteral("DashboardStat"));
    ASSERT_EQ(cards.size(), 4u);
    struct Card {
        const char* caption;
        const char* description;
        int value;
    };
    const Card expected[] = {
        {"TỔNG VĂN BẢN", "Toàn bộ kho tài liệu", 7},
        {"QUAN TRỌNG", "Văn bản cần lưu ý", 2},
        {"LOẠI VĂN BẢN", "Phân loại theo hình thức", w.win().type_count()},
        {"LĨNH VỰC", "Phân loại theo nội dung", w.win().field_count()},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].caption);
        EXPECT_EQ(text_of(ui, "captionText", cards[i]), u8(expected[i].caption));
        EXPECT_EQ(text_of(ui, "valueText", cards[i]), QString::number(expected[i].value));
        EXPECT_EQ(text_of(ui, "descriptionText", cards[i]), u8(expected[i].description));
        EXPECT_GE(cards[i]->height(), 76);
    }
    EXPECT_GT(w.win().type_count(), 0);
    // Six distinct fields among doc_0..doc_6 once doc_3's is blank (doc_2 has none either).
    EXPECT_EQ(text_of(ui, "valueText", cards[3]), QStringLiteral("5"));
    ui.screenshot();

    // Starring a document through its row raises the second card at once.
    ui.click(ui.find_all(QStringLiteral("starButton"))[0]);
    EXPECT_EQ(text_of(ui, "valueText", ui.find_all(QStringLiteral("DashboardStat"))[1]), QStringLiteral("3"));

    // The important section has no dashboard; its card moves up to the page padding.
    QQuickItem* page = w.show_section(1);
    EXPECT_EQ(ui.count(QStringLiteral("DashboardCards")), 0);
    EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("listCard"))).top(),
              UiWindow::scene_rect(page).top() + 14);
    ui.screenshot("important");
}

TEST(DocumentListPage, HundredTwentyDocumentsPageInFiftiesWithPagerStates) {
    ViewsWindow w(store_with(120));
    UiWindow& ui = w.ui();
    w.show_section(0);

    EXPECT_EQ(text_of(ui, "matchCount"), u8("120 văn bản"));
    auto* list = ui.get(QStringLiteral("documentList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 50);
    // Only the rows in view exist.
    const int created = ui.count(QStringLiteral("DocumentRow"));
    EXPECT_GT(created, 3);
    EXPECT_LT(created, 25);
    ui.screenshot();

    struct Step {
        const char* name;
        const char* page_text;
        bool previous_disabled;
        bool next_disabled;
        const char* first_number;
    };
    const Step steps[] = {
        {"page 1", "Trang 1/3", true, false, "1"},
        {"page 2", "Trang 2/3", false, false, "51"},
        {"page 3", "Trang 3/3", false, true, "101"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(text_of(ui, "pageText"), u8(step.page_text));
        EXPECT_EQ(disabled(ui, "previousPageButton"), step.previous_disabled);
        EXPECT_EQ(disabled(ui, "nextPageButton"), step.next_disabled);
        EXPECT_EQ(text_of(ui, "numberText"), u8(step.first_number));
        ui.click(ui.get(QStringLiteral("nextPageButton")));
    }
    // The last page holds the remaining twenty; the disabled "Sau ›" raised nothing more.
    EXPECT_EQ(text_of(ui, "pageText"), u8("Trang 3/3"));
    EXPECT_EQ(ui.get(QStringLiteral("documentList"))->property("count").toInt(), 20);
    ui.screenshot("last-page");

    w.record_calls();
    ui.click(ui.get(QStringLiteral("nextPageButton")));
    ui.click(ui.get(QStringLiteral("previousPageButton")));
    EXPECT_EQ(w.calls(), (std::vector<std::string>{"on_previous_page"}));
}

TEST(DocumentListPage, AgencyColumnExistsFromNineHundredPixels) {
    ViewsWindow w(store_with(4));
    UiWindow& ui = w.ui();
    w.show_section(0);
    struct Width {
        int width;
        bool shown;
    };
    for (const Width& row : {Width{899, false}, Width{900, true}, Width{1120, true}, Width{760, false}}) {
        SCOPED_TRACE(row.width);
        w.resize(row.width, 700);
        EXPECT_EQ(ui.count(QStringLiteral("AgencyColumnHeader")), row.shown ? 1 : 0);
        EXPECT_EQ(ui.count(QStringLiteral("DocumentRowAgencyCell")), row.shown ? 4 : 0);
        if (row.shown) {
            QQuickItem* header = ui.get(QStringLiteral("AgencyColumnHeader"));
            EXPECT_EQ(header->width(), 120);
            EXPECT_EQ(UiWindow::text_of(header), u8("CƠ QUAN BH"));
            // The cells stand under their caption; an empty issuing body shows "---".
            const std::vector<QQuickItem*> cells = ui.find_all(QStringLiteral("DocumentRowAgencyCell"));
            EXPECT_EQ(UiWindow::scene_rect(cells[0]).left(), UiWindow::scene_rect(header).left());
            EXPECT_EQ(UiWindow::text_of(cells[0]), u8("Chính phủ"));
        }
        ui.screenshot(std::to_string(row.width));
    }
}

TEST(DocumentListPage, RowShowsItsDocumentAsPlainText) {
    model::Data data;
    model::Doc marked = sample_doc(0);
    marked.title = "<b>Quyết định</b> &amp; <i>kèm</i> <img src=x>";
    marked.code = "";
    marked.issuer = "";
    marked.date = "";
    marked.hasFile = false;
    marked.fileName.reset();
    model::Doc starred = sample_doc(3);
    starred.starred = true;
    starred.hasFile = true;
    starred.fileName = "cv.pdf";
    data.docs = {marked, starred};
    ViewsWindow w(data);
    UiWindow& ui = w.ui();
    w.show_section(0);

    const std::vector<QQuickItem*> rows = ui.find_all(QStringLiteral("DocumentRow"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(text_of(ui, "titleText", rows[0]), u8("<b>Quyết định</b> &amp; <i>kèm</i> <img src=x>"));
    EXPECT_EQ(text_of(ui, "codeText", rows[0]), u8("Chưa có số"));
    EXPECT_EQ(text_of(ui, "DocumentRowAgencyCell", rows[0]), u8("---"));
    EXPECT_EQ(text_of(ui, "dateText", rows[0]), u8("---"));
    EXPECT_EQ(text_of(ui, "starText", rows[0]), u8("☆"));
    EXPECT_EQ(ui.count(QStringLiteral("DocumentRowFileBadge"), rows[0]), 0);

    EXPECT_EQ(text_of(ui, "codeText", rows[1]),
              u8(sample_doc(3).code.empty() ? "Chưa có số" : sample_doc(3).code.c_str()));
    EXPECT_EQ(text_of(ui, "starText", rows[1]), u8("★"));
    EXPECT_EQ(ui.get(QStringLiteral("starText"), rows[1])->property("color").value<QColor>(),
              QColor("#d97706"));
    EXPECT_EQ(text_of(ui, "DocumentRowFileBadge", rows[1]).isEmpty(), true);
    EXPECT_EQ(ui.count(QStringLiteral("DocumentRowFileBadge"), rows[1]), 1);
    EXPECT_NE(item_with_text(rows[1], u8("Có file")), nullptr);
    EXPECT_EQ(text_of(ui, "dateText", rows[1]), u8("13/04/2024"));

    // Rows alternate white and light grey from the first row of the page.
    EXPECT_EQ(rows[0]->property("color").value<QColor>(), QColor("#ffffff"));
    EXPECT_EQ(rows[1]->property("color").value<QColor>(), QColor("#fafafa"));
    ui.hover(ui.get(QStringLiteral("editButton"), rows[1]));
    EXPECT_EQ(rows[1]->property("color").value<QColor>(), QColor("#f3f7f4"));

    // No text of the page is read as markup.
    for (QQuickItem* text : items_of_class(ui.get(QStringLiteral("DocumentListPage")), "QQuickText")) {
        EXPECT_EQ(text->property("textFormat").toInt(), 0) << UiWindow::text_of(text).toStdString();
    }
    ui.screenshot();
}

TEST(DocumentListPage, RowActionsRaiseTheirCallbackWithTheRowId) {
    ViewsWindow w(store_with(3));
    UiWindow& ui = w.ui();
    w.show_section(0);
    w.record_calls();
    QQuickItem* row = ui.find_all(QStringLiteral("DocumentRow"))[1];
    ASSERT_NE(row, nullptr);
    struct Action {
        const char* item;
        const char* call;
    };
    const Action actions[] = {
        {"openButton", "on_open_attachment(\"doc_1\")"}, {"detailButton", "on_show_detail(\"doc_1\")"},
        {"editButton", "on_edit_document(\"doc_1\")"},   {"deleteButton", "on_delete_document(\"doc_1\")"},
        {"starButton", "on_toggle_starred(\"doc_1\")"},  {"viewLink", "on_open_attachment(\"doc_1\")"},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(action.item);
        w.clear_calls();
        ui.click(ui.get(QString::fromUtf8(action.item), row));
        EXPECT_EQ(w.calls(), (std::vector<std::string>{action.call}));
    }

    // A single click elsewhere on the row does nothing; a double click raises exactly one.
    w.clear_calls();
    const QPoint on_date = UiWindow::scene_rect(ui.get(QStringLiteral("dateText"), row)).center().toPoint();
    ui.click_at(on_date);
    EXPECT_TRUE(w.calls().empty());
    QTest::mouseDClick(ui.quick_window(), Qt::LeftButton, Qt::NoModifier, on_date);
    ui.settle();
    EXPECT_EQ(w.calls(), (std::vector<std::string>{"on_open_attachment(\"doc_1\")"}));
}

QQuickItem* popup_entry(UiWindow& ui, const QString& text) {
    for (QQuickItem* item : items_of_class(ui.root_item(), "QQuickItemDelegate")) {
        if (item->isVisible() && UiWindow::text_of(item) == text) return item;
    }
    return nullptr;
}

TEST(DocumentListPage, FilterPickWritesItsPropertyAndRaisesClearUnclassified) {
    ViewsWindow w(store_with(12));
    UiWindow& ui = w.ui();
    w.show_section(0);
    w.record_calls();
    struct Filter {
        const char* box;
        QStringList (app::MainWindow::*choices)() const;
        QString (app::MainWindow::*read)() const;
    };
    const Filter filters[] = {
        {"agencyFilter", &app::MainWindow::agency_choices, &app::MainWindow::agency_filter},
        {"typeFilter", &app::MainWindow::type_choices, &app::MainWindow::type_filter},
        {"yearFilter", &app::MainWindow::year_choices, &app::MainWindow::year_filter},
        {"fieldFilter", &app::MainWindow::field_choices, &app::MainWindow::field_filter},
    };
    for (const Filter& filter : filters) {
        SCOPED_TRACE(filter.box);
        w.clear_calls();
        const QStringList choices = (w.win().*filter.choices)();
        ASSERT_GE(choices.size(), 2);
        QQuickItem* box = ui.get(QString::fromUtf8(filter.box));
        ui.click(box);
        QQuickItem* entry = popup_entry(ui, choices[1]);
        ASSERT_NE(entry, nullptr);
        ui.click(entry);
        EXPECT_EQ((w.win().*filter.read)(), choices[1]);
        EXPECT_EQ(box->property("currentText").toString(), choices[1]);
        EXPECT_EQ(w.calls(), (std::vector<std::string>{"on_clear_unclassified_filter"}));

        // Picking the shown entry again still asks the controller.
        w.clear_calls();
        ui.click(box);
        ui.click(popup_entry(ui, choices[1]));
        EXPECT_EQ(w.calls(), (std::vector<std::string>{"on_clear_unclassified_filter"}));
    }
    ui.screenshot();

    // A write by the controller shows in the box and raises nothing.
    w.clear_calls();
    w.win().set_agency_filter(u8("Tất cả cơ quan"));
    w.win().set_year_filter(u8("Tất cả năm"));
    ui.settle();
    EXPECT_EQ(ui.get(QStringLiteral("agencyFilter"))->property("currentText").toString(),
              u8("Tất cả cơ quan"));
    EXPECT_EQ(ui.get(QStringLiteral("yearFilter"))->property("currentText").toString(), u8("Tất cả năm"));
    EXPECT_TRUE(w.calls().empty());

    // "Xóa bộ lọc" only asks the controller.
    ui.click(ui.get(QStringLiteral("clearFiltersButton")));
    EXPECT_EQ(w.calls(), (std::vector<std::string>{"on_clear_filters"}));
}

TEST(DocumentListPage, ClearFiltersReturnsTheBoxesToTheirAllLabels) {
    ViewsWindow w(store_with(12));
    UiWindow& ui = w.ui();
    w.show_section(0);
    ui.click(ui.get(QStringLiteral("agencyFilter")));
    ui.click(popup_entry(ui, u8("Bộ Tài chính")));
    EXPECT_EQ(w.win().agency_filter(), u8("Bộ Tài chính"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("matchCount"))), u8("2 văn bản"));
    ui.click(ui.get(QStringLiteral("clearFiltersButton")));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("matchCount"))), u8("12 văn bản"));
    const char* labels[][2] = {{"agencyFilter", "Tất cả cơ quan"},
                               {"typeFilter", "Tất cả loại"},
                               {"yearFilter", "Tất cả năm"},
                               {"fieldFilter", "Mọi lĩnh vực"}};
    for (const auto& label : labels) {
        EXPECT_EQ(ui.get(QString::fromUtf8(label[0]))->property("currentText").toString(), u8(label[1]))
            << label[0];
    }
}

TEST(DocumentListPage, FilterBarStaysInsideTheCardAtEveryWidth) {
    ViewsWindow w(store_with(3));
    UiWindow& ui = w.ui();
    w.show_section(0);
    for (int width : {760, 900, 1120, 1600}) {
        SCOPED_TRACE(width);
        w.resize(width, 600);
        const QRectF card = UiWindow::scene_rect(ui.get(QStringLiteral("listCard")));
        const QRectF clear = UiWindow::scene_rect(ui.get(QStringLiteral("clearFiltersButton")));
        EXPECT_LE(clear.right(), card.right() - 12);
        EXPECT_EQ(ui.get(QStringLiteral("yearFilter"))->width(), 96);
        EXPECT_GE(ui.get(QStringLiteral("typeFilter"))->width(), 60);
        if (width >= 1120) {
            EXPECT_GE(ui.get(QStringLiteral("typeFilter"))->width(), 160);
        }
        ui.screenshot(std::to_string(width));
    }
}

TEST(DocumentListPage, UnclassifiedNoticeFollowsTheFilter) {
    model::Data data = store_with(6);
    ViewsWindow w(data);
    UiWindow& ui = w.ui();
    w.show_section(2);
    ui.click(ui.get(QStringLiteral("categoryTab1")));
    QQuickItem* entry = item_with_text(ui.get(QStringLiteral("CategoryPage")), u8("Chưa phân loại"));
    ASSERT_NE(entry, nullptr);
    ui.click(entry);
    ASSERT_EQ(w.win().current_section(), 0);
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("ListPageNotice"))),
              u8("Đang lọc: Chưa phân loại (Lĩnh vực)"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("matchCount"))), u8("1 văn bản"));
    ui.screenshot();

    ui.click(ui.get(QStringLiteral("yearFilter")));
    ui.click(popup_entry(ui, u8("Tất cả năm")));
    EXPECT_EQ(ui.count(QStringLiteral("ListPageNotice")), 0);
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("matchCount"))), u8("6 văn bản"));
}

TEST(DocumentListPage, ScrollPositionSurvivesARefresh) {
    ViewsWindow w(store_with(60));
    UiWindow& ui = w.ui();
    w.show_section(0);
    QQuickItem* list = ui.get(QStringLiteral("documentList"));
    ASSERT_NE(list, nullptr);
    list->setProperty("contentY", 1200.0);
    ui.settle();
    // A star toggled through the real controller rebuilds the list.
    w.win().on_toggle_starred(QStringLiteral("doc_30"));
    ui.settle();
    EXPECT_EQ(ui.get(QStringLiteral("documentList")), list);
    EXPECT_EQ(list->property("contentY").toDouble(), 1200.0);
    ui.screenshot();
}

}  // namespace
}  // namespace kavelo::testing
