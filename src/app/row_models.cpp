#include "app/row_models.h"

#include <optional>

namespace kavelo::app {

QVariant DocRow::field_value(std::size_t i) const {
    switch (i) {
        case 0:
            return code;
        case 1:
            return date;
        case 2:
            return doc_type;
        case 3:
            return field;
        case 4:
            return file_name;
        case 5:
            return has_file;
        case 6:
            return id;
        case 7:
            return issuer;
        case 8:
            return note;
        case 9:
            return number;
        case 10:
            return position;
        case 11:
            return signer;
        case 12:
            return starred;
        case 13:
            return title;
        default:
            return {};
    }
}

QVariant TrashItem::field_value(std::size_t i) const {
    switch (i) {
        case 0:
            return code;
        case 1:
            return deleted_at;
        case 2:
            return doc_type;
        case 3:
            return id;
        case 4:
            return title;
        default:
            return {};
    }
}

QVariant CategoryItem::field_value(std::size_t i) const {
    switch (i) {
        case 0:
            return count;
        case 1:
            return name;
        default:
            return {};
    }
}

QVariant RelationItem::field_value(std::size_t i) const {
    switch (i) {
        case 0:
            return id;
        case 1:
            return kind_label;
        case 2:
            return other_id;
        case 3:
            return other_text;
        default:
            return {};
    }
}

QVariant CategoryListModel::data(const QModelIndex& index, int role) const {
    if (role != NEXT_NAME_ROLE && role != NEXT_COUNT_ROLE)
        return RowListModel<CategoryItem>::data(index, role);
    if (!index.isValid() || index.row() < 0) return {};
    const auto next = static_cast<std::size_t>(index.row()) + 1;
    const bool has_next = next < rows().size();
    if (role == NEXT_NAME_ROLE) return has_next ? rows()[next].name : QString();
    return has_next ? rows()[next].count : 0;
}

QHash<int, QByteArray> CategoryListModel::roleNames() const {
    QHash<int, QByteArray> names = RowListModel<CategoryItem>::roleNames();
    names.insert(NEXT_NAME_ROLE, QByteArrayLiteral("next_name"));
    names.insert(NEXT_COUNT_ROLE, QByteArrayLiteral("next_count"));
    return names;
}

void CategoryListModel::replace_rows(std::vector<CategoryItem> next) {
    // The entry after each kept row, before the replacement, by the row's name.
    QHash<QString, std::optional<CategoryItem>> followers;
    const std::vector<CategoryItem>& before = rows();
    for (std::size_t i = 0; i < before.size(); ++i) {
        followers.insert(before[i].name, i + 1 < before.size() ? std::optional(before[i + 1]) : std::nullopt);
    }
    RowListModel<CategoryItem>::replace_rows(std::move(next));
    const std::vector<CategoryItem>& after = rows();
    for (std::size_t i = 0; i < after.size(); ++i) {
        const auto old = followers.constFind(after[i].name);
        if (old == followers.constEnd()) continue;  // a new row: its view reads everything
        const std::optional<CategoryItem> now =
            i + 1 < after.size() ? std::optional(after[i + 1]) : std::nullopt;
        if (*old == now) continue;
        const QModelIndex at = index(static_cast<int>(i));
        emit dataChanged(at, at, {NEXT_NAME_ROLE, NEXT_COUNT_ROLE});
    }
}

}  // namespace kavelo::app
