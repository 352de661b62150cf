// The list model of the window's rows: replacing rows reports only what changed, and every
// role reads its field of the row.

#include "app/row_models.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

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

void watch(RowListModel<DocRow>& model, ModelChanges& changes) {
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++changes.resets; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int a, int b) { changes.inserted.emplace_back(a, b); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int a, int b) { changes.removed.emplace_back(a, b); });
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& a, const QModelIndex& b) { changes.changed.emplace_back(a.row(), b.row()); });
}

std::vector<std::string> titles(const RowListModel<DocRow>& model) {
    std::vector<std::string> out;
    const int role = Qt::UserRole + 13;
    for (int i = 0; i < model.rowCount(); ++i) out.push_back(model.data(model.index(i), role).toString().toStdString());
    return out;
}

TEST(RowListModel, ReplacingRowsReportsOnlyWhatChanged) {
    struct Case {
        const char* name;
        std::vector<DocRow> before, after;
        std::vector<std::pair<int, int>> inserted, removed, changed;
    };
    const std::vector<Case> cases{
        {"same ids, one title changed", {row("a", "A"), row("b", "B"), row("c", "C")},
         {row("a", "A"), row("b", "B2"), row("c", "C")}, {}, {}, {{1, 1}}},
        {"identical rows", {row("a", "A"), row("b", "B")}, {row("a", "A"), row("b", "B")}, {}, {}, {}},
        {"new row first", {row("a", "A"), row("b", "B")}, {row("n", "N"), row("a", "A"), row("b", "B")}, {{0, 0}}, {}, {}},
        {"middle row removed", {row("a", "A"), row("b", "B"), row("c", "C")}, {row("a", "A"), row("c", "C")}, {}, {{1, 1}}, {}},
        {"other page", {row("a", "A"), row("b", "B")}, {row("x", "X"), row("y", "Y"), row("z", "Z")}, {{0, 2}}, {{0, 1}}, {}},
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
    for (auto it = roles.begin(); it != roles.end(); ++it) values[it.value().toStdString()] = model.data(model.index(0), it.key());
    EXPECT_EQ(values["id"], QVariant(QStringLiteral("doc_9")));
    EXPECT_EQ(values["title"], QVariant(qs("Quyết định")));
    EXPECT_EQ(values["number"], QVariant(51));
    EXPECT_EQ(values["starred"], QVariant(true));
    EXPECT_EQ(values["has_file"], QVariant(false));
    EXPECT_EQ(values["date"], QVariant(QStringLiteral("---")));
}

}  // namespace
}  // namespace kavelo::app
