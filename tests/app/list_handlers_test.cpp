// The document list: filters, accent-free search, paging and the list callbacks, run through
// the real handlers against the window object.

#include "app/refresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_test_support.h"
#include "model/search_text.h"
#include "support/temp_dir.h"
#include "text/unicode.h"

namespace kavelo::app {
namespace {

using testing::qs;

model::Doc doc(std::string id, std::string title, std::string issuer = "", std::string type = "",
               std::string field = "", std::string date = "", bool starred = false) {
    model::Doc d = testing::make_doc(id, title);
    d.issuer = std::move(issuer);
    d.type = std::move(type);
    d.field = std::move(field);
    d.date = std::move(date);
    d.starred = starred;
    return d;
}

std::vector<model::Doc> numbered(std::size_t n) {
    std::vector<model::Doc> docs;
    for (std::size_t i = 0; i < n; ++i)
        docs.push_back(doc("doc_" + std::to_string(i), "Văn bản " + std::to_string(i)));
    return docs;
}

struct ListFixture : testing::StoreFixture {
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const DocRow& r : w.document_rows_model().rows()) out.push_back(r.id.toStdString());
        return out;
    }
    std::vector<int> numbers() const {
        std::vector<int> out;
        for (const DocRow& r : w.document_rows_model().rows()) out.push_back(r.number);
        return out;
    }
    std::size_t page() const { return app.state->borrow()->page; }
};

TEST(DocumentList, AnEmptyStoreHasOneEmptyPageAndTheFirstText) {
    ListFixture f;
    EXPECT_EQ(f.w.match_count(), 0);
    EXPECT_EQ(f.w.page_number(), 1);
    EXPECT_EQ(f.w.page_count(), 1);
    EXPECT_TRUE(f.ids().empty());
    EXPECT_EQ(f.w.empty_list_text(), qs("Kho tài liệu đang trống. Bấm \"Thêm văn bản\" để bắt đầu."));
}

