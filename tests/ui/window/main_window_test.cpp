// The main window frame: loading, sizes, sidebar, header, toast, banner, pages, overlays,
// the confirmation dialog and the Escape key, against the real QML and window object.

#include <QColor>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/feedback.h"
#include "ui/support/ui_harness.h"

namespace kavelo::testing {
namespace {

using Calls = std::vector<std::string>;

// Decodes the literal as UTF-8, so the accented Vietnamese labels compare equal to the text the
// items show. Plain ASCII object names go through QStringLiteral or fromUtf8 instead.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Reads the QML property by name through the meta-object. An item without a `color` property gives
// an invalid QColor, so a comparison with a real colour fails instead of crashing. `item` itself
// must not be null.
QColor color_of(const QObject* item) { return item->property("color").value<QColor>(); }

// The item named `name` under `under` whose text is `text`, or null.
QQuickItem* with_text(UiWindow& ui, const QString& name, const QString& text, QQuickItem* under = nullptr) {
    // Many items can share one object name, so the text picks among them. The first match in
    // find_all's order wins, and a later duplicate goes unnoticed.
    for (QQuickItem* item : ui.find_all(name, under)) {
        if (UiWindow::text_of(item) == text) return item;
    }
    return nullptr;
}

// The ActionButton whose label reads `text`.
QQuickItem* button_labelled(UiWindow& ui, const char* text, QQuickItem* under = nullptr) {
    // The label is the only part that carries the visible text, so the search starts there and
    // climbs to the button around it. Without a matching label the loop doesn't run and the result
    // is null. `under` limits only the search for the label, not the climb.
    QQuickItem* label = with_text(ui, QStringLiteral("ActionButtonLabel"), u8(text), under);
    for (QQuickItem* item = label; item; item = item->parentItem()) {
        // Both conditions are needed to stop at the right ancestor: the label's own name ends in
        // "Label" and is passed over, and an ancestor that is merely named like a button is
        // skipped unless it has the `horizontal_padding` property.
        if (item->objectName().endsWith(QStringLiteral("Button")) &&
            item->property("horizontal_padding").isValid()) {
            return item;
        }
    }
    return nullptr;
}

TEST(MainWindow, LoadsWithoutWarningsOnAFreshDataFolder) {
    UiWindow ui(UiWindow::Mode::started);
    // A fatal assertion, because the following lines dereference the window.
    ASSERT_NE(ui.quick_window(), nullptr);
    EXPECT_EQ(ui.quick_window()->title(), u8("Kavelo – Kho tài liệu cá nhân"));
    EXPECT_EQ(ui.quick_window()->minimumSize(), QSize(760, 520));
    // The scene rectangles in the tests below are worked out from this default size. With the
    // sidebar 216 wide, for example, the header and the page area get 1120 - 216 = 904 pixels.
    EXPECT_EQ(ui.quick_window()->size(), QSize(1120, 700));
    EXPECT_NE(ui.find(QStringLiteral("DocumentListPage")), nullptr);
    ui.screenshot("expanded");
}

TEST(MainWindow, FramesSidebarHeaderAndPageArea) {
    UiWindow ui;
    QQuickItem* sidebar = ui.get(QStringLiteral("Sidebar"));
    EXPECT_EQ(UiWindow::scene_rect(sidebar), QRectF(0, 0, 216, 700));
    // The edge line lies inside the sidebar, on its last pixel column: 215 + 1 = 216. The header
    // rule does the same on the header's last row, 35 + 1 = 36.
    EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("SidebarEdge"))), QRectF(215, 0, 1, 700));
    EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("Header"))), QRectF(216, 0, 904, 36));
    EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("HeaderRule"))), QRectF(216, 35, 904, 1));
    // The page area takes what the header leaves: it starts at y = 36 and is 700 - 36 = 664 high.
    // The window object's content_width and content_height must report the same two numbers.
    EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("PageArea"))), QRectF(216, 36, 904, 664));
    EXPECT_FLOAT_EQ(ui.win().content_width(), 904.0f);
    EXPECT_FLOAT_EQ(ui.win().content_height(), 664.0f);
    EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("SidebarLogo"))), QRectF(12, 12, 34, 34));
    // The margin is 12 on both sides, 12 + 192 + 12 = 216, and the navigation entries below use
    // the same columns.
    EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("AddDocumentButton"))), QRectF(12, 54, 192, 34));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("SidebarBrandName"))), u8("Kavelo"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("SidebarBrandTagline"))), u8("KHO TÀI LIỆU CÁ NHÂN"));
    EXPECT_NE(button_labelled(ui, "Thêm văn bản"), nullptr);
    EXPECT_NE(ui.find(QStringLiteral("SidebarToggle")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("SidebarExpandButton")), nullptr);

    const std::vector<QQuickItem*> entries = ui.find_all(QStringLiteral("SidebarNavItem"));
    // Fatal, since the loop indexes `entries` up to 4 and would read past the end of a shorter
    // list.
    ASSERT_EQ(entries.size(), 5u);
    const char* labels[] = {"Tổng quan", "Quan trọng", "Phân loại văn bản", "Thiết lập", "Thùng rác"};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(labels[k]);
        // The entries follow each other every 34 pixels, 32 of height and a gap of 2, so the last
        // one starts at 98 + 34 * 4 = 234. The check also fixes that find_all returns them from
        // top to bottom, which other tests rely on when they index by section.
        EXPECT_EQ(UiWindow::scene_rect(entries[k]), QRectF(12, 98 + 34 * k, 192, 32));
        // All five labels have the same object name, so the search is limited to the entry in
        // question.
        EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("SidebarNavLabel"), entries[k])), u8(labels[k]));
    }
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("HeaderProductName"))), u8("Kavelo"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("HeaderSeparator"))), u8("›"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("HeaderTitle"))), u8("Tổng quan"));
    // The header title comes from its own property: it changes here although the current section
    // stays the same.
    ui.win().set_page_title(u8("Thùng rác"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("HeaderTitle"))), u8("Thùng rác"));
}

