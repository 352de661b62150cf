// The detail dialog and the relations dialog through the real handlers.

#include "app/relation_handlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_test_support.h"

namespace kavelo::app {
namespace {

using testing::EditApp;
using testing::qs;

model::Doc doc_with(const std::string& id, const std::string& code, const std::string& title) {
    model::Doc doc = testing::make_doc(id, title);
    doc.code = code;
    return doc;
}

model::Relation rel(const std::string& id, const std::string& from, const std::string& to,
                    const std::string& type) {
    return model::Relation{id, from, to, type, "2024-01-01T00:00:00.000Z"};
}

model::Data abc(std::vector<model::Relation> relations = {}) {
    model::Data data;
    model::Doc a = doc_with("doc_a", "1/QĐ", "Quyết định A");
    a.type = "Quyết định";
    a.issuer = "UBND";
    a.date = "2024-03-05";
    a.note = "ghi chú";
    a.hasFile = true;
    a.fileName = "a.pdf";
    data.docs = {a, doc_with("doc_b", "2/TT", "Thông tư B"), doc_with("doc_c", "", "Công văn C")};
    data.trash = {doc_with("doc_t", "9", "Trashed")};
    data.types = {"Quyết định"};
    data.fields = {"Dân sự"};
    data.relations = std::move(relations);
    return data;
}

std::vector<std::pair<QString, QString>> labels_and_texts(const std::vector<RelationItem>& rows) {
    std::vector<std::pair<QString, QString>> out;
    for (const auto& r : rows) out.emplace_back(r.kind_label, r.other_text);
    return out;
}

TEST(DocumentDetail, ShowsTheFieldsAndRelationsOfBothDirections) {
    EditApp t(abc({rel("rel_1", "doc_a", "doc_b", "replaces"), rel("rel_2", "doc_c", "doc_a", "basis"),
                   rel("rel_3", "doc_a", "doc_t", "related"), rel("rel_4", "doc_a", "doc_gone", "guides"),
                   rel("rel_5", "doc_a", "doc_c", "Unknown")}));
    t.w().on_show_detail(qs("doc_a"));
    EXPECT_TRUE(t.w().detail_dialog_visible());
    EXPECT_EQ(t.st().detail_doc_id, std::optional<std::string>("doc_a"));
    EXPECT_EQ(t.w().detail_id(), qs("doc_a"));
    EXPECT_EQ(t.w().detail_title(), qs("Quyết định A"));
    EXPECT_EQ(t.w().detail_code(), qs("1/QĐ"));
    EXPECT_EQ(t.w().detail_issuer(), qs("UBND"));
    EXPECT_EQ(t.w().detail_date(), qs("05/03/2024"));
    EXPECT_EQ(t.w().detail_type(), qs("Quyết định"));
    EXPECT_EQ(t.w().detail_note(), qs("ghi chú"));
    EXPECT_TRUE(t.w().detail_has_file());
    // Relations whose other end is trashed or missing give no row.
    const auto& rows = t.w().detail_relation_rows_model().rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, qs("rel_1"));
    EXPECT_EQ(rows[0].other_id, qs("doc_b"));
    EXPECT_EQ(labels_and_texts(rows),
              (std::vector<std::pair<QString, QString>>{{qs("Thay thế"), qs("2/TT")},
                                                        {qs("Được căn cứ"), qs("Công văn C")},
                                                        {qs("Liên quan"), qs("Công văn C")}}));

