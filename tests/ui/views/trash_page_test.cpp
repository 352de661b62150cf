// The trash page: title with the count, rows with restore and purge, the empty state and the
// button that empties the trash.

#include <QQuickItem>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/row_models.h"
#include "ui/views/views_test_support.h"

namespace kavelo::testing {
namespace {

model::Data store_with_trash(int active, int trashed) {
    model::Data data;
    data.docs = sample_docs(active);
    for (int i = 0; i < trashed; ++i) {
        model::Doc doc = sample_doc(100 + i);
        doc.deletedAt = "2024-06-0" + std::to_string(i % 9 + 1) + "T09:30:00+07:00";
        data.trash.push_back(doc);
    }
    return data;
}

TEST(TrashPage, EmptyTrashShowsZeroNoButtonAndTheEmptyState) {
    ViewsWindow w(store_with_trash(3, 0));
    UiWindow& ui = w.ui();
    w.show_section(4);
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("trashTitle"))), u8("Thùng rác (0)"));
    EXPECT_EQ(ui.count(QStringLiteral("EmptyTrashButton")), 0);
    EXPECT_EQ(ui.count(QStringLiteral("TrashList")), 0);
    QQuickItem* empty = ui.get(QStringLiteral("TrashEmptyState"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("emptyText"), empty)), u8("Thùng rác đang trống."));
    // The empty state fills the page below the header.
    const QRectF page = UiWindow::scene_rect(ui.get(QStringLiteral("TrashPage")));
    EXPECT_EQ(UiWindow::scene_rect(empty).bottom(), page.bottom() - 14);
    ui.screenshot();
}

TEST(TrashPage, RowsShowTheirDocumentAndRaiseRestoreAndPurge) {
    model::Data data = store_with_trash(2, 3);
    data.trash[1].code = "";
    data.trash[1].type = "";
    data.trash[2].deletedAt.reset();
    ViewsWindow w(data);
    UiWindow& ui = w.ui();
    w.show_section(4);
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("trashTitle"))), u8("Thùng rác (3)"));
    EXPECT_EQ(ui.count(QStringLiteral("TrashEmptyState")), 0);
    const std::vector<QQuickItem*> rows = ui.find_all(QStringLiteral("TrashRow"));
    ASSERT_EQ(rows.size(), 3u);
    const auto& items = w.win().trash_rows_model().rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->height(), 52);
        EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("titleText"), rows[i])), items[i].title);
        const QString code = items[i].code.isEmpty() ? u8("Chưa có số") : items[i].code;
        EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("subtitleText"), rows[i])),
                  code + u8(" · ") + items[i].doc_type + u8(" · Xóa lúc: ") + items[i].deleted_at);
    }
    const QString second = UiWindow::text_of(ui.get(QStringLiteral("subtitleText"), rows[1]));
    EXPECT_TRUE(second.startsWith(u8("Chưa có số ·  · Xóa lúc: "))) << second.toStdString();
    EXPECT_TRUE(
        UiWindow::text_of(ui.get(QStringLiteral("subtitleText"), rows[2])).endsWith(u8("Xóa lúc: ---")));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("restoreButton"), rows[0])), u8("Khôi phục"));
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("purgeButton"), rows[0])), u8("Xóa hẳn"));
    ui.screenshot();

    w.record_calls();
    const std::string id = items[1].id.toStdString();
    ui.click(ui.get(QStringLiteral("restoreButton"), rows[1]));
    ui.click(ui.get(QStringLiteral("purgeButton"), rows[1]));
    ui.click(ui.get(QStringLiteral("emptyTrashAction")));
    EXPECT_EQ(w.calls(), (std::vector<std::string>{"on_restore_document(\"" + id + "\")",
                                                   "on_purge_document(\"" + id + "\")", "on_empty_trash"}));
}

TEST(TrashPage, RestoringTheLastDocumentLeavesTheEmptyState) {
    ViewsWindow w(store_with_trash(1, 1));
    UiWindow& ui = w.ui();
    w.show_section(4);
    ASSERT_EQ(ui.count(QStringLiteral("TrashRow")), 1);
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("emptyTrashAction"))), u8("Dọn sạch thùng rác"));
    ui.click(ui.get(QStringLiteral("restoreButton")));
    EXPECT_EQ(w.win().trash_count(), 0);
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("trashTitle"))), u8("Thùng rác (0)"));
    EXPECT_EQ(ui.count(QStringLiteral("TrashList")), 0);
    EXPECT_EQ(ui.count(QStringLiteral("TrashEmptyState")), 1);
    EXPECT_EQ(ui.count(QStringLiteral("EmptyTrashButton")), 0);
}

TEST(TrashPage, SearchWithoutMatchShowsEmptyStateButKeepsCountAndButton) {
    ViewsWindow w(store_with_trash(1, 2));
    UiWindow& ui = w.ui();
    w.show_section(4);
    w.win().set_search_text(QStringLiteral("khong co van ban nay"));
    w.win().on_search_changed(QStringLiteral("khong co van ban nay"));
    ui.settle();
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("trashTitle"))), u8("Thùng rác (2)"));
    EXPECT_EQ(ui.count(QStringLiteral("TrashEmptyState")), 1);
    EXPECT_EQ(ui.count(QStringLiteral("TrashList")), 0);
    EXPECT_EQ(ui.count(QStringLiteral("EmptyTrashButton")), 1);
    ui.screenshot();
}

TEST(TrashPage, TenThousandRowsCreateOnlyTheRowsInView) {
    ViewsWindow w;
    UiWindow& ui = w.ui();
    w.show_section(4);
    std::vector<app::TrashItem> items;
    for (int i = 0; i < 10000; ++i) {
        items.push_back({QStringLiteral("%1/QĐ-UBND").arg(i), QStringLiteral("01/06/2024 09:30"),
                         u8("Quyết định"), QStringLiteral("doc_%1").arg(i),
                         u8("Quyết định số %1 về việc giao chỉ tiêu").arg(i)});
    }
    w.win().set_trash_rows(items);
    w.win().set_trash_count(10000);
    ui.settle();
    EXPECT_EQ(ui.get(QStringLiteral("TrashList"))->property("count").toInt(), 10000);
    EXPECT_LT(ui.count(QStringLiteral("TrashRow")), 30);
    EXPECT_EQ(UiWindow::text_of(ui.get(QStringLiteral("trashTitle"))), u8("Thùng rác (10000)"));
}

}  // namespace
}  // namespace kavelo::testing
