#include "model/categories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "text/unicode.h"

namespace kavelo::model {
namespace {

Doc doc_with(std::string type, std::string field = "", std::string issuer = "") {
    Doc d;
    d.type = std::move(type);
    d.field = std::move(field);
    d.issuer = std::move(issuer);
    return d;
}

std::vector<std::string> defaults_types() { return {DEFAULT_DOC_TYPES.begin(), DEFAULT_DOC_TYPES.end()}; }

TEST(EnsureCategories, FillsDefaultsAndAppendsUsedValues) {
    Data empty;
    ensure_categories(empty);
    EXPECT_EQ(empty.types, defaults_types());
    ASSERT_EQ(empty.fields.size(), 5u);
    EXPECT_EQ(empty.fields[3], "Đảng - Đoàn thể");

    Data known;
    known.docs = {doc_with("Công văn"), doc_with("Chỉ thị")};
    ensure_categories(known);
    EXPECT_EQ(known.types, defaults_types());

    Data variants;
    variants.docs = {doc_with("công văn"), doc_with(" Công văn"), doc_with(text::to_nfd("Công văn")),
                     doc_with("công văn", "Mới")};
    variants.trash = {doc_with("Chỉ trong thùng rác")};
    ensure_categories(variants);
    ASSERT_EQ(variants.types.size(), 33u);
    EXPECT_EQ(variants.types[30], "công văn");
    EXPECT_EQ(variants.types[31], " Công văn");
    EXPECT_EQ(variants.types[32], text::to_nfd("Công văn"));
    EXPECT_EQ(variants.fields.back(), "Mới");
    EXPECT_EQ(variants.fields.size(), 6u);

    Data trimmed;
    trimmed.types = {"Chỉ một"};
    ensure_categories(trimmed);
    EXPECT_EQ(trimmed.types, std::vector<std::string>{"Chỉ một"});
}

TEST(DefaultLists, AreComposed) {
    for (auto t : DEFAULT_DOC_TYPES) EXPECT_EQ(text::to_nfc(t), t);
    for (auto f : DEFAULT_FIELDS) EXPECT_EQ(text::to_nfc(f), f);
}

TEST(DistinctIssuers, SortsByLowerCaseBytesAndDropsAdjacentRepeats) {
    struct Row {
        const char* name;
        std::vector<std::string> issuers;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"repeat_and_empty", {"B", "", "a", "B"}, {"a", "B"}},
        {"case_variants_stay", {"X", "x", "X"}, {"X", "x", "X"}},
        {"vietnamese_after_ascii", {"Ủy ban", "Bộ Tư pháp", "Sở"}, {"Bộ Tư pháp", "Sở", "Ủy ban"}},
        {"blank_kept", {" ", "A"}, {" ", "A"}},
        {"variants_among_others", {"X", "b", "x", "B", "X", "x", "a"}, {"a", "b", "B", "X", "x", "X", "x"}},
        {"variant_repeats_next_to_each_other", {"Đ", "đ", "đ", "Đ", "c"}, {"c", "Đ", "đ", "Đ"}},
        {"many_repeats", {"Sở", "Bộ", "Sở", "Sở", "Bộ"}, {"Bộ", "Sở"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Doc> docs;
        for (const auto& i : row.issuers) docs.push_back(doc_with("", "", i));
        EXPECT_EQ(distinct_issuers(docs), row.expected);
    }
}

// Every document's issuer lower-cased and stably sorted, then adjacent repeats dropped: the
// result distinct_issuers must give, on stores mixing repeats and case variants.
TEST(DistinctIssuers, EqualsSortingEveryDocument) {
    const char* const names[] = {"Bộ Tư pháp", "bộ tư pháp", "BỘ TƯ PHÁP", "Sở Nội vụ", "",
                                 " ",          "UBND",       "ubnd",       "Ủy ban"};
    std::uint32_t seed = 7;
    for (std::size_t n : {1u, 2u, 10u, 200u}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<Doc> docs;
            for (std::size_t i = 0; i < n; ++i) {
                seed = seed * 1103515245u + 12345u;
                docs.push_back(doc_with("", "", names[(seed >> 16) % std::size(names)]));
            }
            std::vector<std::pair<std::string, std::string>> keyed;
            for (const Doc& d : docs)
                if (!d.issuer.empty()) keyed.emplace_back(text::to_lower(d.issuer), d.issuer);
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<std::string> expected;
            for (const auto& [key, issuer] : keyed)
                if (expected.empty() || expected.back() != issuer) expected.push_back(issuer);
            ASSERT_EQ(distinct_issuers(docs), expected) << "n " << n << " round " << round;
        }
    }
}

TEST(DocLists, MoveBetweenListsKeepsOrder) {
    std::vector<Doc> docs, trash;
    for (const char* id : {"a", "b", "c"}) {
        Doc d;
        d.id = id;
        docs.push_back(d);
    }
    Doc t;
    t.id = "t";
    trash.push_back(t);
    insert_doc_front(trash, remove_doc_at(docs, 1));
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0].id, "a");
    EXPECT_EQ(docs[1].id, "c");
    ASSERT_EQ(trash.size(), 2u);
    EXPECT_EQ(trash[0].id, "b");
    EXPECT_EQ(trash[1].id, "t");
}

}  // namespace
}  // namespace kavelo::model
