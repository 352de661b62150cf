#pragma once

// The rows the controller gives the window's lists, and one list model template that serves
// them all. Role names are the row's field names, so a delegate reads `model.title` or takes
// `required property string title`. Every list carries its row count as the property `count`.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace kavelo::app {

// One row of the document list.
struct DocRow {
    QString code;
    QString date;
    QString doc_type;
    QString field;
    QString file_name;
    bool has_file = false;
    QString id;
    QString issuer;
    QString note;
    int number = 0;
    QString position;
    QString signer;
    bool starred = false;
    QString title;

    static constexpr std::array<const char*, 14> FIELDS{
        "code",   "date", "doc_type", "field",    "file_name", "has_file", "id",
        "issuer", "note", "number",   "position", "signer",    "starred",  "title"};
    // A row item of the document table keeps nothing of its own, so a page of other documents
    // may be written over the rows it replaces (see RowListModel::replace_rows).
    static constexpr bool OVERWRITE_IN_PLACE = true;
    QVariant field_value(std::size_t i) const;
    const QString& key() const { return id; }
    bool operator==(const DocRow&) const = default;
};

// One row of the trash list.
struct TrashItem {
    QString code;
    QString deleted_at;
    QString doc_type;
    QString id;
    QString title;

    static constexpr std::array<const char*, 5> FIELDS{"code", "deleted_at", "doc_type", "id", "title"};
    QVariant field_value(std::size_t i) const;
    const QString& key() const { return id; }
    bool operator==(const TrashItem&) const = default;
};

// One entry of the classification page.
struct CategoryItem {
    int count = 0;
    QString name;

    static constexpr std::array<const char*, 2> FIELDS{"count", "name"};
    QVariant field_value(std::size_t i) const;
    const QString& key() const { return name; }
    bool operator==(const CategoryItem&) const = default;
};

// One relation of a document, in the detail dialog or the relations dialog.
struct RelationItem {
    QString id;
    QString kind_label;
    QString other_id;
    QString other_text;

    static constexpr std::array<const char*, 4> FIELDS{"id", "kind_label", "other_id", "other_text"};
    QVariant field_value(std::size_t i) const;
    const QString& key() const { return id; }
    bool operator==(const RelationItem&) const = default;
};

// What every list of rows shares, whatever its row: the number of rows, announced once a
// replacement has finished, so that a view reading it always finds as many rows.
class RowList : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;
    int count() const { return rowCount(); }

signals:
    void countChanged();
};

// Whether a row record lets a replacement write other rows over the old ones in place.
template <class Row>
constexpr bool overwrites_in_place() {
    if constexpr (requires { Row::OVERWRITE_IN_PLACE; }) {
        return Row::OVERWRITE_IN_PLACE;
    } else {
        return false;
    }
}

// A list of rows whose content is replaced whole by the controller. Replacing keeps the rows
// whose keys stay in place and reports only what changed (changed rows, or the rows inserted
// and removed between an unchanged head and tail), so a list view keeps its scroll position.
// For a row record that allows it (`OVERWRITE_IN_PLACE`), a middle of other keys but the same
// length is written over in place and reported as changed rows: the list view then updates
// the row items it has instead of dropping them and creating new ones (creating the items in
// view is most of the cost of showing another page of documents).
template <class Row>
class RowListModel : public RowList {
public:
    explicit RowListModel(QObject* parent = nullptr) : RowList(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size()) {
            return {};
        }
        const int field = role - Qt::UserRole;
        if (field < 0 || static_cast<std::size_t>(field) >= Row::FIELDS.size()) return {};
        return rows_[static_cast<std::size_t>(index.row())].field_value(static_cast<std::size_t>(field));
    }

    QHash<int, QByteArray> roleNames() const override {
        QHash<int, QByteArray> names;
        for (std::size_t i = 0; i < Row::FIELDS.size(); ++i) {
            names.insert(Qt::UserRole + static_cast<int>(i), QByteArray(Row::FIELDS[i]));
        }
        return names;
    }

    const std::vector<Row>& rows() const { return rows_; }

    void replace_rows(std::vector<Row> next) {
        const std::size_t old_size = rows_.size();
        const std::size_t new_size = next.size();
        std::size_t head = 0;
        while (head < old_size && head < new_size && rows_[head].key() == next[head].key()) ++head;
        std::size_t tail = 0;
        while (tail < old_size - head && tail < new_size - head &&
               rows_[old_size - 1 - tail].key() == next[new_size - 1 - tail].key()) {
            ++tail;
        }
        // Rows kept at the front and the back are updated in place; the middle is swapped.
        std::vector<std::size_t> changed_old;  // indexes, after the swap, of rows changed in place
        for (std::size_t i = 0; i < head; ++i) {
            if (!(rows_[i] == next[i])) changed_old.push_back(i);
        }
        const std::size_t old_mid = old_size - head - tail;
        const std::size_t new_mid = new_size - head - tail;
        // A middle of the same length is written over, row by row, when the record allows it.
        const bool overwrite = overwrites_in_place<Row>() && old_mid == new_mid;
        if (overwrite) {
            for (std::size_t i = head; i < head + new_mid; ++i) {
                if (!(rows_[i] == next[i])) changed_old.push_back(i);
            }
        }
        if (old_mid > 0 && !overwrite) {
            beginRemoveRows({}, static_cast<int>(head), static_cast<int>(head + old_mid - 1));
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(head),
                        rows_.begin() + static_cast<std::ptrdiff_t>(head + old_mid));
            endRemoveRows();
        }
        if (new_mid > 0 && !overwrite) {
            beginInsertRows({}, static_cast<int>(head), static_cast<int>(head + new_mid - 1));
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(head),
                         std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(head)),
                         std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(head + new_mid)));
            endInsertRows();
        }
        for (std::size_t i = new_size - tail; i < new_size; ++i) {
            if (!(rows_[i] == next[i])) changed_old.push_back(i);
        }
        for (std::size_t i : changed_old) rows_[i] = std::move(next[i]);
        // One report per run of adjacent changed rows (the indexes are in ascending order).
        for (std::size_t k = 0; k < changed_old.size();) {
            std::size_t end = k + 1;
            while (end < changed_old.size() && changed_old[end] == changed_old[end - 1] + 1) ++end;
            emit dataChanged(index(static_cast<int>(changed_old[k])),
                             index(static_cast<int>(changed_old[end - 1])));
            k = end;
        }
        if (new_size != old_size) emit countChanged();
    }

private:
    std::vector<Row> rows_;
};

// The classification entries. Each row also offers the entry after it, as `next_name` and
// `next_count` (empty and 0 for the last row), so that the two-column layout shows two entries
// in one row without reading another row of the model.
class CategoryListModel : public RowListModel<CategoryItem> {
public:
    using RowListModel<CategoryItem>::RowListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Also reports the rows kept in place whose following entry changed.
    void replace_rows(std::vector<CategoryItem> next);

private:
    static constexpr int NEXT_NAME_ROLE = Qt::UserRole + static_cast<int>(CategoryItem::FIELDS.size());
    static constexpr int NEXT_COUNT_ROLE = NEXT_NAME_ROLE + 1;
};

// The model that serves the rows of each record.
template <class Row>
struct RowModelFor {
    using type = RowListModel<Row>;
};
template <>
struct RowModelFor<CategoryItem> {
    using type = CategoryListModel;
};

}  // namespace kavelo::app
