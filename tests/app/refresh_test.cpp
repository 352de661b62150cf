// refresh_ui and the classification and trash lists: what each window property and model
// holds after a rebuild, and the order of the writes.

#include "app/refresh.h"

#include <QMetaProperty>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "model/search_text.h"
#include "support/temp_dir.h"

namespace kavelo::app {
namespace {

using testing::qs;

model::Doc doc(std::string id, std::string issuer, std::string type, std::string field, std::string date) {
    model::Doc d = testing::make_doc(id, "Văn bản " + id);
    d.issuer = std::move(issuer);
    d.type = std::move(type);
    d.field = std::move(field);
    d.date = std::move(date);
    return d;
}

struct Fixture : testing::StoreFixture {
    std::vector<std::pair<std::string, int>> categories() const {
        std::vector<std::pair<std::string, int>> out;
        for (const CategoryItem& r : w.category_rows_model().rows())
            out.emplace_back(r.name.toStdString(), r.count);
        return out;
    }
};

TEST(RefreshUi, WritesEveryPropertyInItsOrder) {
    Fixture f;
    f.set_docs({doc("a", "UBND", "Quyết định", "Dân sự", "2024-01-01")}, {testing::make_doc("t", "Cũ")});
    // Give every written property and model another value first, so that each write shows.
    const QMetaObject* meta = f.w.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QVariant v = p.read(&f.w);
        switch (v.metaType().id()) {
            case QMetaType::Bool:
                p.write(&f.w, !v.toBool());
                break;
            case QMetaType::Int:
                p.write(&f.w, v.toInt() + 9);
                break;
            case QMetaType::QString:
                p.write(&f.w, v.toString() + QStringLiteral("~"));
                break;
            case QMetaType::QStringList:
                p.write(&f.w, QStringList{QStringLiteral("~")});
                break;
            default:
                break;
        }
    }
    f.w.set_document_rows({DocRow{}});
    f.w.set_category_rows({CategoryItem{1, QStringLiteral("~")}});
    f.w.set_trash_rows({TrashItem{}});
    // The four filters are read by the rebuild: back to "all".
    f.w.set_agency_filter(qs("Tất cả cơ quan"));
    f.w.set_type_filter(qs("Tất cả loại"));
    f.w.set_field_filter(qs("Mọi lĩnh vực"));
    f.w.set_year_filter(qs("Tất cả năm"));

    struct Case {
        const char* name;
        Section section;
        std::vector<std::string> writes;
    };
    const std::vector<std::string> head{"current_section", "page_title",     "app_version",
                                        "category_tab",    "data_folder",    "auto_ocr_enabled",
                                        "backup_busy",     "document_count", "starred_count",
                                        "type_count",      "field_count",    "trash_count",
                                        "agency_choices",  "type_choices",   "year_choices",
                                        "field_choices",   "match_count",    "unclassified_filter_text"};
    testing::WriteRecorder recorder(f.w);
    {
        auto s = f.app.state->borrow_mut();
        refresh_ui(*s, f.w);
    }
    // The overview is shown: the classification counts and the trash rows wait for their
    // sections (below).
    std::vector<std::string> expected = head;
    for (const char* name : {"result_count", "page_number", "page_count", "document_rows", "empty_list_text",
                             "type_list", "field_list"}) {
        expected.push_back(name);
    }
    EXPECT_EQ(recorder.writes(), expected);
    EXPECT_EQ(f.w.current_section(), 0);
    EXPECT_EQ(f.w.app_version(), qs("2.0.3"));
    EXPECT_EQ(f.w.document_count(), 1);
    EXPECT_EQ(f.w.trash_count(), 1);
    for (const auto& [section, list] :
         {std::pair{Section::CLASSIFICATION, "category_rows"}, std::pair{Section::TRASH, "trash_rows"}}) {
        SCOPED_TRACE(list);
        testing::WriteRecorder shown(f.w);
        {
            auto s = f.app.state->borrow_mut();
            s->section = section;
            refresh_ui(*s, f.w);
        }
        const std::vector<std::string> writes = shown.writes();
        EXPECT_EQ(writes.back(), list);
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "category_rows") +
                      std::count(writes.begin(), writes.end(), "trash_rows"),
                  1);
    }
}