TEST(MainWindow, BadgesShowTheirCountsAlsoAtZero) {
    UiWindow ui;
    // One set of counts and the badge text expected at each of the five sidebar entries, in their
    // order. "0" and null differ: the first is a badge that reads zero, the second means the entry
    // has no badge at all.
    struct Row {
        const char* name;
        int documents, starred, trash;
        const char* shown[5];  // null: no badge
    };
    const Row rows[] = {
        {"all zero", 0, 0, 0, {"0", "0", nullptr, nullptr, "0"}},
        {"counts", 7, 2, 123, {"7", "2", nullptr, nullptr, "123"}},
    };
    // Both rows run in the same window, so the second one also proves that badges already on
    // screen follow a changed count.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui.win().set_document_count(row.documents);
        ui.win().set_starred_count(row.starred);
        ui.win().set_trash_count(row.trash);
        ui.settle();
        const std::vector<QQuickItem*> entries = ui.find_all(QStringLiteral("SidebarNavItem"));
        ASSERT_EQ(entries.size(), 5u);
        for (int k = 0; k < 5; ++k) {
            QQuickItem* badge = ui.find(QStringLiteral("SidebarNavCount"), entries[k]);
            // Compares presence in both directions: a missing badge fails, and so does an
            // unexpected one on the classification or settings entry. Being fatal, it also keeps
            // the lines below from using a null badge.
            ASSERT_EQ(badge != nullptr, row.shown[k] != nullptr) << "entry " << k;
            if (!badge) continue;
            EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("SidebarNavCountText"), badge)),
                      u8(row.shown[k]));
            EXPECT_DOUBLE_EQ(badge->height(), 20.0);
            EXPECT_GE(badge->width(), 24.0);
            // An entry ends at x = 12 + 192 = 204 and the badge keeps 10 pixels from that edge.
            // Its right side stays at 194 whatever its width, so a longer number grows to the
            // left.
            EXPECT_DOUBLE_EQ(UiWindow::scene_rect(badge).right(), 204.0 - 10.0);
        }
    }
    // The window still holds the counts of the last row, so entry 4 shows "123" here.
    QQuickItem* wide =
        ui.find(QStringLiteral("SidebarNavCount"), ui.find_all(QStringLiteral("SidebarNavItem"))[4]);
    EXPECT_GT(wide->width(), 24.0) << "three digits widen the badge";
}

// A section number and the page it must show. The number is also the index of the matching sidebar
// entry, except in the row beyond the last section.
struct SectionRow {
    const char* name;
    int section;
    const char* page;  // null: no page
};

// Holds no state of its own; each parameter builds a fresh UiWindow in the test body.
class MainWindowSections : public ::testing::TestWithParam<SectionRow> {};

TEST_P(MainWindowSections, ShowOnePageAndRaiseTheSectionOnClick) {
    const SectionRow& row = GetParam();
    UiWindow ui;
    ui.win().set_current_section(row.section);
    ui.settle();
    const char* pages[] = {"DocumentListPage", "CategoryPage", "SettingsPage", "TrashPage"};
    for (const char* page : pages) {
        // `row.page` is tested first because building a std::string from a null pointer is
        // undefined. With a null page all four expected counts are 0.
        const bool expected = row.page && std::string(row.page) == page;
        // Counting, rather than just finding, also catches a page that is created twice or one
        // left behind from another section.
        EXPECT_EQ(ui.count(QString::fromUtf8(page)), expected ? 1 : 0) << page;
    }
    if (row.page) {
        EXPECT_EQ(UiWindow::scene_rect(ui.get(QString::fromUtf8(row.page))), QRectF(216, 36, 904, 664));
    }
    const std::vector<QQuickItem*> entries = ui.find_all(QStringLiteral("SidebarNavItem"));
    ASSERT_EQ(entries.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        // For section 5 no `k` matches, so all five entries must have the inactive colours.
        const bool active = k == row.section;
        EXPECT_EQ(color_of(entries[k]), active ? QColor(QStringLiteral("#e8f1ec")) : QColor(Qt::transparent))
            << k;
        QQuickItem* label = ui.get(QStringLiteral("SidebarNavLabel"), entries[k]);
        EXPECT_EQ(color_of(label), QColor(active ? "#2d5e40" : "#111827")) << k;
    }
    // Section 5 has no entry to click, and `entries[5]` would be out of range.
    if (row.section < 5) {
        // The clicked entry is the one already active, so the callback has to come even when the
        // section would not change.
        ui.click(entries[row.section]);
        EXPECT_EQ(ui.calls(), Calls{"on_select_section(" + std::to_string(row.section) + ")"});
    }
}

