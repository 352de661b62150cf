#include "store/backup_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/backup_test_support.h"

namespace kavelo::store {
namespace {

using testing::make_doc;

TEST(UniqueStrings, MergesLongListsInLinearWork) {
    // Merged by scanning the list for each string, this would take about n * n / 2 tests.
    constexpr std::size_t n = 50'000;
    std::vector<std::string> list = {"b7", "keep"};
    std::size_t comparisons = 0;
    UniqueStrings merged(list, &comparisons);
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < n; ++i) merged.add("b" + std::to_string(i));
    EXPECT_FALSE(merged.add(""));
    EXPECT_FALSE(merged.add("keep"));
    ASSERT_EQ(list.size(), n + 1);
    EXPECT_EQ(list[0], "b7");
    EXPECT_EQ(list[1], "keep");
    EXPECT_EQ(list[2], "b0");
    EXPECT_EQ(list.back(), "b" + std::to_string(n - 1));
    EXPECT_LT(comparisons, 4 * n);
}

// The plan decides without touching a file: a merge moves each attachment it keeps, leaves
// out one whose name a document of the store uses, and a replace moves none one by one.
TEST(PlanImport, MovesOnlyTheAttachmentsItKeeps) {
    model::Data store;
    store.docs = {make_doc("a:b", "Của kho", "1/A")};
    store.docs[0].hasFile = true;
    store.docs[0].fileName = "x.pdf";
    auto backup = [] {
        ImportedBackup b;
        for (const char* id : {"a/b", "c", "d"}) {
            ImportedDoc item{make_doc(id, std::string("Sao lưu ") + id, std::string("2/") + id),
                             std::nullopt};
            item.attachment =
                StagedAttachment{std::filesystem::path("/nowhere/staging") /
                                     (std::string(id == std::string("a/b") ? "a_b" : id) + ".pdf"),
                                 "y.pdf", "application/pdf"};
            b.documents.push_back(std::move(item));
        }
        b.documents[2].doc.code = "1/a";  // a duplicate number of the store's document
        return b;
    };
    auto merged = plan_import(store, backup(), ImportMode::MERGE);
    ASSERT_TRUE(merged) << merged.error();
    EXPECT_EQ(merged->summary.imported, 2u);
    EXPECT_EQ(merged->summary.skipped, 1u);
    EXPECT_EQ(merged->summary.files_not_restored, 1u);
    ASSERT_EQ(merged->moves.size(), 1u);
    EXPECT_EQ(merged->moves[0].name, "c.pdf");
    ASSERT_EQ(merged->next.docs.size(), 3u);
    EXPECT_FALSE(merged->next.docs[0].hasFile);  // a/b: its name is the store's a:b file
    EXPECT_TRUE(merged->next.docs[1].hasFile);

    auto replaced = plan_import(store, backup(), ImportMode::REPLACE);
    ASSERT_TRUE(replaced) << replaced.error();
    EXPECT_TRUE(replaced->moves.empty());
    EXPECT_EQ(replaced->summary.imported, 3u);
    EXPECT_EQ(replaced->next.docs.size(), 3u);

    auto empty = plan_import(store, ImportedBackup{}, ImportMode::REPLACE);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), NO_VALID_DOCUMENT_ERROR);
}

}  // namespace
}  // namespace kavelo::store