TEST(DocumentList, PagesHoldFiftyDocuments) {
    struct Case {
        const char* name;
        std::size_t docs;
        int pages;
        std::size_t last_page_rows;
        int last_number;
    };
    const std::vector<Case> cases{
        {"one", 1, 1, 1, 1},
        {"fifty", 50, 1, 50, 50},
        {"fifty-one", 51, 2, 1, 51},
        {"hundred", 100, 2, 50, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f;
        f.set_docs(numbered(c.docs));
        EXPECT_EQ(f.w.match_count(), static_cast<int>(c.docs));
        EXPECT_EQ(f.w.page_count(), c.pages);
        EXPECT_EQ(f.ids().size(), std::min<std::size_t>(50, c.docs));
        for (int i = 1; i < c.pages; ++i) f.w.on_next_page();
        EXPECT_EQ(f.w.page_number(), c.pages);
        EXPECT_EQ(f.ids().size(), c.last_page_rows);
        EXPECT_EQ(f.numbers().back(), c.last_number);
        // Next on the last page rebuilds the same page.
        f.w.on_next_page();
        EXPECT_EQ(f.w.page_number(), c.pages);
        EXPECT_EQ(f.page(), static_cast<std::size_t>(c.pages - 1));
        EXPECT_EQ(f.numbers().back(), c.last_number);
    }
}

TEST(DocumentList, TheSecondPageNumbersItsRowsAcrossPages) {
    ListFixture f;
    f.set_docs(numbered(51));
    f.w.on_next_page();
    EXPECT_EQ(f.ids(), std::vector<std::string>{"doc_50"});
    EXPECT_EQ(f.numbers(), std::vector<int>{51});
    f.w.on_previous_page();
    EXPECT_EQ(f.w.page_number(), 1);
    EXPECT_EQ(f.numbers().front(), 1);
}

TEST(DocumentList, PreviousOnTheFirstPageChangesNothing) {
    ListFixture f;
    f.set_docs(numbered(3));
    testing::WriteRecorder recorder(f.w);
    {
        auto s = f.app.state->borrow_mut();
        s->data.docs.pop_back();  // a rebuild would show this
    }
    f.w.on_previous_page();
    EXPECT_TRUE(recorder.writes().empty());
    EXPECT_EQ(f.ids().size(), 3u);
}

TEST(DocumentList, ARebuildClampsThePageWhenTheLastPageEmpties) {
    ListFixture f;
    f.set_docs(numbered(51));
    f.w.on_next_page();
    ASSERT_EQ(f.w.page_number(), 2);
    {
        auto s = f.app.state->borrow_mut();
        s->data.docs.pop_back();
        refresh_document_list(*s, f.w);
    }
    EXPECT_EQ(f.page(), 0u);
    EXPECT_EQ(f.w.page_number(), 1);
    EXPECT_EQ(f.w.page_count(), 1);
    EXPECT_EQ(f.ids().size(), 50u);
}

TEST(DocumentList, ANarrowerListWhileOnPageThreeShowsItsNewLastPage) {
    ListFixture f;
    std::vector<model::Doc> docs = numbered(150);
    for (std::size_t i = 0; i < 60; ++i) docs[i].type = "Công văn";
    f.set_docs(docs);
    f.w.on_next_page();
    f.w.on_next_page();
    ASSERT_EQ(f.w.page_number(), 3);
    f.w.set_type_filter(qs("Công văn"));  // as the combo box writes it, without a rebuild
    {
        auto s = f.app.state->borrow_mut();
        refresh_document_list(*s, f.w);
    }
    EXPECT_EQ(f.w.page_number(), 2);
    EXPECT_EQ(f.w.page_count(), 2);
    EXPECT_EQ(f.numbers(), (std::vector<int>{51, 52, 53, 54, 55, 56, 57, 58, 59, 60}));
}

TEST(DocumentList, SearchIgnoresDiacriticsAndCase) {
    ListFixture f;
    model::Doc decision = doc("d1", "Quyết định số 12/QĐ-UBND về việc khen thưởng");
    model::Doc request = doc("d2", "Đơn đề nghị cấp phép");
    model::Doc letter = doc("d3", "Giấy mời họp", "UBND tỉnh Lâm Đồng", "Công văn", "Hành chính");
    letter.note = "Ghi chú riêng";
    letter.signer = "Nguyễn Văn An";
    f.set_docs({decision, request, letter});
    struct Case {
        const char* name;
        std::string query;
        std::vector<std::string> ids;
    };
    const std::vector<Case> cases{
        {"without accents", "quyet dinh", {"d1"}},
        {"with accents and capitals", "QUYẾT ĐỊNH", {"d1"}},
        {"decomposed query", text::to_nfd("quyết định"), {"d1"}},
        {"Đ folds to d", "don de nghi", {"d2"}},
        {"blanks around", "  khen thuong \t", {"d1"}},
        {"number and symbol in the title", "12/qd-ubnd", {"d1"}},
        {"issuer is searched", "lam dong", {"d3"}},
        {"signer is searched", "nguyen van an", {"d3"}},
        {"note is searched", "ghi chu", {"d3"}},
        {"type is not searched", "cong van", {}},
        {"field is not searched", "hanh chinh", {}},
        {"plain substring, not words", "nh", {"d1", "d3"}},
        {"words in another order do not match", "dinh quyet", {}},
        {"empty query lists all", "", {"d1", "d2", "d3"}},
        {"blank query lists all", "   ", {"d1", "d2", "d3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.w.on_search_changed(QString::fromStdString(c.query));
        EXPECT_EQ(f.ids(), c.ids);
        EXPECT_EQ(f.w.match_count(), static_cast<int>(c.ids.size()));
        EXPECT_EQ(f.w.result_count(), static_cast<int>(c.ids.size()));
        EXPECT_EQ(f.w.empty_list_text(), qs("Không tìm thấy văn bản nào phù hợp."));
    }
}

// Typing on narrows the last matches; anything else between two keystrokes (here a document
// changed through a borrow of the state, with no rebuild) makes the next one scan them all.
TEST(DocumentList, TypingOnSeesDocumentsChangedBetweenKeystrokes) {
    ListFixture f;
    f.set_docs({doc("d1", "Quyết định khen thưởng"), doc("d2", "Công văn"), doc("d3", "Quyết toán")});
    struct Step {
        const char* name;
        const char* query;
        const char* retitle_d2;  // given: d2's title changes before the keystroke
        std::vector<std::string> ids;
    };
    const Step steps[] = {
        {"first word", "quyet", nullptr, {"d1", "d3"}},
        {"typed on", "quyet d", nullptr, {"d1"}},
        {"typed on after a change", "quyet di", "Quyết định mới", {"d1", "d2"}},
        {"typed on again", "quyet din", nullptr, {"d1", "d2"}},
        {"shortened", "quyet", nullptr, {"d1", "d2", "d3"}},
        {"another word", "cong", nullptr, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.retitle_d2) {
            auto s = f.app.state->borrow_mut();
            s->data.docs[1].title = step.retitle_d2;
            model::rebuild_search_text(s->data.docs[1]);
        }
        f.w.on_search_changed(qs(step.query));
        EXPECT_EQ(f.ids(), step.ids);
    }
}

// A section switch reuses what the documents gave the last rebuild; a change made in between
// through a borrow of the state, with no rebuild, shows at the next switch all the same.
TEST(DocumentList, SectionSwitchesSeeDocumentsChangedBetweenThem) {
    ListFixture f;
    model::Doc d1 = doc("d1", "Quyết định khen thưởng");
    d1.issuer = "Sở Tư pháp";
    d1.type = "Quyết định";
    f.set_docs({d1, doc("d2", "Công văn"), doc("d3", "Quyết toán")}, {doc("t1", "Tờ trình")});
    struct Step {
        const char* name;
        int section;
        void (*change)(AppState&);  // given: made before the switch, with no rebuild
        int starred;
        int trash_rows;
        int agencies;            // choices, "all" included
        const char* categories;  // the type tab's entries, "name:count" in shown order
        int matches;
    };
    const std::string two_blank = "Chưa phân loại:2,Quyết định:1";
    const std::string one_blank = "Chưa phân loại:1,Quyết định:1";
    const std::string typed = "Công văn:1,Quyết định:1";
    const Step steps[] = {
        {"trash", 4, nullptr, 0, 1, 2, two_blank.c_str(), 3},
        {"classification", 2, nullptr, 0, 1, 2, two_blank.c_str(), 3},
        {"starred while away", 0, [](AppState& s) { s.data.docs[1].starred = true; }, 1, 1, 2,
         two_blank.c_str(), 3},
        {"important", 1, nullptr, 1, 1, 2, two_blank.c_str(), 1},
        {"trashed while away", 4,
         [](AppState& s) {
             s.data.trash.push_back(s.data.docs[2]);
             s.data.docs.pop_back();
         },
         1, 2, 2, one_blank.c_str(), 2},
        {"issuer and type while away", 2,
         [](AppState& s) {
             s.data.docs[1].issuer = "Bộ Tài chính";
             s.data.docs[1].type = "Công văn";
         },
         1, 2, 3, typed.c_str(), 2},
        {"overview", 0, nullptr, 1, 2, 3, typed.c_str(), 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.change) step.change(*f.app.state->borrow_mut());
        f.w.on_select_section(step.section);
        EXPECT_EQ(f.w.starred_count(), step.starred);
        EXPECT_EQ(f.w.agency_choices().size(), step.agencies);
        EXPECT_EQ(f.w.match_count(), step.matches);
        // The trash rows and the classification counts are built when their section is shown.
        if (step.section == 4) {
            EXPECT_EQ(f.w.trash_rows_model().rowCount(), step.trash_rows);
        }
        if (step.section == 2) {
            std::string categories;
            for (const CategoryItem& row : f.w.category_rows_model().rows())
                categories += (categories.empty() ? "" : ",") + row.name.toStdString() + ":" +
                              std::to_string(row.count);
            EXPECT_EQ(categories, step.categories);
        }
    }
}

TEST(DocumentList, SearchChangedKeepsTheTextUntrimmedAndNeverWritesTheWindowsSearchText) {
    ListFixture f;
    f.set_docs(numbered(60));
    f.w.on_next_page();
    f.w.set_search_text(qs("typed by the popup"));
    f.w.on_search_changed(qs(" Văn bản 5 "));
    EXPECT_EQ(f.app.state->borrow()->search_text, " Văn bản 5 ");
    EXPECT_EQ(f.w.search_text(), qs("typed by the popup"));
    EXPECT_EQ(f.w.page_number(), 1);
    EXPECT_EQ(f.ids(), (std::vector<std::string>{"doc_5", "doc_50", "doc_51", "doc_52", "doc_53", "doc_54",
                                                 "doc_55", "doc_56", "doc_57", "doc_58", "doc_59"}));
}

TEST(DocumentList, FiltersCompareStoredTextsExactly) {
    ListFixture f;
    f.set_docs({
        doc("a", "A", "UBND tỉnh", "Quyết định", "Dân sự", "2024-03-01"),
        doc("b", "B", "UBND tỉnh ", "Công văn", "Hình sự", "2023-12-31"),
        doc("c", "C", "ubnd tỉnh", "Quyết định", "", ""),
        doc("d", "D", "UBND tinh", "", "Dân sự", "2024"),
        doc("e", "E", "", "Quyết định", "Dân sự", "202"),
    });
    struct Case {
        const char* name;
        const char* agency;
        const char* type;
        const char* field;
        const char* year;
        std::vector<std::string> ids;
    };
    const std::vector<Case> cases{
        {"all labels",
         "Tất cả cơ quan",
         "Tất cả loại",
         "Mọi lĩnh vực",
         "Tất cả năm",
         {"a", "b", "c", "d", "e"}},
        {"empty values mean no filter", "", "", "", "", {"a", "b", "c", "d", "e"}},
        {"issuer exact", "UBND tỉnh", "", "", "", {"a"}},
        {"issuer with trailing blank", "UBND tỉnh ", "", "", "", {"b"}},
        {"issuer without accents", "UBND tinh", "", "", "", {"d"}},
        {"type", "", "Quyết định", "", "", {"a", "c", "e"}},
        {"type differing in case", "", "quyết định", "", "", {}},
        {"field", "", "", "Dân sự", "", {"a", "d", "e"}},
        {"year 2024", "", "", "", "2024", {"a", "d"}},
        {"year 2023", "", "", "", "2023", {"b"}},
        {"three-byte year", "", "", "", "202", {}},
        {"five-byte year", "", "", "", "20240", {}},
        {"filters combine", "", "Quyết định", "Dân sự", "2024", {"a"}},
        {"a label of another filter is a plain value", "Tất cả loại", "", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.w.set_agency_filter(qs(c.agency));
        f.w.set_type_filter(qs(c.type));
        f.w.set_field_filter(qs(c.field));
        f.w.set_year_filter(qs(c.year));
        f.w.on_clear_unclassified_filter();  // what a choice in any filter box raises
        EXPECT_EQ(f.ids(), c.ids);
        EXPECT_EQ(f.w.match_count(), static_cast<int>(c.ids.size()));
    }
}

TEST(DocumentList, AMalformedDateHasNoYearAndStopsNothing) {
    ListFixture f;
    f.set_docs({
        doc("cut", "Cut", "", "", "", "202\xC3\xA9-01-01"),  // the fourth byte starts "é"
        doc("short", "Short", "", "", "", "20"),
        doc("ok", "Ok", "", "", "", "2022-02-02"),
        doc("text", "Text", "", "", "", "abcd-ef"),
    });
    EXPECT_EQ(f.w.match_count(), 4);
    EXPECT_EQ(f.w.year_choices(), (QStringList{qs("Tất cả năm"), qs("abcd"), qs("2022")}));
    EXPECT_EQ(f.w.document_rows_model().rows().front().date, qs("---"));
    f.w.set_year_filter(qs("2022"));
    f.w.on_clear_unclassified_filter();
    EXPECT_EQ(f.ids(), std::vector<std::string>{"ok"});
}

TEST(DocumentList, ImportantShowsStarredDocumentsOnly) {
    ListFixture f;
    f.set_docs({doc("a", "A"), doc("b", "B", "", "", "", "", true)});
    f.w.on_select_section(1);
    EXPECT_EQ(f.ids(), std::vector<std::string>{"b"});
    EXPECT_EQ(f.w.page_title(), qs("Quan trọng"));
    f.set_docs({doc("a", "A")});
    EXPECT_TRUE(f.ids().empty());
    EXPECT_EQ(f.w.empty_list_text(), qs("Không tìm thấy văn bản nào phù hợp."));
}

TEST(DocumentList, SelectSectionOutsideTheRangeShowsTheOverview) {
    for (int section : {7, -1, 5}) {
        SCOPED_TRACE(section);
        ListFixture f;
        f.w.on_select_section(4);
        f.w.on_select_section(section);
        EXPECT_EQ(f.w.current_section(), 0);
        EXPECT_EQ(f.w.page_title(), qs("Tổng quan"));
    }
    ListFixture f;
    const char* titles[] = {"Tổng quan", "Quan trọng", "Phân loại văn bản", "Thiết lập", "Thùng rác"};
    for (int section = 0; section < 5; ++section) {
        f.w.on_select_section(section);
        EXPECT_EQ(f.w.current_section(), section);
        EXPECT_EQ(f.w.page_title(), qs(titles[section]));
    }
}

TEST(DocumentList, TheUnclassifiedEntryFiltersByTheShownTab) {
    ListFixture f;
    f.set_docs({
        doc("blank", "A", "UBND", "Quyết định", "  "),
        doc("empty", "B", "UBND", "Quyết định", ""),
        doc("set", "C", "UBND", "Quyết định", "Dân sự"),
        doc("no-type", "D", "", "", "Dân sự"),
    });
    f.w.on_select_section(2);
    f.w.on_select_category_tab(1);
    f.w.set_type_filter(qs("Quyết định"));
    f.w.set_search_text(qs("abc"));
    f.w.on_search_changed(qs(""));
    f.w.on_filter_by_category(qs("Chưa phân loại"));
    EXPECT_EQ(f.w.current_section(), 0);
    EXPECT_EQ(f.w.page_number(), 1);
    EXPECT_EQ(f.w.agency_filter(), qs("Tất cả cơ quan"));
    EXPECT_EQ(f.w.type_filter(), qs("Tất cả loại"));
    EXPECT_EQ(f.w.field_filter(), qs("Mọi lĩnh vực"));
    EXPECT_EQ(f.w.year_filter(), qs("Tất cả năm"));
    EXPECT_TRUE(f.w.search_text().isEmpty());
    EXPECT_EQ(f.ids(), (std::vector<std::string>{"blank", "empty"}));
    EXPECT_EQ(f.w.unclassified_filter_text(), qs("Đang lọc: Chưa phân loại (Lĩnh vực)"));

    // Other tabs name their own label.
    f.w.on_select_section(2);
    f.w.on_select_category_tab(0);
    f.w.on_filter_by_category(qs("Chưa phân loại"));
    EXPECT_EQ(f.ids(), std::vector<std::string>{"no-type"});
    EXPECT_EQ(f.w.unclassified_filter_text(), qs("Đang lọc: Chưa phân loại (Loại văn bản)"));
    f.w.on_select_category_tab(2);
    f.w.on_filter_by_category(qs("Chưa phân loại"));
    EXPECT_EQ(f.w.unclassified_filter_text(), qs("Đang lọc: Chưa phân loại (Cơ quan ban hành)"));
    EXPECT_EQ(f.ids(), std::vector<std::string>{"no-type"});

    // A search switches it off.
    f.w.on_search_changed(qs(""));
    EXPECT_TRUE(f.w.unclassified_filter_text().isEmpty());
    EXPECT_EQ(f.ids().size(), 4u);
}

TEST(DocumentList, AnEntryOfTheClassificationPageSetsThatTabsFilter) {
    struct Case {
        const char* name;
        int tab;
        const char* entry;
        const char* agency;
        const char* type;
        const char* field;
        std::vector<std::string> ids;
    };
    const std::vector<Case> cases{
        {"issuing body", 2, "Bộ Tư pháp", "Bộ Tư pháp", "Tất cả loại", "Mọi lĩnh vực", {"b"}},
        {"type", 0, "Công văn", "Tất cả cơ quan", "Công văn", "Mọi lĩnh vực", {"a"}},
        {"field", 1, "Dân sự", "Tất cả cơ quan", "Tất cả loại", "Dân sự", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f;
        f.set_docs({doc("a", "A", "UBND", "Công văn", "Dân sự"),
                    doc("b", "B", "Bộ Tư pháp", "Quyết định", "Dân sự")});
        f.w.on_select_section(2);
        f.w.on_select_category_tab(c.tab);
        f.w.on_filter_by_category(qs(c.entry));
        EXPECT_EQ(f.w.current_section(), 0);
        EXPECT_EQ(f.w.agency_filter(), qs(c.agency));
        EXPECT_EQ(f.w.type_filter(), qs(c.type));
        EXPECT_EQ(f.w.field_filter(), qs(c.field));
        EXPECT_EQ(f.w.year_filter(), qs("Tất cả năm"));
        EXPECT_EQ(f.ids(), c.ids);
        EXPECT_TRUE(f.w.unclassified_filter_text().isEmpty());
    }
}

TEST(DocumentList, ASearchTypedOnTheSettingsPageShowsTheOverviewUnlessBlank) {
    ListFixture f;
    f.set_docs({doc("a", "Quyết định")});
    f.w.on_select_section(3);
    f.w.on_search_changed(qs("   "));
    EXPECT_EQ(f.w.current_section(), 3);
    f.w.on_search_changed(qs("quyet"));
    EXPECT_EQ(f.w.current_section(), 0);
    EXPECT_EQ(f.w.page_title(), qs("Tổng quan"));
    EXPECT_EQ(f.ids(), std::vector<std::string>{"a"});
}

TEST(DocumentList, ResultCountBelongsToTheShownSection) {
    ListFixture f;
    model::Doc gone = doc("t1", "Biên bản cũ");
    gone.deletedAt = "2024-05-06T07:08:09.000Z";
    f.set_docs({doc("a", "Quyết định A", "UBND"), doc("b", "Quyết định B", "Sở"), doc("c", "Công văn C", "")},
               {gone, doc("t2", "Quyết định cũ")});
    struct Case {
        const char* name;
        int section;
        const char* query;
        int result_count;
    };
    const std::vector<Case> cases{
        {"overview", 0, "quyet", 2},
        {"trash", 4, "quyet", 1},
        {"trash without search equals the trash count", 4, "", 2},
        {"classification counts the documents counted", 2, "", 3},
        {"classification filtered by entry names", 2, "chua phan", 1},
        {"settings keeps the last value", 3, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.w.on_select_section(c.section);
        if (c.section == 2) f.w.on_select_category_tab(2);
        f.w.on_search_changed(qs(c.query));
        EXPECT_EQ(f.w.result_count(), c.result_count);
    }
    EXPECT_EQ(f.w.match_count(), 3);  // the overview list was last rebuilt with the blank search
    EXPECT_EQ(f.w.trash_count(), 2);
}

TEST(DocumentList, ChoosingAFilterDropsTheUnclassifiedFilterAndGoesToTheFirstPage) {
    ListFixture f;
    std::vector<model::Doc> docs;
    for (int i = 0; i < 120; ++i) {
        docs.push_back(
            doc("d" + std::to_string(i), "T", "", "Công văn", "", i % 2 ? "2024-01-01" : "2023-01-01"));
    }
    f.set_docs(docs);
    f.w.on_select_section(2);
    f.w.on_select_category_tab(2);
    f.w.on_filter_by_category(qs("Chưa phân loại"));
    f.w.on_next_page();
    ASSERT_EQ(f.w.page_number(), 2);
    f.w.set_year_filter(qs("2024"));
    f.w.on_clear_unclassified_filter();
    EXPECT_TRUE(f.w.unclassified_filter_text().isEmpty());
    EXPECT_EQ(f.w.page_number(), 1);
    EXPECT_EQ(f.w.match_count(), 60);
    EXPECT_EQ(f.ids().front(), "d1");
}

TEST(DocumentList, ClearFiltersResetsInItsOrderAndShowsTheFirstPage) {
    ListFixture f;
    f.set_docs(numbered(60));
    f.w.set_agency_filter(qs("x"));
    f.w.set_type_filter(qs("x"));
    f.w.set_field_filter(qs("x"));
    f.w.set_year_filter(qs("x"));
    f.w.set_search_text(qs("x"));
    f.w.on_search_changed(qs("Văn"));
    f.w.on_next_page();
    testing::WriteRecorder recorder(f.w);
    f.w.on_clear_filters();
    EXPECT_EQ(recorder.writes(), (std::vector<std::string>{"search_text", "agency_filter", "type_filter",
                                                           "year_filter", "field_filter", "match_count",
                                                           "result_count", "page_count", "document_rows"}));
    EXPECT_EQ(f.app.state->borrow()->search_text, "");
    EXPECT_EQ(f.w.page_number(), 1);
    EXPECT_EQ(f.w.match_count(), 60);
}

}  // namespace
}  // namespace kavelo::app