INSTANTIATE_TEST_SUITE_P(All, MainWindowSections,
                         ::testing::Values(SectionRow{"overview", 0, "DocumentListPage"},
                                           SectionRow{"starred", 1, "DocumentListPage"},
                                           SectionRow{"classification", 2, "CategoryPage"},
                                           SectionRow{"settings", 3, "SettingsPage"},
                                           SectionRow{"trash", 4, "TrashPage"},
                                           SectionRow{"beyond the sections", 5, nullptr}),
                         [](const auto& param_info) {
                             // Test names must not contain spaces, so "beyond the sections"
                             // becomes "beyond_the_sections".
                             std::string name = param_info.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ') ch = '_';
                             }
                             return name;
                         });

TEST(MainWindow, ListPageStaysWhileSwitchingBetweenOverviewAndStarred) {
    UiWindow ui;
    // The pointer is kept to compare identity: both sections use the list page, and the switch
    // must keep the same item rather than destroy it and create an equal one.
    QQuickItem* page = ui.get(QStringLiteral("DocumentListPage"));
    ui.win().set_current_section(1);
    ui.settle();
    EXPECT_EQ(ui.find(QStringLiteral("DocumentListPage")), page);
}

TEST(MainWindow, SidebarCollapsesAndExpandsWithoutCallbacks) {
    UiWindow ui;
    ui.win().set_trash_count(3);
    ui.click(ui.get(QStringLiteral("SidebarToggleButton")));
    EXPECT_TRUE(ui.win().sidebar_collapsed());
    // Collapsing changes only the window's own property. The program behind the window is not
    // told, so no call is recorded.
    EXPECT_TRUE(ui.calls().empty());
    EXPECT_DOUBLE_EQ(ui.get(QStringLiteral("Sidebar"))->width(), 64.0);
    EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("SidebarEdge"))), QRectF(63, 0, 1, 700));
    // The 152 pixels the sidebar gives up go to the header and the content: 1120 - 64 = 1056.
    EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("Header"))), QRectF(64, 0, 1056, 36));
    EXPECT_FLOAT_EQ(ui.win().content_width(), 1056.0f);
    for (const char* gone :
         {"SidebarBrand", "SidebarToggle", "SidebarNavLabel", "SidebarNavCount", "ActionButtonLabel"}) {
        // The search stays inside the sidebar, because a name such as ActionButtonLabel is shared
        // with buttons elsewhere in the window.
        EXPECT_EQ(ui.find(QString::fromUtf8(gone), ui.get(QStringLiteral("Sidebar"))), nullptr) << gone;
    }
    // In the collapsed sidebar the items are centred in its 64 pixels: the logo at (64 - 34) / 2 =
    // 15, the expand button at (64 - 26) / 2 = 19, and the add button and the entries at (64 - 44)
    // / 2 = 10.
    EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("SidebarLogo"))), QRectF(15, 10, 34, 34));
    QQuickItem* expand = ui.get(QStringLiteral("SidebarExpandButtonButton"));
    EXPECT_EQ(UiWindow::scene_rect(expand), QRectF(19, 46, 26, 26));
    QQuickItem* add = ui.get(QStringLiteral("AddDocumentButton"));
    EXPECT_EQ(UiWindow::scene_rect(add), QRectF(10, 80, 44, 34));
    EXPECT_EQ(color_of(add), QColor(QStringLiteral("#2d5e40")));
    // Centring snaps to whole pixels.
    EXPECT_NEAR(UiWindow::scene_rect(ui.get(QStringLiteral("AppIcon"), add)).left(), 10 + (44 - 15) / 2.0,
                0.5);
    const std::vector<QQuickItem*> entries = ui.find_all(QStringLiteral("SidebarNavItem"));
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(UiWindow::scene_rect(entries[0]), QRectF(10, 124, 44, 32));
    EXPECT_EQ(color_of(entries[0]), QColor(QStringLiteral("#e8f1ec")));
    EXPECT_DOUBLE_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("AppIcon"), entries[0])).left(), 24.0);
    ui.screenshot("collapsed");

    ui.click(expand);
    EXPECT_FALSE(ui.win().sidebar_collapsed());
    EXPECT_TRUE(ui.calls().empty());
    EXPECT_EQ(ui.find(QStringLiteral("SidebarExpandButton")), nullptr);
    EXPECT_EQ(ui.count(QStringLiteral("SidebarNavLabel")), 5);
    // Three badges return, for overview, starred and trash; the other two entries have none.
    EXPECT_EQ(ui.count(QStringLiteral("SidebarNavCount")), 3);
}

