#include "model/shared_text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kavelo::model {
namespace {

TEST(SharedText, ReadsAsTheTextItWasMadeFrom) {
    const std::string with_zero("a\0b", 3);
    const char* const texts[] = {"", "Quyết định", "x"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const SharedText s(t);
        EXPECT_EQ(s.view(), t);
        EXPECT_EQ(s.size(), std::string(t).size());
        EXPECT_EQ(s.empty(), std::string(t).empty());
        EXPECT_STREQ(s.c_str(), t);
    }
    EXPECT_EQ(SharedText(with_zero).view(), with_zero);
    EXPECT_EQ(SharedText(with_zero).size(), 3u);
}

TEST(SharedText, ComparesAndOrdersByItsBytes) {
    const SharedText a("Báo cáo"), b("Công văn"), a2(std::string("Báo cáo"));
    EXPECT_EQ(a, a2);
    EXPECT_NE(a, b);
    EXPECT_LT(a, b);
    EXPECT_EQ(a, "Báo cáo");
    EXPECT_EQ(a, std::string("Báo cáo"));
    EXPECT_EQ(std::string_view("Báo cáo"), a);
    EXPECT_LT(a, std::string("Z"));
    EXPECT_EQ(SharedText(), "");
    EXPECT_NE(SharedText().view().data(), nullptr);  // safe to hand to memcpy
}

TEST(SharedText, CopiesShareOneBlockAndOutliveTheOriginal) {
    std::string long_text(200, 'x');
    SharedText copy;
    {
        const SharedText original(long_text);
        copy = original;
        EXPECT_EQ(copy.data(), original.data());
    }
    EXPECT_EQ(copy.view(), long_text);
    SharedText moved = std::move(copy);
    EXPECT_EQ(moved.view(), long_text);
    EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from text is empty
    moved = moved;              // self-assignment keeps the text
    EXPECT_EQ(moved.view(), long_text);
    moved = "short";
    EXPECT_EQ(moved, "short");
}

TEST(SharedText, PooledTextsShareABlockThatGoesWithTheLastHolder) {
    const std::string value = "Ủy ban nhân dân tỉnh Đắk Lắk (pool test)";
    const std::size_t before = SharedText::pool_size();
    {
        const SharedText a = SharedText::pooled(value);
        SharedText b = SharedText::pooled(std::string(value));
        EXPECT_EQ(a.data(), b.data());
        EXPECT_EQ(SharedText::pool_size(), before + 1);
        // A text made without the pool is a block of its own.
        EXPECT_NE(SharedText(value).data(), a.data());
        b.clear();
        EXPECT_EQ(SharedText::pool_size(), before + 1);
    }
    EXPECT_EQ(SharedText::pool_size(), before);
    EXPECT_TRUE(SharedText::pooled("").empty());
    EXPECT_EQ(SharedText::pool_size(), before);
}

// Threads pooling, copying and dropping the same few texts at once: every text reads back as
// made, and the pool ends as it started (run under the sanitizers too).
TEST(SharedText, PoolHoldsUnderThreadsThatShareTexts) {
    const std::size_t before = SharedText::pool_size();
    const std::vector<std::string> values = {"Quyết định", "Công văn", "2024-06-10", "Sở Tư pháp"};
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            std::vector<SharedText> held;
            SharedTextMemo memo;
            for (int i = 0; i < 20'000; ++i) {
                const std::string& v = values[(i + t) % values.size()];
                SharedText s = (i % 2 == 0) ? SharedText::pooled(v) : memo.get(v);
                if (s != v) ++wrong[t];
                if (i % 3 == 0) held.push_back(s);
                if (held.size() > 16) held.erase(held.begin(), held.begin() + 8);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0);
    EXPECT_EQ(SharedText::pool_size(), before);
}

// Texts from a slab read back as made, outlive the slab maker and each other in any order,
// and share their slab: texts made one after another sit end to end.
TEST(SharedTextSlab, TextsOutliveTheirMakerInAnyOrder) {
    std::vector<SharedText> texts;
    std::vector<std::string> expected;
    {
        SharedTextSlab slab;
        // Enough texts to fill several slabs, one too long for a slab, and an empty one.
        for (int i = 0; i < 5000; ++i) {
            expected.push_back("Văn bản số " + std::to_string(i) +
                               std::string(static_cast<std::size_t>(i % 200), 'x'));
            texts.push_back(slab.make(expected.back()));
        }
        expected.push_back(std::string(SharedTextSlab::LARGEST + 1, 'y'));
        texts.push_back(slab.make(expected.back()));
        expected.push_back("");
        texts.push_back(slab.make(""));
        // A block in a slab is the size (4 bytes), the text and its zero, rounded up to 4 bytes.
        const std::size_t step = (4 + texts[0].size() + 1 + 3) / 4 * 4;
        EXPECT_EQ(texts[1].data(), texts[0].data() + step);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(texts[i].view(), expected[i]) << i;
    // Copies keep a text whose slab lost every other one; dropping odd ones first, then the rest.
    const SharedText kept = texts[10];
    for (std::size_t i = 1; i < texts.size(); i += 2) texts[i].clear();
    for (auto& t : texts) t.clear();
    EXPECT_EQ(kept.view(), expected[10]);
}

// Texts of one slab copied and dropped on other threads while its maker goes on filling it.
TEST(SharedTextSlab, TextsMayBeCopiedAndDroppedOnOtherThreads) {
    SharedTextSlab slab;
    for (int round = 0; round < 20; ++round) {
        std::vector<SharedText> batch;
        for (int i = 0; i < 2000; ++i) batch.push_back(slab.make("text " + std::to_string(i)));
        std::thread dropper([moved = std::move(batch)]() mutable {
            std::vector<SharedText> copies = moved;
            moved.clear();
            for (std::size_t i = 0; i < copies.size(); ++i)
                EXPECT_EQ(copies[i].view(), "text " + std::to_string(i));
        });
        for (int i = 0; i < 2000; ++i)
            EXPECT_EQ(slab.make("other " + std::to_string(i)).view(), "other " + std::to_string(i));
        dropper.join();
    }
}

// "No text" and "an empty text" stay apart through copies, moves and comparisons, as the
// data file's null and "" do.
TEST(OptionalText, KeepsAbsentApartFromEmpty) {
    static_assert(sizeof(OptionalText) == sizeof(SharedText));
    const OptionalText absent, empty(""), text("qd.pdf"), from_null(std::optional<std::string>{});
    EXPECT_FALSE(absent.has_value());
    EXPECT_FALSE(from_null.has_value());
    EXPECT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(*text, "qd.pdf");
    EXPECT_EQ(absent, std::nullopt);
    EXPECT_NE(empty, std::nullopt);
    EXPECT_NE(absent, empty);
    EXPECT_EQ(empty, "");
    EXPECT_NE(absent, "");
    EXPECT_EQ(text, std::optional<std::string>("qd.pdf"));
    EXPECT_EQ(absent.value_or("x"), "x");
    EXPECT_THROW((void)absent.value(), std::bad_optional_access);
    EXPECT_EQ(absent.to_optional_string(), std::nullopt);
    EXPECT_EQ(empty.to_optional_string(), std::optional<std::string>(""));

    OptionalText copy = absent;
    EXPECT_FALSE(copy.has_value());
    copy = text;
    EXPECT_EQ(copy, text);
    OptionalText moved = std::move(copy);
    EXPECT_EQ(moved, text);
    EXPECT_FALSE(copy.has_value());  // NOLINT: a moved-from one holds no text
    moved = std::nullopt;
    EXPECT_FALSE(moved.has_value());
    moved = OptionalText(empty);
    EXPECT_EQ(moved, empty);
    moved.reset();
    EXPECT_EQ(moved, absent);
}

TEST(SharedTextMemo, FindsThePooledBlockAndForgetsPastItsLimit) {
    SharedTextMemo memo;
    const SharedText a = memo.get("Hành chính");
    EXPECT_EQ(memo.get("Hành chính").data(), a.data());
    EXPECT_EQ(SharedText::pooled("Hành chính").data(), a.data());
    for (std::size_t i = 0; i < SharedTextMemo::LIMIT + 10; ++i) memo.get("value " + std::to_string(i));
    // Past its limit the memo starts again; the text is still the pool's one.
    EXPECT_EQ(memo.get("Hành chính").data(), a.data());
}

}  // namespace
}  // namespace kavelo::model