TEST(RefreshUi, ResultCountIsWrittenOnlyByTheShownSectionsList) {
    struct Case {
        const char* name;
        Section section;
        int result_count;  // -5: not written
    };
    const std::vector<Case> cases{
        {"overview: the document list", Section::OVERVIEW, 0},
        {"important: the document list", Section::IMPORTANT, 0},
        {"classification: the documents counted", Section::CLASSIFICATION, 2},
        {"trash: the trash rows", Section::TRASH, 3},
        {"settings: nobody", Section::SETTINGS, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.set_docs({doc("a", "UBND", "", "", ""), doc("b", "", "", "", ""), doc("c", "  ", "", "", "")},
                   {testing::make_doc("t1", "Chưa phân loại"), testing::make_doc("t2", "chưa phân loại 2"),
                    testing::make_doc("t3", "CHUA PHAN"), testing::make_doc("t4", "Khác")});
        f.w.set_result_count(-5);
        testing::WriteRecorder recorder(f.w);
        {
            auto s = f.app.state->borrow_mut();
            s->section = c.section;
            s->category_tab = CategoryTab::AGENCIES;
            s->search_text = "chua phan";
            refresh_ui(*s, f.w);
        }
        EXPECT_EQ(f.w.result_count(), c.result_count);
        const auto& writes = recorder.writes();
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "result_count"), c.result_count == -5 ? 0 : 1);
    }
}

TEST(RefreshUi, CountsAndChoiceLists) {
    Fixture f;
    model::Doc starred = doc("s", "Bộ Tư pháp", "Quyết định", "Dân sự", "2023-05-01");
    starred.starred = true;
    f.set_docs({
        doc("a", "ubnd tỉnh", "Công văn", "Dân sự", "2023-01-01"),
        starred,
        doc("b", "UBND huyện", "Mới", "Hình sự ", "2025-02-02"),
        doc("c", "", "", "", ""),
        doc("d", "Bộ Tư pháp", "", "", "2023-12-12"),
    });
    EXPECT_EQ(f.w.document_count(), 5);
    EXPECT_EQ(f.w.starred_count(), 1);
    EXPECT_EQ(f.w.field_count(), 2);  // "Dân sự" and "Hình sự ": distinct texts actually used
    EXPECT_EQ(f.w.year_choices(), (QStringList{qs("Tất cả năm"), qs("2025"), qs("2023")}));
    EXPECT_EQ(f.w.agency_choices(),
              (QStringList{qs("Tất cả cơ quan"), qs("Bộ Tư pháp"), qs("UBND huyện"), qs("ubnd tỉnh")}));
    auto s = f.app.state->borrow();
    EXPECT_EQ(f.w.type_count(), static_cast<int>(s->data.types.size()));
    ASSERT_EQ(f.w.type_choices().size(), static_cast<qsizetype>(s->data.types.size()) + 1);
    EXPECT_EQ(f.w.type_choices().front(), qs("Tất cả loại"));
    EXPECT_EQ(f.w.type_choices().at(1), QString::fromStdString(s->data.types.front()));
    EXPECT_EQ(f.w.field_choices().front(), qs("Mọi lĩnh vực"));
    EXPECT_EQ(f.w.field_choices().size(), static_cast<qsizetype>(s->data.fields.size()) + 1);
    EXPECT_EQ(f.w.type_list().size(), static_cast<qsizetype>(s->data.types.size()));
    EXPECT_EQ(f.w.field_list().size(), static_cast<qsizetype>(s->data.fields.size()));
}

TEST(RefreshUi, WithNoDocumentsFieldCountIsZeroWhileTypeCountIsTheList) {
    Fixture f;
    EXPECT_EQ(f.w.field_count(), 0);
    EXPECT_EQ(f.w.type_count(), 30);
    EXPECT_EQ(f.w.year_choices(), QStringList{qs("Tất cả năm")});
    EXPECT_EQ(f.w.agency_choices(), QStringList{qs("Tất cả cơ quan")});
}