TEST(MainWindow, AddButtonRaisesNewDocument) {
    UiWindow ui;
    ui.click(ui.get(QStringLiteral("AddDocumentButton")));
    // A callback without arguments is recorded by its bare name. Comparing the whole list also
    // proves that the click raised nothing else.
    EXPECT_EQ(ui.calls(), Calls{"on_new_document"});
}

TEST(MainWindow, SearchButtonTogglesThePopupAndTheDotMarksASearch) {
    UiWindow ui;
    QQuickItem* button = ui.get(QStringLiteral("HeaderSearchButton"));
    EXPECT_EQ(UiWindow::scene_rect(button).size(), QSizeF(26, 26));
    // The button is centred in the header's 36 pixels: (36 - 26) / 2 = 5.
    EXPECT_DOUBLE_EQ(UiWindow::scene_rect(button).top(), 5.0);
    EXPECT_EQ(color_of(ui.get(QStringLiteral("AppIcon"), button)), QColor(QStringLiteral("#374151")));
    EXPECT_EQ(ui.find(QStringLiteral("SearchActiveDot")), nullptr);
    ui.click(button);
    EXPECT_TRUE(ui.win().search_popup_visible());
    EXPECT_NE(ui.find(QStringLiteral("SearchPopup")), nullptr);
    // The popup is closed through the property and not by a click, and the next click must open it
    // again. The button therefore has to follow the window's flag and may not keep a state of its
    // own.
    ui.win().set_search_popup_visible(false);
    ui.settle();
    EXPECT_EQ(ui.find(QStringLiteral("SearchPopup")), nullptr);
    ui.click(button);
    EXPECT_TRUE(ui.win().search_popup_visible());
    ui.win().set_search_popup_visible(false);

    // The popup is hidden at this point, so the dot and the green icon depend on the search text
    // alone. Emptying the text takes both away again.
    ui.win().set_search_text(u8("nghị định"));
    ui.settle();
    QQuickItem* dot = ui.get(QStringLiteral("SearchActiveDot"));
    const QRectF box = UiWindow::scene_rect(ui.get(QStringLiteral("HeaderSearchBox")));
    EXPECT_EQ(UiWindow::scene_rect(dot), QRectF(box.left() + 23, box.top() + 2, 8, 8));
    EXPECT_EQ(color_of(ui.get(QStringLiteral("AppIcon"), button)), QColor(QStringLiteral("#2d5e40")));
    ui.win().set_search_text(QString());
    ui.settle();
    EXPECT_EQ(ui.find(QStringLiteral("SearchActiveDot")), nullptr);
    EXPECT_EQ(color_of(ui.get(QStringLiteral("AppIcon"), button)), QColor(QStringLiteral("#374151")));
    // Covers the whole sequence: neither opening the popup nor setting the search text from
    // outside may raise a callback.
    EXPECT_TRUE(ui.calls().empty());
}

// The toast shows before the search button, which keeps its place at the header's end at every
// width, also while the toast is shown.
TEST(MainWindow, ToastShowsItsTextBeforeTheSearchButtonUntilCleared) {
    UiWindow ui;
    // The default width and the smallest one the window allows. Both passes share one window, so
    // each must leave it without toast and banner.
    for (const int width : {1120, 760}) {
        SCOPED_TRACE(width);
        ui.quick_window()->resize(width, 700);
        ui.settle();
        // Taken before the toast appears and compared again while it is shown and after it is
        // gone, which is how the test proves that the search button doesn't move.
        const QRectF search = UiWindow::scene_rect(ui.get(QStringLiteral("HeaderSearchBox")));
        EXPECT_DOUBLE_EQ(search.right(), width - 16.0);
        EXPECT_EQ(ui.find(QStringLiteral("StatusToast")), nullptr);
        ui.win().set_toast_text(u8("Đã chuyển vào Thùng rác."));
        ui.settle();
        QQuickItem* toast = ui.get(QStringLiteral("StatusToast"));
        QQuickItem* text = ui.get(QStringLiteral("StatusToastText"), toast);
        EXPECT_EQ(UiWindow::text_of(text), u8("Đã chuyển vào Thùng rác."));
        const QRectF bubble = UiWindow::scene_rect(ui.get(QStringLiteral("StatusToastBubble"), toast));
        EXPECT_DOUBLE_EQ(bubble.top(), 4.0);
        EXPECT_DOUBLE_EQ(bubble.height(), 28.0);
        // The bubble is as wide as its text needs plus 20 pixels of padding. The tolerance of 1 is
        // needed because implicitWidth can be fractional while the row's layout is rounded.
        EXPECT_NEAR(bubble.width(), text->implicitWidth() + 20.0, 1.0)
            << "the header row rounds to whole pixels";
        EXPECT_NEAR(bubble.right(), search.left() - 8.0, 1.0);
        EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("HeaderSearchBox"))), search);
        // The title must end before the bubble begins. This matters most at 760, where the header
        // has only 760 - 216 = 544 pixels.
        EXPECT_LE(UiWindow::scene_rect(ui.get(QStringLiteral("HeaderTitle"))).right(), bubble.left());

        // These settings only fill the header and banner for the screenshot; they are reset below
        // for the next width. update_available stays true, which shows nothing while the banner is
        // hidden.
        ui.win().set_search_text(u8("luật"));
        ui.win().set_update_banner_text(u8("Đã có phiên bản mới v2.1.0."));
        ui.win().set_update_available(true);
        ui.win().set_update_banner_visible(true);
        ui.screenshot("toast-banner-dot-" + std::to_string(width));

        ui.win().set_toast_text(QString());
        ui.win().set_search_text(QString());
        ui.win().set_update_banner_visible(false);
        ui.settle();
        EXPECT_EQ(ui.find(QStringLiteral("StatusToast")), nullptr);
        EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("HeaderSearchBox"))), search);
    }
}