    // Seen from B, the same relation arrives.
    t.w().on_show_detail(qs("doc_b"));
    EXPECT_EQ(t.w().detail_date(), qs("---"));
    EXPECT_EQ(labels_and_texts(t.w().detail_relation_rows_model().rows()),
              (std::vector<std::pair<QString, QString>>{{qs("Được thay thế"), qs("1/QĐ")}}));
}

TEST(DocumentDetail, IdsNotActiveChangeNothingAndCloseForgets) {
    EditApp t(abc());
    t.w().on_show_detail(qs("doc_t"));
    EXPECT_FALSE(t.w().detail_dialog_visible());
    EXPECT_FALSE(t.st().detail_doc_id.has_value());
    t.w().on_show_detail(qs("doc_b"));
    t.w().on_show_detail(qs("doc_missing"));
    EXPECT_EQ(t.w().detail_id(), qs("doc_b"));
    t.w().on_close_detail();
    EXPECT_FALSE(t.w().detail_dialog_visible());
    EXPECT_FALSE(t.st().detail_doc_id.has_value());
}

TEST(RelationsDialog, OpensWithDefaultsAndTheTargets) {
    EditApp t(abc({rel("rel_1", "doc_a", "doc_b", "replaces"), rel("rel_2", "doc_c", "doc_a", "amendment")}));
    t.w().set_link_kind_index(1);
    t.w().set_link_direction_index(1);
    t.w().set_link_filter_text(qs("old"));
    t.w().on_open_relations_dialog(qs("doc_a"));
    EXPECT_TRUE(t.w().relations_dialog_visible());
    EXPECT_EQ(t.w().links_subtitle(), qs("Quyết định 1/QĐ — Quyết định A"));
    EXPECT_EQ(t.w().link_kind_choices(), (QStringList{qs("Sửa đổi / bổ sung"), qs("Thay thế"),
                                                      qs("Hướng dẫn"), qs("Căn cứ"), qs("Liên quan")}));
    EXPECT_EQ(t.w().link_kind_index(), 4);
    EXPECT_EQ(t.w().link_direction_index(), 0);
    EXPECT_EQ(t.w().link_filter_text(), QString());
    EXPECT_EQ(t.w().link_target_index(), 0);
    EXPECT_EQ(t.w().link_target_choices(),
              (QStringList{qs("(chọn văn bản)"), qs("2/TT — Thông tư B"), qs("Công văn C")}));
    EXPECT_EQ(t.st().link_target_ids, (std::vector<std::string>{"", "doc_b", "doc_c"}));
    EXPECT_EQ(labels_and_texts(t.w().link_rows_model().rows()),
              (std::vector<std::pair<QString, QString>>{
                  {qs("Thay thế"), qs("Thay thế: 2/TT Thông tư B")},
                  {qs("Được sửa đổi / bổ sung"), qs("Được sửa đổi / bổ sung:  Công văn C")}}));
    // A trashed document cannot have its relations edited.
    t.w().on_close_relations_dialog();
    EXPECT_FALSE(t.w().relations_dialog_visible());
    EXPECT_FALSE(t.st().links_doc_id.has_value());
    t.w().on_open_relations_dialog(qs("doc_t"));
    EXPECT_FALSE(t.w().relations_dialog_visible());
}

TEST(RelationsDialog, PickerIsLimitedCutAndFilteredWithoutAccents) {
    model::Data data;
    data.docs.push_back(doc_with("doc_self", "", "Self"));
    const std::string long_title = std::string(120, 'x') + " Nghị định đặc biệt";
    data.docs.push_back(doc_with("doc_long", "", long_title));
    for (int i = 0; i < 250; ++i)
        data.docs.push_back(doc_with("doc_" + std::to_string(i), "", "Tài liệu " + std::to_string(i)));
    EditApp t(data);
    t.w().on_open_relations_dialog(qs("doc_self"));

    const QStringList choices = t.w().link_target_choices();
    ASSERT_EQ(choices.size(), 201);
    EXPECT_EQ(t.st().link_target_ids.size(), 201u);
    EXPECT_EQ(t.st().link_target_ids[1], "doc_long");
    EXPECT_EQ(choices[1], QString::fromStdString(long_title.substr(0, 100)));
    EXPECT_EQ(t.st().link_target_ids[200], "doc_198");
    EXPECT_FALSE(choices.contains(qs("Self")));

    struct Row {
        const char* name;
        QString filter;
        std::vector<std::string> ids;
    };
    const std::vector<Row> rows = {
        {"beyond the cut, without accents", qs("  nghi dinh DAC "), {"", "doc_long"}},
        {"with accents",
         qs("Tài liệu 24"),
         {"", "doc_24", "doc_240", "doc_241", "doc_242", "doc_243", "doc_244", "doc_245", "doc_246",
          "doc_247", "doc_248", "doc_249"}},
        {"nothing matches", qs("zzz"), {""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        t.w().set_link_target_index(3);
        t.w().on_link_filter_changed(row.filter);
        EXPECT_EQ(t.st().link_target_ids, row.ids);
        EXPECT_EQ(t.w().link_target_choices().size(), static_cast<qsizetype>(row.ids.size()));
        EXPECT_EQ(t.w().link_target_index(), 0);
    }
}

TEST(RelationsDialog, AddStoresNewRelationsOnly) {
    EditApp t(abc());
    t.w().on_open_relations_dialog(qs("doc_a"));
    struct Row {
        const char* name;
        int target;
        int kind;
        int direction;
        bool added;
        std::string from, to, type;
    };
    const std::vector<Row> rows = {
        {"placeholder", 0, 1, 0, false, "", "", ""},
        {"index past the list", 9, 1, 0, false, "", "", ""},
        {"negative index", -1, 1, 0, false, "", "", ""},
        {"replaces to B", 1, 1, 0, true, "doc_a", "doc_b", "replaces"},
        {"the same again", 1, 1, 0, false, "", "", ""},
        {"the reverse direction", 1, 1, 1, true, "doc_b", "doc_a", "replaces"},
        {"kind outside the table", 2, 7, 0, true, "doc_a", "doc_c", "related"},
        {"another kind between the same two", 1, 0, 0, true, "doc_a", "doc_b", "amendment"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t before = t.st().data.relations.size();
        t.w().set_link_target_index(row.target);
        t.w().set_link_kind_index(row.kind);
        t.w().set_link_direction_index(row.direction);
        t.w().on_add_relation();
        ASSERT_EQ(t.st().data.relations.size(), before + (row.added ? 1 : 0));
        EXPECT_FALSE(t.w().confirm_dialog_visible());
        if (!row.added) continue;
        const model::Data disk = t.on_disk();
        ASSERT_FALSE(disk.relations.empty());
        const model::Relation& added = disk.relations.back();
        EXPECT_EQ(added.id.rfind("rel_", 0), 0u);
        EXPECT_EQ(added.from, row.from);
        EXPECT_EQ(added.to, row.to);
        EXPECT_EQ(added.type, row.type);
        EXPECT_FALSE(added.createdAt.empty());
        EXPECT_EQ(t.w().link_rows_model().rows().size(), before + 1);
    }
}

TEST(RelationsDialog, TheDocumentItselfIsNeverATarget) {
    EditApp t(abc());
    t.w().on_open_relations_dialog(qs("doc_a"));
    {
        auto s = t.app.state->borrow_mut();
        s->link_target_ids[1] = "doc_a";
    }
    t.w().set_link_target_index(1);
    t.w().on_add_relation();
    EXPECT_TRUE(t.st().data.relations.empty());
}

TEST(RelationsDialog, ChangesRefreshTheDetailBeneath) {
    EditApp t(abc({rel("rel_1", "doc_b", "doc_c", "guides")}));
    // Detail of A with A's relations dialog above: adding updates both.
    t.w().on_show_detail(qs("doc_a"));
    t.w().on_open_relations_dialog(qs("doc_a"));
    t.w().set_link_target_index(1);
    t.w().on_add_relation();
    EXPECT_EQ(t.w().detail_relation_rows_model().rows().size(), 1u);
    EXPECT_EQ(t.w().link_rows_model().rows().size(), 1u);

    // Detail of C beneath A's dialog: adding leaves it, removing refreshes it.
    t.w().on_show_detail(qs("doc_c"));
    ASSERT_EQ(t.w().detail_relation_rows_model().rows().size(), 1u);
    t.w().set_link_target_index(2);  // doc_c
    t.w().on_add_relation();
    EXPECT_EQ(t.w().detail_relation_rows_model().rows().size(), 1u);
    EXPECT_EQ(t.st().data.relations.size(), 3u);
    t.w().on_remove_relation(qs("rel_1"));
    EXPECT_EQ(t.on_disk().relations.size(), 2u);
    EXPECT_EQ(labels_and_texts(t.w().detail_relation_rows_model().rows()),
              (std::vector<std::pair<QString, QString>>{{qs("Được liên quan"), qs("1/QĐ")}}));
}

TEST(RelationsDialog, RemovingAnUnknownIdStillWrites) {
    EditApp t(abc({rel("rel_1", "doc_a", "doc_b", "guides")}));
    std::filesystem::remove(t.data_file());
    t.w().on_open_relations_dialog(qs("doc_a"));
    t.w().on_remove_relation(qs("rel_none"));
    EXPECT_EQ(t.on_disk().relations.size(), 1u);
    EXPECT_EQ(t.w().link_rows_model().rows().size(), 1u);
}

TEST(RelationsDialog, AFailedWriteStillShowsWhatMemoryHolds) {
    EditApp t(abc());
    t.w().on_show_detail(qs("doc_a"));
    t.w().on_open_relations_dialog(qs("doc_a"));
    t.break_data_file();
    t.w().set_link_target_index(1);
    t.w().on_add_relation();
    EXPECT_EQ(t.w().confirm_title(), qs("Không lưu được dữ liệu"));
    EXPECT_EQ(t.w().link_rows_model().rows().size(), 1u);
    EXPECT_EQ(t.w().detail_relation_rows_model().rows().size(), 1u);
    EXPECT_TRUE(t.on_disk().relations.empty());
    t.accept();
    const QString id = t.w().link_rows_model().rows()[0].id;
    t.w().on_remove_relation(id);
    EXPECT_TRUE(t.w().link_rows_model().rows().empty());
    EXPECT_TRUE(t.w().detail_relation_rows_model().rows().empty());
    t.mend_data_file();
    t.w().on_remove_relation(id);
    EXPECT_TRUE(t.on_disk().relations.empty());
}

TEST(RelationsDialog, ARelationToATrashedDocumentComesBackWithIt) {
    EditApp t(abc({rel("rel_1", "doc_a", "doc_b", "replaces")}));
    t.w().on_delete_document(qs("doc_b"));
    t.accept();
    t.w().on_show_detail(qs("doc_a"));
    EXPECT_TRUE(t.w().detail_relation_rows_model().rows().empty());
    t.w().on_restore_document(qs("doc_b"));
    t.w().on_show_detail(qs("doc_a"));
    EXPECT_EQ(t.w().detail_relation_rows_model().rows().size(), 1u);
    EXPECT_EQ(t.on_disk().relations.size(), 1u);
}

}  // namespace
}  // namespace kavelo::app
