// Texts stay inside their boxes at the smallest, a middle and a large window width: filter
// boxes, the count and the notice, dashboard captions, a row's two lines and a trash row's
// subtitle either fit or end in "…", never cut mid-letter or running under a neighbour; the
// filter boxes keep their minimum width where the card has room, and "Tất cả năm" fits its
// 96 px box.

#include <QFont>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "ui/views/views_test_support.h"

namespace kavelo::testing {
namespace {

// "name: natural > box" for every shown text named `name` under `under` that is wider than its
// box (less its paddings) and not elided.
void cut_texts(UiWindow& ui, const char* name, QQuickItem* under, std::vector<std::string>& out) {
    for (QQuickItem* text : ui.find_all(QString::fromUtf8(name), under)) {
        if (!text->isVisible()) continue;
        const qreal box =
            text->width() - text->property("leftPadding").toReal() - text->property("rightPadding").toReal();
        const qreal natural = text->property("contentWidth").toReal();
        const bool elided = text->property("truncated").toBool();
        if (natural > box + 0.5 && !elided) {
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
};

class TextFit : public ::testing::TestWithParam<Width> {};

TEST_P(TextFit, ListPageTextsFitOrElide) {
    ViewsWindow w(store());
    UiWindow& ui = w.ui();
    w.show_section(0);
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
                           ui.get(QStringLiteral("matchCount"))->implicitWidth();
        for (const char* name : {"agencyFilter", "typeFilter", "fieldFilter"}) {
            SCOPED_TRACE(name);
            if (room >= 480) {
                EXPECT_GE(ui.get(QString::fromUtf8(name))->width(), 160);
            }
            EXPECT_GT(ui.get(QString::fromUtf8(name))->width(), 70);
        }
        EXPECT_TRUE(UiWindow::text_of(ui.get(QStringLiteral("matchCount"))).startsWith(u8("12")));
        // The notice shows whole where the boxes have their minimum beside it, and otherwise
        // gives way before them: elided, or hidden when no room is left.
        if (notice) {
            QQuickItem* shown = ui.get(QStringLiteral("ListPageNotice"));
            if (room - shown->implicitWidth() - 8 >= 480) {
                EXPECT_TRUE(shown->isVisible());
                EXPECT_FALSE(shown->property("truncated").toBool());
            }
            if (ui.get(QStringLiteral("typeFilter"))->width() < 160) {
                EXPECT_FALSE(shown->parentItem()->isVisible());
            }
        }
        const QRectF clear = UiWindow::scene_rect(ui.get(QStringLiteral("clearFiltersButton")));
        EXPECT_LE(clear.right(), UiWindow::scene_rect(ui.get(QStringLiteral("listCard"))).right() - 12);

        // Every row's "Xem" shows inside its title column.
        for (QQuickItem* line : ui.find_all(QStringLiteral("rowSecondLine"), page)) {
            const QRectF view = UiWindow::scene_rect(ui.get(QStringLiteral("viewLink"), line));
            EXPECT_LE(view.right(), UiWindow::scene_rect(line).right() + 0.5);
        }
        ui.screenshot(std::string(GetParam().name) + (notice ? "-notice" : ""));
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

INSTANTIATE_TEST_SUITE_P(
    Widths, TextFit, ::testing::Values(Width{"smallest", 760}, Width{"middle", 900}, Width{"large", 1440}),
    [](const ::testing::TestParamInfo<Width>& width_info) { return std::string(width_info.param.name); });

}  // namespace
}  // namespace kavelo::testing