TEST(CategoryLists, CountDescendingThenName) {
    Fixture f;
    f.set_docs({
        doc("1", "B", "Quyết định", "", ""),
        doc("2", "A", "Quyết định", "", ""),
        doc("3", "A", "Công văn", "", ""),
        doc("4", "  ", "Công văn", "", ""),
        doc("5", "A ", "", "", ""),
    });
    struct Case {
        const char* name;
        int tab;
        const char* query;
        std::vector<std::pair<std::string, int>> rows;
    };
    const std::vector<Case> cases{
        {"agencies", 2, "", {{"A", 2}, {"A ", 1}, {"B", 1}, {"Chưa phân loại", 1}}},
        {"types", 0, "", {{"Công văn", 2}, {"Quyết định", 2}, {"Chưa phân loại", 1}}},
        {"fields: everything unclassified", 1, "", {{"Chưa phân loại", 5}}},
        {"entry names are searched without accents", 1, "chua phan", {{"Chưa phân loại", 5}}},
        {"a query matching no name", 0, "nghi quyet", {}},
        {"tab out of range shows types", 5, "quyet", {{"Quyết định", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.w.on_select_section(2);
        f.w.on_select_category_tab(c.tab);
        f.w.on_search_changed(qs(c.query));
        EXPECT_EQ(f.categories(), c.rows);
    }
    EXPECT_EQ(f.w.category_tab(), 0);
}

TEST(CategoryLists, EqualCountsAndTheAgencyFilterFollowVietnameseOrder) {
    Fixture f;
    const char* issuers[] = {"Viện Kiểm sát", "Ủy ban nhân dân", "Văn phòng Chính phủ", "Đảng ủy khối",
                             "Bộ Công an"};
    std::vector<model::Doc> docs;
    for (const char* issuer : issuers) docs.push_back(doc(issuer, issuer, "", "", ""));
    f.set_docs(std::move(docs));
    EXPECT_EQ(f.w.agency_choices(),
              (QStringList{qs("Tất cả cơ quan"), qs("Bộ Công an"), qs("Đảng ủy khối"), qs("Ủy ban nhân dân"),
                           qs("Văn phòng Chính phủ"), qs("Viện Kiểm sát")}));
    f.w.on_select_section(2);
    f.w.on_select_category_tab(2);
    const auto rows = f.categories();
    std::vector<std::string> names;
    for (const auto& [name, count] : rows) {
        EXPECT_EQ(count, 1);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Bộ Công an", "Đảng ủy khối", "Ủy ban nhân dân",
                                               "Văn phòng Chính phủ", "Viện Kiểm sát"}));
}

TEST(CategoryLists, SelectingATabSwitchesTheUnclassifiedFilterOffAndKeepsPageAndSection) {
    Fixture f;
    f.set_docs({doc("1", "", "", "", "")});
    f.w.on_select_section(2);
    f.w.on_select_category_tab(1);
    f.w.on_filter_by_category(qs("Chưa phân loại"));
    ASSERT_FALSE(f.w.unclassified_filter_text().isEmpty());
    f.w.on_select_category_tab(2);
    EXPECT_FALSE(f.app.state->borrow()->unclassified_filter.has_value());
    EXPECT_EQ(f.w.current_section(), 0);
    EXPECT_EQ(f.w.category_tab(), 2);
}

TEST(TrashList, RowsShowTheStoredDeletionTimeOrADash) {
    Fixture f;
    model::Doc with_time = testing::make_doc("t1", "Biên bản");
    with_time.deletedAt = "2024-05-06T07:08:09.123Z";
    with_time.code = "12/BB";
    with_time.type = "Biên bản";
    model::Doc without = testing::make_doc("t2", "Công văn");
    f.set_docs({}, {with_time, without});
    f.w.on_select_section(4);
    const std::vector<TrashItem>& rows = f.w.trash_rows_model().rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (TrashItem{qs("12/BB"), qs("2024-05-06T07:08:09.123Z"), qs("Biên bản"), qs("t1"),
                                  qs("Biên bản")}));
    EXPECT_EQ(rows[1].deleted_at, qs("---"));
    // The trash search uses the documents' search text even before it was cached.
    f.w.on_search_changed(qs("cong van"));
    ASSERT_EQ(f.w.trash_rows_model().rows().size(), 1u);
    EXPECT_EQ(f.w.trash_rows_model().rows()[0].id, qs("t2"));
    EXPECT_EQ(f.w.result_count(), 1);
}

}  // namespace
}  // namespace kavelo::app
