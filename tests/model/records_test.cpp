#include "model/records.h"

#include <gtest/gtest.h>

namespace kavelo::model {
namespace {

TEST(RelationKindLabel, ExactKeysOnly) {
    struct Row {
        const char* key;
        const char* label;
    };
    const Row rows[] = {
        {"amendment", "Sửa đổi / bổ sung"},
        {"replaces", "Thay thế"},
        {"guides", "Hướng dẫn"},
        {"basis", "Căn cứ"},
        {"related", "Liên quan"},
        {"Basis", "Liên quan"},
        {"", "Liên quan"},
        {" basis", "Liên quan"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(relation_kind_label(row.key), row.label);
    }
}

}  // namespace
}  // namespace kavelo::model
