#include "model/chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace kavelo::model {
namespace {

// Every item of [0, n) visited once, in parts whose numbers name their place.
void expect_each_item_once(std::size_t n, std::size_t chunks) {
    std::vector<std::atomic<int>> seen(n);
    std::vector<std::atomic<int>> parts(chunks);
    run_in_chunks(n, chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        ++parts[chunk];
        for (std::size_t i = begin; i < end; ++i) ++seen[i];
    });
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(seen[i].load(), 1) << "item " << i;
    for (std::size_t c = 0; c < std::min(chunks, n); ++c) ASSERT_EQ(parts[c].load(), 1) << "chunk " << c;
}

TEST(RunInChunks, VisitsEachItemOnceWhateverTheSplit) {
    struct Row {
        std::size_t n;
        std::size_t chunks;
    };
    const Row rows[] = {{0, 1}, {1, 1}, {5, 3}, {1000, 7}, {100'000, 128}, {3, 16}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.n) + " in " + std::to_string(row.chunks));
        expect_each_item_once(row.n, row.chunks);
    }
}

// The helper threads are shared: loops started from several threads at once, and loops
// started inside a part of another loop, all end with every item visited once.
TEST(RunInChunks, LoopsFromSeveralThreadsAndInsideAPartAllEnd) {
    std::vector<std::thread> callers;
    std::atomic<int> failures{0};
    for (int t = 0; t < 6; ++t) {
        callers.emplace_back([&failures, t] {
            for (int round = 0; round < 20; ++round) {
                const std::size_t n = 5000 + static_cast<std::size_t>(t * 997 + round * 13);
                std::vector<std::atomic<int>> seen(n);
                run_in_chunks(n, 32, [&](std::size_t, std::size_t begin, std::size_t end) {
                    // A loop inside the part, over the same items' halves.
                    run_in_chunks(end - begin, 4, [&](std::size_t, std::size_t b, std::size_t e) {
                        for (std::size_t i = begin + b; i < begin + e; ++i) ++seen[i];
                    });
                });
                for (std::size_t i = 0; i < n; ++i)
                    if (seen[i].load() != 1) ++failures;
            }
        });
    }
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace kavelo::model
