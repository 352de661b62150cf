// Texts stay inside their boxes at the smallest, a middle and a large window width: filter
// boxes, the count and the notice, dashboard captions, a row's two lines and a trash row's
// subtitle either fit or end in "…", never cut mid-letter or running under a neighbour. The
// count, the boxes' chosen values, the dashboard captions and a row's number show whole at
// every width (the filter row takes two rows where one is too short); the filter boxes keep
// their minimum width where the card has room, and "Tất cả năm" fits its 96 px box.

#include <QFont>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "ui/views/views_test_support.h"

namespace kavelo::testing {
namespace {

// "name: natural > box" for every shown text named `name` under `under` that is wider than its
// box (less its paddings) and not elided; with `whole`, also for every elided one.
void cut_texts(UiWindow& ui, const char* name, QQuickItem* under, std::vector<std::string>& out,
               bool whole = false) {
    for (QQuickItem* text : ui.find_all(QString::fromUtf8(name), under)) {
        if (!text->isVisible()) continue;
        const qreal box =
            text->width() - text->property("leftPadding").toReal() - text->property("rightPadding").toReal();
        const qreal natural = text->property("contentWidth").toReal();
        const bool elided = text->property("truncated").toBool();
        if ((natural > box + 0.5 && !elided) || (whole && elided)) {
            out.push_back(std::string(name) + " '" + UiWindow::text_of(text).toStdString() +
                          "': " + std::to_string(natural) + " > " + std::to_string(box));
        }
    }
}

model::Data store() {
    model::Data data;
    data.docs = sample_docs(12);
    // A long number and an attachment, so that the row's second line is full.
    data.docs[0].code = "1234/2024/QĐ-UBND-VPUB-TTHCC";
    data.docs[0].hasFile = true;
    for (int i = 0; i < 3; ++i) {
        model::Doc doc = sample_doc(100 + i);
        doc.code = "5678/2024/NQ-HĐND-KTNS";
        doc.type = "Nghị quyết liên tịch";
        doc.deletedAt = "2024-06-0" + std::to_string(i + 1) + "T09:30:00+07:00";
        data.trash.push_back(doc);
    }
    return data;
}

struct Width {
    const char* name;
    int width;
    bool collapsed = false;
};

class TextFit : public ::testing::TestWithParam<Width> {};

TEST_P(TextFit, ListPageTextsFitOrElide) {
    ViewsWindow w(store());
    UiWindow& ui = w.ui();
    w.show_section(0);
    w.win().set_sidebar_collapsed(GetParam().collapsed);
    for (const bool notice : {false, true}) {
        SCOPED_TRACE(notice ? "with the notice" : "without the notice");
        w.resize(GetParam().width, 600);
        w.win().set_unclassified_filter_text(notice ? u8("Đang lọc: Chưa phân loại (Cơ quan ban hành)")
                                                    : QString());
        ui.settle();
        ASSERT_EQ(ui.count(QStringLiteral("ListPageNotice")), notice ? 1 : 0);

        QQuickItem* page = ui.get(QStringLiteral("DocumentListPage"));
        std::vector<std::string> cut;
        for (const char* name : {"FilterComboBoxText", "matchCount", "ListPageNotice", "captionText",
                                 "descriptionText", "titleText", "codeText"}) {
            cut_texts(ui, name, page, cut);
        }
        EXPECT_EQ(cut, std::vector<std::string>{});
        std::vector<std::string> shortened;
        for (const char* name : {"FilterComboBoxText", "matchCount", "captionText"}) {
            cut_texts(ui, name, page, shortened, true);
        }
        EXPECT_EQ(shortened, std::vector<std::string>{});
        // A row's number is shortened only when it alone is wider than its line: the marks
        // beside it give way first.
        for (QQuickItem* line : ui.find_all(QStringLiteral("rowSecondLine"), page)) {
            QQuickItem* chip = ui.get(QStringLiteral("codeChip"), line);
            QQuickItem* code = ui.get(QStringLiteral("codeText"), line);
            if (code->property("truncated").toBool()) {
                EXPECT_GE(chip->width(), line->width() - 0.5) << UiWindow::text_of(code).toStdString();
            }
        }

        // The year box shows "Tất cả năm" whole.
        QQuickItem* year = ui.get(QStringLiteral("yearFilter"));
        EXPECT_EQ(year->width(), 96);
        QQuickItem* year_text = ui.get(QStringLiteral("FilterComboBoxText"), year);
        EXPECT_EQ(UiWindow::text_of(year_text), u8("Tất cả năm"));
        EXPECT_FALSE(year_text->property("truncated").toBool())
            << "text box " << year_text->width() << " at x " << year_text->x() << ", text needs "
            << year_text->implicitWidth() << ", font " << year->property("font").value<QFont>().pixelSize();
        // Where the card has room for the three boxes at 160 beside the count and the clear
        // button, they keep it, the notice giving way; the count keeps its number.
        const qreal bar = ui.get(QStringLiteral("filterBar"))->width();
        const qreal room = bar - 96 - ui.get(QStringLiteral("clearFiltersButton"))->width() - 5 * 8 -
                           ui.get(QStringLiteral("matchCount"))->width();
        const bool one_row = ui.get(QStringLiteral("filterBar"))->height() == 32;
        for (const char* name : {"agencyFilter", "typeFilter", "fieldFilter"}) {
            SCOPED_TRACE(name);
            if (room >= 480 && !notice) {
                EXPECT_GE(ui.get(QString::fromUtf8(name))->width(), 160);
            }
            EXPECT_GT(ui.get(QString::fromUtf8(name))->width(), 70);
        }
        EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("matchCount"))), u8("12 văn bản"));
        // The notice shows whole, beside the count; the boxes go below them where the row is
        // too short for all.
        if (notice) {
            QQuickItem* shown = ui.get(QStringLiteral("ListPageNotice"));
            EXPECT_TRUE(shown->isVisible());
            EXPECT_FALSE(shown->property("truncated").toBool());
        }
        // Nothing of the bar overlaps: the count, the notice and the button side by side, the
        // boxes in a row of their own or after them.
        std::vector<QRectF> cells;
        for (const char* name : {"matchCount", "ListPageNotice", "agencyFilter", "typeFilter", "yearFilter",
                                 "fieldFilter", "clearFiltersButton"}) {
            QQuickItem* item = ui.find(QString::fromUtf8(name), page);
            if (item && item->isVisible()) cells.push_back(UiWindow::scene_rect(item));
        }
        for (std::size_t a = 0; a < cells.size(); ++a) {
            for (std::size_t b = a + 1; b < cells.size(); ++b) {
                EXPECT_FALSE(cells[a].intersects(cells[b])) << "cells " << a << " and " << b << " overlap";
            }
        }
        const QRectF card = UiWindow::scene_rect(ui.get(QStringLiteral("listCard")));
        for (const QRectF& cell : cells) EXPECT_LE(cell.right(), card.right() - 12 + 0.5);
        if (!one_row) {
            EXPECT_GE(UiWindow::scene_rect(ui.get(QStringLiteral("agencyFilter"))).top(),
                      UiWindow::scene_rect(ui.get(QStringLiteral("matchCount"))).bottom());
        }
        // The table starts below the bar.
        EXPECT_GE(UiWindow::scene_rect(ui.get(QStringLiteral("DocumentTableFrame"))).top(),
                  UiWindow::scene_rect(ui.get(QStringLiteral("filterBar"))).bottom() + 8 - 0.5);