TEST(UpdateBanner, PushesThePageDownAndOffersItsButtons) {
    UiWindow ui;
    // An available update alone shows nothing; the banner has its own visibility flag.
    ui.win().set_update_available(true);
    ui.settle();
    EXPECT_EQ(ui.find(QStringLiteral("UpdateBanner")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("UpdateNowButton")), nullptr)
        << "the install button lives in the banner";

    ui.win().set_update_banner_text(u8("Có bản cập nhật mới"));
    ui.win().set_update_banner_visible(true);
    ui.settle();
    QQuickItem* banner = ui.get(QStringLiteral("UpdateBanner"));
    EXPECT_EQ(UiWindow::scene_rect(banner), QRectF(216, 36, 904, 44));
    EXPECT_EQ(color_of(banner), QColor(QStringLiteral("#ecfdf5")));
    EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("UpdateBannerRule"))), QRectF(216, 79, 904, 1));
    // The banner takes its 44 pixels from the page area and doesn't cover it: the page starts at
    // 36 + 44 = 80 and keeps 700 - 80 = 620. The rule at y = 79 is the banner's last row.
    EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("PageArea"))), QRectF(216, 80, 904, 620));
    EXPECT_FLOAT_EQ(ui.win().content_height(), 620.0f);
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("UpdateBannerText"))), u8("Có bản cập nhật mới"));
    QQuickItem* hide = button_labelled(ui, "Ẩn", banner);
    QQuickItem* install = button_labelled(ui, "Cập nhật ngay", banner);
    ASSERT_NE(hide, nullptr);
    ASSERT_NE(install, nullptr);
    EXPECT_DOUBLE_EQ(UiWindow::scene_rect(hide).right(), 1120.0 - 20.0);
    // The buttons are placed from the right: Ẩn ends 20 pixels before the window's edge, and the
    // install button ends 10 pixels before Ẩn.
    EXPECT_DOUBLE_EQ(UiWindow::scene_rect(install).right(), UiWindow::scene_rect(hide).left() - 10.0);
    EXPECT_DOUBLE_EQ(UiWindow::scene_rect(install).top(), 36.0);
    EXPECT_DOUBLE_EQ(install->height(), 26.0);
    EXPECT_DOUBLE_EQ(hide->height(), 26.0);

    ui.click(install);
    EXPECT_EQ(ui.calls(), Calls{"on_install_update"});
    ui.clear_calls();
    // With the banner still open, losing the update removes only the install button. Ẩn keeps its
    // place because it is the one at the right end.
    ui.win().set_update_available(false);
    ui.settle();
    EXPECT_EQ(button_labelled(ui, "Cập nhật ngay"), nullptr);
    EXPECT_DOUBLE_EQ(UiWindow::scene_rect(button_labelled(ui, "Ẩn", banner)).right(), 1120.0 - 20.0);
    ui.click(button_labelled(ui, "Ẩn", banner));
    EXPECT_EQ(ui.calls(), Calls{"on_hide_update_banner"});

    // The test sets the flag itself, since the click above was only recorded. The page area must
    // then get its 44 pixels back.
    ui.win().set_update_banner_visible(false);
    ui.settle();
    EXPECT_EQ(ui.find(QStringLiteral("UpdateBanner")), nullptr);
    EXPECT_EQ(UiWindow::scene_rect(ui.get(QStringLiteral("PageArea"))), QRectF(216, 36, 904, 664));
}

// The texts and flags set on the window for one use of the dialog, with the colour the confirm
// button must then have: red for a dangerous action, green otherwise.
struct ConfirmRow {
    const char* name;
    const char* title;
    const char* message;
    const char* button;
    bool danger;
    bool show_cancel;
    const char* button_color;
};

class ConfirmDialogLooks : public ::testing::TestWithParam<ConfirmRow> {};

