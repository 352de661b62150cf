#include "app/row_models.h"

namespace kavelo::app {

QVariant DocRow::field_value(std::size_t i) const {
    switch (i) {
    case 0: return code;
    case 1: return date;
    case 2: return doc_type;
    case 3: return field;
    case 4: return file_name;
    case 5: return has_file;
    case 6: return id;
    case 7: return issuer;
    case 8: return note;
    case 9: return number;
    case 10: return position;
    case 11: return signer;
    case 12: return starred;
    case 13: return title;
    default: return {};
    }
}

QVariant TrashItem::field_value(std::size_t i) const {
    switch (i) {
    case 0: return code;
    case 1: return deleted_at;
    case 2: return doc_type;
    case 3: return id;
    case 4: return title;
    default: return {};
    }
}

QVariant CategoryItem::field_value(std::size_t i) const {
    switch (i) {
    case 0: return count;
    case 1: return name;
    default: return {};
    }
}

QVariant RelationItem::field_value(std::size_t i) const {
    switch (i) {
    case 0: return id;
    case 1: return kind_label;
    case 2: return other_id;
    case 3: return other_text;
    default: return {};
    }
}

}  // namespace kavelo::app
