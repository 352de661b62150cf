// The list model of the window's rows: replacing rows reports only what changed, and every
// role reads its field of the row.

#include "app/row_models.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app_test_support.h"

namespace kavelo::app {
namespace {

using testing::qs;

DocRow row(const char* id, const char* title) {
    DocRow r;
    r.id = QString::fromUtf8(id);
    r.title = QString::fromUtf8(title);
    return r;
}

struct ModelChanges {
    int resets = 0;
    std::vector<std::pair<int, int>> inserted, removed, changed;
};

template <class Row>
void watch(RowListModel<Row>& model, ModelChanges& changes) {
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++changes.resets; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int a, int b) { changes.inserted.emplace_back(a, b); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int a, int b) { changes.removed.emplace_back(a, b); });
    QObject::connect(
        &model, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& a, const QModelIndex& b) { changes.changed.emplace_back(a.row(), b.row()); });
}

std::vector<std::string> titles(const RowListModel<DocRow>& model) {
    std::vector<std::string> out;
    const int role = Qt::UserRole + 13;
    for (int i = 0; i < model.rowCount(); ++i)
        out.push_back(model.data(model.index(i), role).toString().toStdString());
    return out;
}

TEST(RowListModel, ReplacingRowsReportsOnlyWhatChanged) {
    struct Case {
        const char* name;
        std::vector<DocRow> before, after;
        std::vector<std::pair<int, int>> inserted, removed, changed;
    };
    const std::vector<Case> cases{
        {"same ids, one title changed",
         {row("a", "A"), row("b", "B"), row("c", "C")},
         {row("a", "A"), row("b", "B2"), row("c", "C")},
         {},
         {},
         {{1, 1}}},
        {"identical rows", {row("a", "A"), row("b", "B")}, {row("a", "A"), row("b", "B")}, {}, {}, {}},
        {"new row first",
         {row("a", "A"), row("b", "B")},
         {row("n", "N"), row("a", "A"), row("b", "B")},
         {{0, 0}},
         {},
         {}},
        {"middle row removed",
         {row("a", "A"), row("b", "B"), row("c", "C")},
         {row("a", "A"), row("c", "C")},
         {},
         {{1, 1}},
         {}},
        {"other page",
         {row("a", "A"), row("b", "B")},
         {row("x", "X"), row("y", "Y"), row("z", "Z")},
         {{0, 2}},
         {{0, 1}},
         {}},
        // A page of other documents as long as the last one is written over the old rows.
        {"other page, same length",
         {row("a", "A"), row("b", "B")},
         {row("x", "X"), row("y", "Y")},
         {},
         {},
         {{0, 1}}},
        {"other rows around a kept one",
         {row("a", "A"), row("b", "B"), row("c", "C")},
         {row("x", "X"), row("b", "B"), row("y", "Y")},
         {},
         {},
         {{0, 0}, {2, 2}}},
        {"adjacent titles changed",
         {row("a", "A"), row("b", "B"), row("c", "C")},
         {row("a", "A"), row("b", "B2"), row("c", "C2")},
         {},
         {},
         {{1, 2}}},
        {"emptied", {row("a", "A")}, {}, {}, {{0, 0}}, {}},
        {"filled", {}, {row("a", "A"), row("b", "B")}, {{0, 1}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowListModel<DocRow> model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.replace_rows(c.before);
        ModelChanges changes;
        watch(model, changes);
        model.replace_rows(c.after);
        EXPECT_EQ(changes.resets, 0);
        EXPECT_EQ(changes.inserted, c.inserted);
        EXPECT_EQ(changes.removed, c.removed);
        EXPECT_EQ(changes.changed, c.changed);
        EXPECT_EQ(model.rows(), c.after);
        std::vector<std::string> expected_titles;
        for (const DocRow& r : c.after) expected_titles.push_back(r.title.toStdString());
        EXPECT_EQ(titles(model), expected_titles);
    }
}

TEST(RowListModel, OtherListsSwapRowsOfOtherKeysEvenAtTheSameLength) {
    // Only the document table's rows may be written over; a trash row of another document is
    // a new row of the view.
    RowListModel<TrashItem> model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.replace_rows({TrashItem{{}, {}, {}, QStringLiteral("a"), QStringLiteral("A")}});
    ModelChanges changes;
    watch(model, changes);
    model.replace_rows({TrashItem{{}, {}, {}, QStringLiteral("x"), QStringLiteral("X")}});
    EXPECT_EQ(changes.removed, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(changes.inserted, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_TRUE(changes.changed.empty());
    EXPECT_EQ(model.rows()[0].id, QStringLiteral("x"));
}

TEST(RowListModel, RolesReadEachFieldOfTheRow) {
    RowListModel<DocRow> model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    DocRow r = row("doc_9", "Quyết định");
    r.number = 51;
    r.starred = true;
    r.date = QStringLiteral("---");
    model.replace_rows({r});
    const QHash<int, QByteArray> roles = model.roleNames();
    std::map<std::string, QVariant> values;
    for (auto it = roles.begin(); it != roles.end(); ++it)
        values[it.value().toStdString()] = model.data(model.index(0), it.key());
    EXPECT_EQ(values["id"], QVariant(QStringLiteral("doc_9")));
    EXPECT_EQ(values["title"], QVariant(qs("Quyết định")));
    EXPECT_EQ(values["number"], QVariant(51));
    EXPECT_EQ(values["starred"], QVariant(true));
    EXPECT_EQ(values["has_file"], QVariant(false));
    EXPECT_EQ(values["date"], QVariant(QStringLiteral("---")));
}

TEST(RowListModel, CountIsAnnouncedOnceEachReplacementHasEnded) {
    struct Case {
        const char* name;
        std::vector<DocRow> before, after;
        int notified;
    };
    const std::vector<Case> cases{
        {"filled", {}, {row("a", "A"), row("b", "B")}, 1},
        {"one row more", {row("a", "A")}, {row("n", "N"), row("a", "A")}, 1},
        {"emptied", {row("a", "A"), row("b", "B")}, {}, 1},
        {"other rows, same number", {row("a", "A"), row("b", "B")}, {row("x", "X"), row("y", "Y")}, 0},
        {"one title changed", {row("a", "A")}, {row("a", "A2")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowListModel<DocRow> model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.replace_rows(c.before);
        RowList& list = model;
        int notified = 0;
        int seen = -1;
        bool rows_complete = false;
        QObject::connect(&list, &RowList::countChanged, [&] {
            ++notified;
            seen = list.property("count").toInt();
            rows_complete = model.rows() == c.after;
        });
        model.replace_rows(c.after);
        EXPECT_EQ(notified, c.notified);
        EXPECT_EQ(list.property("count").toInt(), static_cast<int>(c.after.size()));
        if (c.notified) {
            EXPECT_EQ(seen, static_cast<int>(c.after.size()));
            EXPECT_TRUE(rows_complete) << "announced before the rows were in place";
        }
    }
}

std::vector<CategoryItem> entries(std::initializer_list<std::pair<const char*, int>> items) {
    std::vector<CategoryItem> out;
    for (const auto& [name, count] : items) out.push_back({count, QString::fromUtf8(name)});
    return out;
}

struct NextEntry {
    std::string name;
    int count;
    bool operator==(const NextEntry&) const = default;
};

std::vector<NextEntry> next_entries(const QAbstractItemModel& model) {
    const QHash<int, QByteArray> roles = model.roleNames();
    const int name_role = roles.key("next_name", -1);
    const int count_role = roles.key("next_count", -1);
    EXPECT_GE(name_role, 0);
    EXPECT_GE(count_role, 0);
    std::vector<NextEntry> out;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex at = model.index(i, 0);
        out.push_back(
            {model.data(at, name_role).toString().toStdString(), model.data(at, count_role).toInt()});
    }
    return out;
}

TEST(CategoryListModel, EachRowOffersTheEntryAfterItAndReportsWhenThatChanges) {
    struct Case {
        const char* name;
        std::vector<CategoryItem> before, after;
        std::vector<NextEntry> next;
        std::vector<int> next_changed;  // rows kept in place told that their next entry changed
    };
    const std::vector<Case> cases{
        {"same entries",
         entries({{"A", 2}, {"B", 1}}),
         entries({{"A", 2}, {"B", 1}}),
         {{"B", 1}, {"", 0}},
         {}},
        {"the second count changed",
         entries({{"A", 3}, {"B", 1}, {"C", 1}}),
         entries({{"A", 3}, {"B", 2}, {"C", 1}}),
         {{"B", 2}, {"C", 1}, {"", 0}},
         {0}},
        {"an entry added last",
         entries({{"A", 2}, {"B", 1}}),
         entries({{"A", 2}, {"B", 1}, {"C", 1}}),
         {{"B", 1}, {"C", 1}, {"", 0}},
         {1}},
        {"the middle entry removed",
         entries({{"A", 2}, {"B", 1}, {"C", 1}}),
         entries({{"A", 2}, {"C", 1}}),
         {{"C", 1}, {"", 0}},
         {0}},
        {"emptied", entries({{"A", 1}}), {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CategoryListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.replace_rows(c.before);
        const int name_role = model.roleNames().key("next_name");
        std::vector<int> next_changed;
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& a, const QModelIndex& b, const QList<int>& roles) {
                             if (!roles.contains(name_role)) return;
                             for (int r = a.row(); r <= b.row(); ++r) next_changed.push_back(r);
                         });
        model.replace_rows(c.after);
        EXPECT_EQ(model.rows(), c.after);
        EXPECT_EQ(next_entries(model), c.next);
        EXPECT_EQ(next_changed, c.next_changed);
    }
}

}  // namespace
}  // namespace kavelo::app