        // Every row's "Xem", where it shows, lies inside its title column; a row with a file
        // shows its mark.
        for (QQuickItem* line : ui.find_all(QStringLiteral("rowSecondLine"), page)) {
            QQuickItem* view = ui.get(QStringLiteral("viewLink"), line);
            if (view->isVisible()) {
                EXPECT_LE(UiWindow::scene_rect(view).right(), UiWindow::scene_rect(line).right() + 0.5);
            }
            // The mark gives way only to a number that leaves no room for its paper clip.
            QQuickItem* badge = ui.find(QStringLiteral("DocumentRowFileBadge"), line);
            if (badge && badge->isVisible()) {
                EXPECT_LE(UiWindow::scene_rect(badge).right(), UiWindow::scene_rect(line).right() + 0.5);
            } else if (badge) {
                EXPECT_GT(ui.get(QStringLiteral("codeChip"), line)->width() + 6 + 18, line->width());
            }
        }
        ui.screenshot(std::string(GetParam().name) + (notice ? "-notice" : ""));
    }
}

// The filter row keeps its place while the count changes with the filters: the count's cell is
// as wide as the store's own count needs.
TEST_P(TextFit, FilterRowStaysWhileTheCountChanges) {
    ViewsWindow w(store());
    UiWindow& ui = w.ui();
    w.show_section(0);
    w.win().set_sidebar_collapsed(GetParam().collapsed);
    w.resize(GetParam().width, 600);
    w.win().set_document_count(1500);
    std::vector<qreal> places;
    for (const int count : {1500, 138, 18, 3, 0}) {
        SCOPED_TRACE(count);
        w.win().set_match_count(count);
        ui.settle();
        QQuickItem* shown = ui.get(QStringLiteral("matchCount"));
        EXPECT_EQ(UiWindow::text_of(shown), QString::number(count) + u8(" văn bản"));
        EXPECT_LE(shown->property("contentWidth").toReal(), shown->width() + 0.5);
        places.push_back(UiWindow::scene_rect(ui.get(QStringLiteral("agencyFilter"))).x());
    }
    EXPECT_EQ(places, std::vector<qreal>(places.size(), places.front()));
}