TEST_P(ConfirmDialogLooks, ShowsItsTextsButtonsAndAnswers) {
    const ConfirmRow& row = GetParam();
    UiWindow ui;
    ui.win().set_confirm_title(u8(row.title));
    ui.win().set_confirm_message(u8(row.message));
    ui.win().set_confirm_button_text(u8(row.button));
    ui.win().set_confirm_danger(row.danger);
    ui.win().set_confirm_show_cancel(row.show_cancel);
    // Setting the texts and flags does not open the dialog; the item exists only once the
    // visibility flag is set.
    EXPECT_EQ(ui.find(QStringLiteral("ConfirmDialog")), nullptr);
    ui.win().set_confirm_dialog_visible(true);
    ui.settle();

    QQuickItem* dialog = ui.get(QStringLiteral("ConfirmDialog"));
    EXPECT_EQ(UiWindow::scene_rect(dialog), QRectF(0, 0, 1120, 700));
    // The value is ARGB: alpha 0x80, 128 of 255, over black, so the window behind shows through at
    // about half strength.
    EXPECT_EQ(color_of(ui.get(QStringLiteral("ConfirmDialogBackdrop"))), QColor::fromRgba(0x80000000));
    QQuickItem* panel = ui.get(QStringLiteral("ConfirmDialogPanel"));
    // The panel is centred in the window: (1120 - 420) / 2 = 350 and (700 - 210) / 2 = 245. The
    // rectangle is the same for all rows, so the longest message must not make it grow.
    EXPECT_EQ(UiWindow::scene_rect(panel), QRectF(350, 245, 420, 210));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("ConfirmDialogTitle"))), u8(row.title));
    QQuickItem* message = ui.get(QStringLiteral("ConfirmDialogMessage"));
    EXPECT_EQ(UiWindow::text_of(message), u8(row.message));
    // The panel's width less 16 pixels of padding on each side: 420 - 32 = 388. A fixed width is
    // what makes a long message wrap.
    EXPECT_DOUBLE_EQ(message->width(), 388.0);
    QQuickItem* confirm = ui.get(QStringLiteral("ConfirmDialogConfirmButton"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("ActionButtonLabel"), confirm)), u8(row.button));
    EXPECT_EQ(color_of(confirm), QColor(QString::fromUtf8(row.button_color)));
    const QRectF confirm_rect = UiWindow::scene_rect(confirm);
    // The panel ends at x = 350 + 420 = 770 and y = 245 + 210 = 455; the button keeps 16 pixels
    // from both edges.
    EXPECT_DOUBLE_EQ(confirm_rect.right(), 770.0 - 16.0);
    EXPECT_DOUBLE_EQ(confirm_rect.bottom(), 455.0 - 16.0);
    EXPECT_DOUBLE_EQ(confirm_rect.height(), 32.0);
    QQuickItem* cancel = ui.find(QStringLiteral("ConfirmCancelButton"));
    ASSERT_EQ(cancel != nullptr, row.show_cancel);
    if (cancel) {
        EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("ActionButtonLabel"), cancel)), u8("Hủy"));
        EXPECT_EQ(color_of(cancel), QColor(QStringLiteral("#ffffff")));
        EXPECT_DOUBLE_EQ(UiWindow::scene_rect(cancel).right(), confirm_rect.left() - 8.0);
    }
    ui.screenshot();

    // This point, (550, 253), lies on the panel above its buttons. The panel has to absorb the
    // click, or it would reach the backdrop and count as cancelling.
    ui.click_at(UiWindow::scene_rect(panel).topLeft() + QPointF(200, 8));
    EXPECT_TRUE(ui.calls().empty()) << "a click on the panel answers nothing";
    ui.click(confirm);
    EXPECT_EQ(ui.calls(), Calls{"on_confirm_accepted"});
    ui.clear_calls();
    // A point outside the panel, over the sidebar. It hits the backdrop, which cancels in the
    // message row too, where there is no cancel button.
    ui.click_at(QPointF(40, 650));
    EXPECT_EQ(ui.calls(), Calls{"on_confirm_cancelled"});
    if (cancel) {
        ui.clear_calls();
        // `cancel` is still valid after the earlier clicks because the dialog stays open until its
        // flag is cleared.
        ui.click(cancel);
        EXPECT_EQ(ui.calls(), Calls{"on_confirm_cancelled"});
    }
    EXPECT_TRUE(ui.win().confirm_dialog_visible()) << "the dialog never hides itself";

    // Changed while the dialog is open, so the text must follow the property and not be read just
    // once on opening.
    ui.win().set_confirm_message(u8("Nội dung đã đổi"));
    ui.settle();
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("ConfirmDialogMessage"))), u8("Nội dung đã đổi"));
    ui.win().set_confirm_dialog_visible(false);
    ui.settle();
    EXPECT_EQ(ui.find(QStringLiteral("ConfirmDialog")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Uses, ConfirmDialogLooks,
    ::testing::Values(
        ConfirmRow{
            "danger", "Chuyển vào thùng rác?",
            "Văn bản \"Nghị định 15/2024\" sẽ được chuyển vào thùng rác. Bạn có thể khôi phục lại sau từ mục "
            "Thùng rác ở thanh bên trái.",
            "Chuyển vào thùng rác", true, true, "#ef4444"},
        ConfirmRow{"confirmation", "Trùng số / ký hiệu", "Đã có văn bản cùng số / ký hiệu.", "Vẫn lưu", false,
                   true, "#2d5e40"},
        ConfirmRow{"message", "Đang sao lưu / khôi phục",
                   "Ứng dụng đang xuất/nhập sao lưu. Hãy chờ xong rồi sửa dữ liệu.", "Đóng", false, false,
                   "#2d5e40"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ConfirmDialog, MarkupInTextsIsShownAsIs) {
    UiWindow ui;
    ui.win().set_confirm_title(u8("<b>Tiêu đề</b>"));
    ui.win().set_confirm_message(u8("<img src=\"x.png\"> &amp;"));
    ui.win().set_confirm_dialog_visible(true);
    ui.settle();
    for (const char* name : {"ConfirmDialogTitle", "ConfirmDialogMessage"}) {
        QQuickItem* text = ui.get(QString::fromUtf8(name));
        // Checks the format rather than the text, since the text property holds the raw string
        // either way. Qt's default, AutoText, would detect the tags and render them.
        EXPECT_EQ(text->property("textFormat").toInt(), 0 /* Text.PlainText */) << name;
    }
}

// One combination of open overlays and the single callback that Escape must raise for it.
struct EscapeStep {
    const char* open;  // the flags still set, as letters: c onfirm, r elations, d etail, f orm, s earch
    const char* call;  // expected call, empty for none
};

TEST(MainWindow, EscapeClosesTheTopmostOverlayOnly) {
    UiWindow ui;
    // The steps pin the priority confirmation, relations, detail, form, search. The first four
    // peel off one layer at a time; "cf" and "dr" check that the order holds when layers between
    // are missing.
    const EscapeStep steps[] = {
        {"crdfs", "on_confirm_cancelled"},   {"rdfs", "on_close_relations_dialog"},
        {"dfs", "on_close_detail"},          {"fs", "on_close_document_form"},
        {"cf", "on_confirm_cancelled"},      {"f", "on_close_document_form"},
        {"dr", "on_close_relations_dialog"}, {"s", ""},
    };
    for (const EscapeStep& step : steps) {
        SCOPED_TRACE(step.open);
        const std::string open = step.open;
        // All five flags are set anew in each step, because a recorded callback closes nothing and
        // the window still carries the flags of the step before.
        ui.win().set_confirm_dialog_visible(open.find('c') != std::string::npos);
        ui.win().set_relations_dialog_visible(open.find('r') != std::string::npos);
        ui.win().set_detail_dialog_visible(open.find('d') != std::string::npos);
        ui.win().set_document_form_visible(open.find('f') != std::string::npos);
        ui.win().set_search_popup_visible(open.find('s') != std::string::npos);
        ui.settle();
        ui.clear_calls();
        ui.press_key(Qt::Key_Escape);
        if (*step.call) {
            EXPECT_EQ(ui.calls(), Calls{step.call});
            // The search popup must be left alone when something above it takes the key: in
            // "crdfs" it stays open, in "dfs" likewise.
            EXPECT_EQ(ui.win().search_popup_visible(), open.find('s') != std::string::npos);
        } else {
            // The search popup is the exception: Escape clears its flag directly and raises no
            // callback.
            EXPECT_TRUE(ui.calls().empty());
            EXPECT_FALSE(ui.win().search_popup_visible());
        }
    }
}

TEST(MainWindow, EscapeWithNothingOpenOrAnotherKeyDoesNothing) {
    UiWindow ui;
    ui.press_key(Qt::Key_Escape);
    EXPECT_TRUE(ui.calls().empty());
    ui.win().set_document_form_visible(true);
    ui.settle();
    ui.press_key(Qt::Key_A);
    EXPECT_TRUE(ui.calls().empty());
    // A modifier doesn't stop Escape from closing. Since the list holds exactly one call, the keys
    // pressed before it added nothing.
    ui.press_key(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(ui.calls(), Calls{"on_close_document_form"});
}

// One overlay: the full-window host, the item it must contain, and the setter of its flag as a
// pointer to member, so that one loop can drive all four.
struct HostRow {
    const char* name;
    const char* host;
    const char* body;
    void (app::MainWindow::*set)(bool);
};

TEST(MainWindow, DialogHostsExistOnlyWhileTheirFlagsAreSet) {
    const HostRow rows[] = {
        {"form", "DocumentFormDialog", "DocumentForm", &app::MainWindow::set_document_form_visible},
        {"detail", "DocumentDetailDialog", "DocumentDetail", &app::MainWindow::set_detail_dialog_visible},
        {"relations", "RelationsDialog", "RelationsEditor", &app::MainWindow::set_relations_dialog_visible},
        {"confirmation", "ConfirmDialog", "ConfirmDialogPanel", &app::MainWindow::set_confirm_dialog_visible},
    };
    UiWindow ui;
    for (const HostRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ui.find(QString::fromUtf8(row.host)), nullptr);
        (ui.win().*row.set)(true);
        ui.settle();
        // The flag isn't cleared in this loop, so the overlays pile up and all four are open when
        // the stacking is checked below.
        QQuickItem* host = ui.get(QString::fromUtf8(row.host));
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(UiWindow::scene_rect(host), QRectF(0, 0, 1120, 700));
        EXPECT_NE(ui.find(QString::fromUtf8(row.body), host), nullptr);
    }
    // All four at once: the confirmation lies above the others, the relations above the detail.
    const QList<QQuickItem*> order = ui.get(QStringLiteral("MainWindowKeys"))->childItems();
    // Gives the index of the child of MainWindowKeys in which the host is found. Siblings with the
    // same z are painted in child order, so a higher index lies on top.
    auto place = [&](const char* host) {
        for (qsizetype i = 0; i < order.size(); ++i) {
            if (ui.find(QString::fromUtf8(host), order[i])) return static_cast<int>(i);
        }
        return -1;
    };
    EXPECT_LT(place("DocumentFormDialog"), place("DocumentDetailDialog"));
    EXPECT_LT(place("DocumentDetailDialog"), place("RelationsDialog"));
    EXPECT_LT(place("RelationsDialog"), place("ConfirmDialog"));
    // Closed one at a time in the same order, so each host has to disappear while the later ones
    // are still open.
    for (const HostRow& row : rows) {
        (ui.win().*row.set)(false);
        ui.settle();
        EXPECT_EQ(ui.find(QString::fromUtf8(row.host)), nullptr) << row.name;
    }
}

TEST(DocumentDetailDialog, EditClosesTheDetailBeforeEditing) {
    UiWindow ui;
    ui.win().set_detail_id(QStringLiteral("doc_1_abc"));
    ui.win().set_detail_title(u8("Nghị định về quản lý"));
    ui.win().set_detail_dialog_visible(true);
    ui.settle();
    QQuickItem* body = ui.get(QStringLiteral("DocumentDetail"));
    ASSERT_NE(body, nullptr);
    QQuickItem* edit = button_labelled(ui, "Sửa văn bản", body);
    // When no button with this label is found, the body's edit_requested signal is raised by name
    // instead. Both ways must end in the same two calls.
    if (edit) {
        ui.click(edit);
    } else {
        QMetaObject::invokeMethod(body, "edit_requested", Q_ARG(QString, QStringLiteral("doc_1_abc")));
    }
    // The order matters: the detail is closed first, then editing starts with the document's id.
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(ui.calls(), (Calls{"on_close_detail", "on_edit_document(\"doc_1_abc\")"}));
}

}  // namespace
}  // namespace kavelo::testing

namespace kavelo::testing {
namespace {

// With the program's own controller behind the window.
TEST(MainWindowWithController, ToastClearsItselfAfterItsTime) {
    UiWindow ui(UiWindow::Mode::started);
    app::show_toast(ui.win(), u8("Đã lưu văn bản."));
    ui.settle();
    ASSERT_NE(ui.find(QStringLiteral("StatusToast")), nullptr);
    // Runs the event loop so that the toast's timer can fire, and returns as soon as the toast is
    // gone. The 10000 ms are only an upper limit, not the time expected.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("StatusToast")) == nullptr; }, 10000));
}

TEST(MainWindowWithController, EscapeCancelsTheMessageOverTheFormThenClosesTheForm) {
    UiWindow ui(UiWindow::Mode::started);
    // Calls the callback directly, as a click on the add button would raise it. In this mode the
    // controller answers and opens the form.
    ui.win().on_new_document();
    ui.settle();
    ASSERT_TRUE(ui.win().document_form_visible());
    {
        // The block ends the borrow before events are processed, so handlers that need the state
        // can get it. `s` is declared after `state` and so is released before it.
        app::SharedState state = app::app_state();
        auto s = state->borrow_mut();
        app::show_message(*s, ui.win(), u8("Đang sao lưu / khôi phục"),
                          u8("Ứng dụng đang xuất/nhập sao lưu. Hãy chờ xong rồi sửa dữ liệu."));
    }
    ui.settle();
    ASSERT_NE(ui.find(QStringLiteral("ConfirmDialog")), nullptr);
    // A plain message has only its closing button, yet Escape must still dismiss it.
    EXPECT_EQ(ui.find(QStringLiteral("ConfirmCancelButton")), nullptr);
    EXPECT_NE(button_labelled(ui, "Đóng"), nullptr);
    ui.screenshot("message-over-form");
    ui.press_key(Qt::Key_Escape);
    EXPECT_FALSE(ui.win().confirm_dialog_visible());
    EXPECT_EQ(ui.find(QStringLiteral("ConfirmDialog")), nullptr);
    // The first Escape reaches only the message on top; the form below must survive it and close
    // with the second.
    EXPECT_TRUE(ui.win().document_form_visible());
    ui.press_key(Qt::Key_Escape);
    EXPECT_FALSE(ui.win().document_form_visible());
    EXPECT_EQ(ui.find(QStringLiteral("DocumentFormDialog")), nullptr);
}

TEST(MainWindowWithController, ClosingTheMessageWithItsButtonHidesIt) {
    UiWindow ui(UiWindow::Mode::started);
    {
        app::SharedState state = app::app_state();
        auto s = state->borrow_mut();
        app::show_message(*s, ui.win(), u8("Lỗi"), u8("Không mở được file."));
    }
    ui.settle();
    ui.click(button_labelled(ui, "Đóng"));
    // The dialog doesn't hide itself on a click, so a cleared flag shows that the controller
    // handled the answer.
    EXPECT_FALSE(ui.win().confirm_dialog_visible());
    EXPECT_EQ(ui.find(QStringLiteral("ConfirmDialog")), nullptr);
}

}  // namespace
}  // namespace kavelo::testing
