#include "model/chunks.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace kavelo::model {
namespace {

// Parts of fewer items than this are not worth handing to another thread.
constexpr std::size_t MIN_PART_ITEMS = 2048;

std::size_t cores() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16); }

}  // namespace

std::size_t chunk_count(std::size_t n, std::size_t min_parallel) {
    if (n < min_parallel || min_parallel == 0) return 1;
    // Several parts per core: a thread that the system holds back delays only a small part.
    return std::clamp<std::size_t>(n / MIN_PART_ITEMS, 1, cores() * 8);
}

void run_in_chunks(std::size_t n, std::size_t chunks,
                   const std::function<void(std::size_t, std::size_t, std::size_t)>& body) {
    chunks = std::max<std::size_t>(1, std::min(chunks, std::max<std::size_t>(n, 1)));
    auto bounds = [&](std::size_t c) { return n / chunks * c + std::min(c, n % chunks); };
    if (chunks == 1) {
        body(0, 0, n);
        return;
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t c = next.fetch_add(1); c < chunks; c = next.fetch_add(1))
            body(c, bounds(c), bounds(c + 1));
    };
    std::vector<std::thread> threads;
    const std::size_t helpers = std::min(chunks, cores()) - 1;
    threads.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the threads started so far and this one share the parts
        }
    }
    work();
    for (std::thread& t : threads) t.join();
}

}  // namespace kavelo::model