// The lists of the filter boxes show every entry whole, however narrow their box ("Tất cả năm"
// in the 96 px year box), and stay inside the window.
TEST_P(TextFit, FilterListsShowTheirEntriesWhole) {
    ViewsWindow w(store());
    UiWindow& ui = w.ui();
    w.show_section(0);
    w.win().set_sidebar_collapsed(GetParam().collapsed);
    w.resize(GetParam().width, 600);
    for (const char* name : {"agencyFilter", "typeFilter", "yearFilter", "fieldFilter"}) {
        SCOPED_TRACE(name);
        QQuickItem* box = ui.get(QString::fromUtf8(name));
        ui.click(box);
        ASSERT_TRUE(box->property("popup").value<QObject*>()->property("opened").toBool() ||
                    QTest::qWaitFor([&] {
                        return box->property("popup").value<QObject*>()->property("opened").toBool();
                    }));
        // On a slow run the list's entries are made and sized over a few frames after it opens.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (QQuickItem* entry : items_of_class(ui.root_item(), "QQuickItemDelegate"))
                if (entry->isVisible() && entry->width() <= 0) return false;
            return true;
        })) << "every shown entry has its width";
        int entries = 0;
        for (QQuickItem* entry : items_of_class(ui.root_item(), "QQuickItemDelegate")) {
            if (!entry->isVisible()) continue;
            ++entries;
            const QString text = entry->property("text").toString();
            const qreal room = entry->width() - entry->property("leftPadding").toReal() -
                               entry->property("rightPadding").toReal();
            const qreal needed =
                QFontMetricsF(entry->property("font").value<QFont>()).horizontalAdvance(text);
            EXPECT_LE(needed, room + 0.5) << text.toStdString();
            const QRectF rect = UiWindow::scene_rect(entry);
            EXPECT_GE(rect.left(), 0);
            EXPECT_LE(rect.right(), GetParam().width);
        }
        EXPECT_GT(entries, 1);
        if (std::string(name) == "yearFilter") ui.screenshot("year-list");
        ui.press_key(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !box->property("popup").value<QObject*>()->property("visible").toBool(); }));
    }
}

TEST_P(TextFit, TrashSubtitleElidesBeforeTheRestoreButton) {
    ViewsWindow w(store());
    UiWindow& ui = w.ui();
    w.show_section(4);
    w.resize(GetParam().width, 600);
    std::vector<QQuickItem*> rows = ui.find_all(QStringLiteral("TrashRow"));
    ASSERT_FALSE(rows.empty());
    std::vector<std::string> cut;
    for (QQuickItem* row : rows) {
        cut_texts(ui, "subtitleText", row, cut);
        cut_texts(ui, "titleText", row, cut);
        const QRectF subtitle = UiWindow::scene_rect(ui.get(QStringLiteral("subtitleText"), row));
        const QRectF restore = UiWindow::scene_rect(ui.get(QStringLiteral("restoreButton"), row));
        EXPECT_LE(subtitle.right(), restore.left());
    }
    EXPECT_EQ(cut, std::vector<std::string>{});
    ui.screenshot(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Widths, TextFit,
                         ::testing::Values(Width{"smallest", 760}, Width{"smallest_collapsed", 760, true},
                                           Width{"middle", 900}, Width{"usual", 1120}, Width{"large", 1440}),
                         [](const ::testing::TestParamInfo<Width>& width_info) {
                             return std::string(width_info.param.name);
                         });

}  // namespace
}  // namespace kavelo::testing
