#include "model/doc_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/search_text.h"

namespace kavelo::model {
namespace {

Doc make_doc(std::string id, std::string title, std::string issuer = "", std::string type = "",
             std::string field = "", std::string date = "", bool starred = false) {
    Doc d;
    d.id = std::move(id);
    d.title = std::move(title);
    d.issuer = std::move(issuer);
    d.type = std::move(type);
    d.field = std::move(field);
    d.date = std::move(date);
    d.starred = starred;
    rebuild_search_text(d);
    return d;
}

TEST(DateYear, TakesFourBytesOnACharacterBoundary) {
    struct Row {
        const char* name;
        const char* date;
        std::optional<std::string_view> year;
    };
    const Row rows[] = {
        {"stored_date", "2024-03-05", "2024"},
        {"exactly_four", "2024", "2024"},
        {"too_short", "202", std::nullopt},
        {"empty", "", std::nullopt},
        {"cuts_a_character", "abcđ", std::nullopt},
        {"ends_before_a_character", "2024đ", "2024"},
        {"four_bytes_ending_in_a_lead_byte", "abc\xC4", "abc\xC4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(date_year(row.date), row.year);
    }
}

TEST(QueryMatcher, FindsPlainSubstrings) {
    struct Row {
        const char* name;
        const char* query;
        const char* text;
        bool found;
    };
    const Row rows[] = {
        {"empty_query", "", "anything", true},
        {"empty_query_empty_text", "", "", true},
        {"one_byte", "q", "quyet", true},
        {"one_byte_missing", "z", "quyet dinh", false},
        {"short_at_end", "nh", "quyet dinh", true},
        {"long_at_start", "quyet dinh", "quyet dinh ve viec", true},
        {"long_at_end", "ve viec", "quyet dinh ve viec", true},
        {"long_exact", "quyet dinh", "quyet dinh", true},
        {"longer_than_text", "quyet dinh so", "quyet dinh", false},
        {"repeated_prefix", "aab", "aaaaaab", true},
        {"near_miss", "aaab", "aaba aaba", false},
        {"multi_byte_kept", "i\u0307 x", "ai\u0307 x", true},
        {"words_not_split", "dinh quyet", "quyet dinh", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QueryMatcher(row.query).found_in(row.text), row.found);
    }
}

TEST(QueryMatcher, BuildsTheSearchTextWhenNotCached) {
    Doc d = make_doc("a", "Quyết định");
    d.cached_search_text.clear();
    EXPECT_TRUE(QueryMatcher("quyet").matches(d));
    EXPECT_FALSE(QueryMatcher("khac").matches(d));
    EXPECT_TRUE(d.cached_search_text.empty());
}

// Only the documents without a text get one, the same as one built alone; a text already
// there is kept as it is, and a document with nothing to search stays without one.
TEST(FillMissingSearchTexts, BuildsOnlyTheMissingTexts) {
    for (std::size_t n : {5u, 300u, 25'000u}) {
        SCOPED_TRACE(n);
        std::vector<Doc> docs;
        for (std::size_t i = 0; i < n; ++i) {
            Doc d;
            d.id = "d" + std::to_string(i);
            if (i % 7 != 3) d.title = "Quyết định số " + std::to_string(i) + " về Đê điều";
            if (i % 2 == 0) rebuild_search_text(d);
            docs.push_back(std::move(d));
        }
        std::vector<const char*> kept;
        for (const Doc& d : docs) kept.push_back(d.cached_search_text.data());
        fill_missing_search_texts(docs);
        for (std::size_t i = 0; i < n; ++i) {
            Doc alone = docs[i];
            rebuild_search_text(alone);
            ASSERT_EQ(docs[i].cached_search_text, alone.cached_search_text) << i;
            if (i % 2 == 0 && !docs[i].cached_search_text.empty()) {
                ASSERT_EQ(docs[i].cached_search_text.data(), kept[i]) << i;
            }
        }
        EXPECT_EQ(docs[3].cached_search_text, "");
        EXPECT_EQ(docs[1].cached_search_text, "quyet dinh so 1 ve de dieu");
    }
}

TEST(DocFilter, AppliesEachTest) {
    const std::vector<Doc> docs = {
        make_doc("a", "Quyết định khen thưởng", "Bộ Tư pháp", "Quyết định", "Hình sự", "2024-03-05", true),
        make_doc("b", "Công văn", "bộ tư pháp", "Công văn", "", "2023-01-01"),
        make_doc("c", "Thông báo", "Bộ Tư pháp ", " ", "Dân sự", ""),
        make_doc("d", "Kế hoạch", "", "Kế hoạch", "  ", "2024"),
    };
    struct Row {
        const char* name;
        DocFilter filter;
        std::vector<std::uint32_t> ids;
    };
    auto with = [](auto set) {
        DocFilter f;
        set(f);
        return f;
    };
    const Row rows[] = {
        {"no_filter", {}, {0, 1, 2, 3}},
        {"starred_only", with([](DocFilter& f) { f.starred_only = true; }), {0}},
        {"issuer_exact", with([](DocFilter& f) { f.issuer = "Bộ Tư pháp"; }), {0}},
        {"issuer_trailing_blank", with([](DocFilter& f) { f.issuer = "Bộ Tư pháp "; }), {2}},
        {"type_exact", with([](DocFilter& f) { f.type = "Công văn"; }), {1}},
        {"field_exact", with([](DocFilter& f) { f.field = "Dân sự"; }), {2}},
        {"year", with([](DocFilter& f) { f.year = "2024"; }), {0, 3}},
        {"year_three_bytes", with([](DocFilter& f) { f.year = "202"; }), {}},
        {"year_five_bytes", with([](DocFilter& f) { f.year = "2024-"; }), {}},
        {"unclassified_type", with([](DocFilter& f) { f.unclassified = CategoryField::TYPE; }), {2}},
        {"unclassified_field", with([](DocFilter& f) { f.unclassified = CategoryField::FIELD; }), {1, 3}},
        {"unclassified_issuer", with([](DocFilter& f) { f.unclassified = CategoryField::ISSUER; }), {3}},
        {"query_folded", with([](DocFilter& f) { f.query = fold_query("  KHEN thuong "); }), {0}},
        {"query_searches_issuer", with([](DocFilter& f) { f.query = "bo tu phap"; }), {0, 1, 2}},
        {"query_not_type_or_field", with([](DocFilter& f) { f.query = "hinh su"; }), {}},
        {"query_and_year",
         with([](DocFilter& f) {
             f.query = "bo";
             f.year = "2023";
         }),
         {1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(filter_docs(docs, row.filter), row.ids);
        std::vector<std::uint32_t> walked;
        for (auto i = row.filter.next(docs, 0); i; i = row.filter.next(docs, *i + 1))
            walked.push_back(static_cast<std::uint32_t>(*i));
        EXPECT_EQ(walked, row.ids);
    }
}

TEST(DocFilter, NarrowsOnlyWithTheSameTestsAndAnExtendedQuery) {
    DocFilter before;
    before.query = "quyet";
    before.year = "2024";
    struct Row {
        const char* name;
        std::string query;
        std::string year;
        bool narrows;
    };
    const Row rows[] = {
        {"extended_at_end", "quyet dinh", "2024", true},
        {"extended_at_start", "so quyet", "2024", true},
        {"same", "quyet", "2024", true},
        {"shortened", "quye", "2024", false},
        {"other_year", "quyet dinh", "2023", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DocFilter next = before;
        next.query = row.query;
        next.year = row.year;
        EXPECT_EQ(next.narrows(before), row.narrows);
    }
}

// Large enough to be scanned on several threads: the chunks join back in stored order, and a
// narrowing scan over the previous hits finds what a full scan finds.
TEST(FilterDocs, ParallelAndNarrowingScansEqualTheWalk) {
    std::vector<Doc> docs;
    const char* const words[] = {"quyết định", "công văn", "kế hoạch", "đầu tư", "khen thưởng"};
    for (std::size_t i = 0; i < 3 * PARALLEL_SCAN_MIN_DOCS + 17; ++i) {
        docs.push_back(
            make_doc("doc_" + std::to_string(i),
                     std::string(words[i % 5]) + " " + words[(i / 5) % 5] + " số " + std::to_string(i), "",
                     "", "", i % 3 ? "2024-01-01" : "2023-01-01", i % 7 == 0));
    }
    DocFilter first;
    first.query = "quyet";
    std::vector<std::uint32_t> previous = filter_docs(docs, first);
    for (const char* query : {"quyet d", "quyet dinh cong", "quyet dinh cong van so 1"}) {
        SCOPED_TRACE(query);
        DocFilter f;
        f.query = query;
        std::vector<std::uint32_t> walked;
        for (auto i = f.next(docs, 0); i; i = f.next(docs, *i + 1))
            walked.push_back(static_cast<std::uint32_t>(*i));
        ASSERT_FALSE(walked.empty());
        EXPECT_EQ(filter_docs(docs, f), walked);
        ASSERT_TRUE(f.narrows(first));
        EXPECT_EQ(filter_docs_among(docs, f, previous), walked);
        previous = walked;
        first = f;
    }
}

// The arena holds the texts back to back: a query found only across the end of one text and
// the start of the next is in neither, texts built on the fly and empty texts take their
// place, and every other test still applies; small and large stores, short and long queries.
// The search takes sixteen starts at a time and the rest one by one: every length of text
// and query, and every place of the query, near the ends included, finds what find finds.
TEST(QueryMatcher, FindsWhatFindFindsAtEveryPlace) {
    for (std::size_t length = 0; length <= 48; ++length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (i * 7 + i / 5) % 5);
        for (std::size_t m = 1; m <= 20 && m <= length + 1; ++m) {
            for (std::size_t at = 0; at + m <= length; ++at) {
                const std::string query = text.substr(at, m);
                SCOPED_TRACE(text + " / " + query);
                EXPECT_EQ(QueryMatcher(query).find_in(text), text.find(query));
                std::string absent = query;
                absent.back() = 'z';
                EXPECT_EQ(QueryMatcher(absent).find_in(text), text.find(absent));
            }
        }
    }
}

TEST(FilterDocs, ArenaScansEqualTheWalk) {
    struct Row {
        const char* name;
        std::string query;
        bool starred_only;
        std::string year;
    };
    const Row rows[] = {
        {"one_letter", "q", false, ""},
        {"short", "ke", false, ""},
        {"long", "quyet dinh", false, ""},
        {"across_two_texts", "tudau", false, ""},
        {"across_two_texts_short", "gkh", false, ""},
        {"digit_then_word", "so 9quyet", false, ""},
        {"with_star", "cong van", true, ""},
        {"with_year", "dau tu so 1", false, "2023"},
        {"absent", "khong co dau", false, ""},
    };
    const char* const words[] = {"quyết định", "công văn", "kế hoạch", "đầu tư", "khen thưởng"};
    for (const std::size_t n : {std::size_t{40}, 2 * PARALLEL_SCAN_MIN_DOCS + 5}) {
        std::vector<Doc> docs;
        for (std::size_t i = 0; i < n; ++i) {
            docs.push_back(make_doc("doc_" + std::to_string(i),
                                    i % 11 == 0 ? std::string()
                                                : std::string(words[i % 5]) + " số " +
                                                      std::to_string(i % 10) + words[(i + 1) % 5],
                                    "", "", "", i % 3 ? "2024-01-01" : "2023-01-01", i % 7 == 0));
            if (i % 13 == 0) docs.back().cached_search_text.clear();  // built when needed
        }
        const SearchArena arena(docs);
        ASSERT_EQ(arena.size(), docs.size());
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " n " + std::to_string(n));
            DocFilter f;
            f.query = row.query;
            f.starred_only = row.starred_only;
            f.year = row.year;
            std::vector<std::uint32_t> walked;
            for (auto i = f.next(docs, 0); i; i = f.next(docs, *i + 1))
                walked.push_back(static_cast<std::uint32_t>(*i));
            EXPECT_EQ(filter_docs(docs, f, &arena), walked);
            std::vector<std::uint32_t> every(docs.size());
            for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<std::uint32_t>(i);
            std::vector<std::uint32_t> odd;
            for (std::size_t i = 1; i < docs.size(); i += 2) odd.push_back(static_cast<std::uint32_t>(i));
            std::vector<std::uint32_t> odd_walked;
            for (std::uint32_t i : walked)
                if (i % 2 == 1) odd_walked.push_back(i);
            EXPECT_EQ(filter_docs_among(docs, f, odd, &arena), odd_walked);
            EXPECT_EQ(filter_docs_among(docs, f, every, &arena), walked);
        }
        // An arena of another list is not read.
        const SearchArena other(std::vector<Doc>(docs.begin(), docs.begin() + 3));
        DocFilter f;
        f.query = "quyet";
        EXPECT_EQ(filter_docs(docs, f, &other), filter_docs(docs, f));
    }
}

TEST(SummarizeDocs, CountsStarsFieldsAndYears) {
    struct Row {
        const char* name;
        std::vector<Doc> docs;
        std::size_t starred;
        std::size_t fields;
        std::vector<std::string> years;
    };
    const std::vector<Row> rows = {
        {"empty", {}, 0, 0, {}},
        {"years newest first, undated and cut dates give none",
         {make_doc("a", "", "", "", "Hình sự", "2023-01-01", true),
          make_doc("b", "", "", "", "Hình sự ", "2025-02-02"),
          make_doc("c", "", "", "", "", "2023-05-05", true), make_doc("d", "", "", "", "Dân sự", ""),
          make_doc("e", "", "", "", "", "abcđ")},
         2,
         3,
         {"2025", "2023"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DocsSummary summary = summarize_docs(row.docs);
        EXPECT_EQ(summary.starred, row.starred);
        EXPECT_EQ(summary.distinct_fields, row.fields);
        EXPECT_EQ(summary.years, row.years);
    }
}

TEST(CountCategories, CountsStoredTextsAndBlanksUnderOneName) {
    const std::vector<Doc> docs = {make_doc("a", "", "A"), make_doc("b", "", "B"), make_doc("c", "", "A"),
                                   make_doc("d", "", " "), make_doc("e", "", ""),  make_doc("f", "", "A ")};
    auto counts = count_categories(docs, CategoryField::ISSUER, "Chưa phân loại");
    std::sort(counts.begin(), counts.end());
    const std::vector<std::pair<std::string_view, int>> expected = {
        {"A", 2}, {"A ", 1}, {"B", 1}, {"Chưa phân loại", 2}};
    EXPECT_EQ(counts, expected);
}

// Large enough for the parallel parts: the same counts as one walk.
TEST(CountCategories, ParallelCountsEqualOneWalk) {
    std::vector<Doc> docs;
    const char* const types[] = {"Quyết định", "", "Công văn", " ", "\u00A0Kế hoạch"};
    for (std::size_t i = 0; i < 2 * PARALLEL_SCAN_MIN_DOCS + 3; ++i)
        docs.push_back(make_doc("d" + std::to_string(i), "", "", types[i % 5], "",
                                i % 4 ? "2024-01-01" : "1999", i % 3 == 0));
    auto counts = count_categories(docs, CategoryField::TYPE, "Chưa phân loại");
    std::sort(counts.begin(), counts.end());
    std::map<std::string_view, int> walked;
    for (const Doc& d : docs)
        ++walked[d.type.empty() || d.type == " " ? std::string_view("Chưa phân loại") : d.type.view()];
    EXPECT_EQ(counts, (std::vector<std::pair<std::string_view, int>>(walked.begin(), walked.end())));
    const DocsSummary summary = summarize_docs(docs);
    EXPECT_EQ(summary.starred, static_cast<std::size_t>(std::count_if(
                                   docs.begin(), docs.end(), [](const Doc& d) { return d.starred; })));
    EXPECT_EQ(summary.years, (std::vector<std::string>{"2024", "1999"}));
}

TEST(FindDoc, FindsByExactId) {
    std::vector<Doc> docs = {make_doc("doc_1", "a"), make_doc("doc_2", "b")};
    struct Row {
        const char* name;
        const char* id;
        std::optional<std::size_t> index;
    };
    const Row rows[] = {{"first", "doc_1", 0},
                        {"second", "doc_2", 1},
                        {"absent", "doc_3", std::nullopt},
                        {"prefix_only", "doc_", std::nullopt},
                        {"empty", "", std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(find_doc_index(docs, row.id), row.index);
        Doc* found = find_doc(docs, row.id);
        EXPECT_EQ(
            found ? std::optional<std::size_t>(static_cast<std::size_t>(found - docs.data())) : std::nullopt,
            row.index);
    }
}

}  // namespace
}  // namespace kavelo::model
