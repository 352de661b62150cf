#include "model/chunks.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace kavelo::model {

std::size_t chunk_count(std::size_t n, std::size_t min_parallel) {
    if (n < min_parallel || min_parallel == 0) return 1;
    const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
    const std::size_t by_size = std::max<std::size_t>(1, n / std::max<std::size_t>(1, min_parallel / 4));
    return std::min(cores, by_size);
}

void run_in_chunks(std::size_t n, std::size_t chunks,
                   const std::function<void(std::size_t, std::size_t, std::size_t)>& body) {
    chunks = std::max<std::size_t>(1, std::min(chunks, std::max<std::size_t>(n, 1)));
    auto bounds = [&](std::size_t c) { return n / chunks * c + std::min(c, n % chunks); };
    std::vector<std::thread> threads;
    threads.reserve(chunks - 1);
    std::size_t inline_from = chunks;  // chunks that could not get a thread run here
    for (std::size_t c = 1; c < chunks; ++c) {
        try {
            threads.emplace_back(body, c, bounds(c), bounds(c + 1));
        } catch (const std::system_error&) {
            inline_from = c;
            break;
        }
    }
    body(0, bounds(0), bounds(1));
    for (std::size_t c = inline_from; c < chunks; ++c) body(c, bounds(c), bounds(c + 1));
    for (std::thread& t : threads) t.join();
}

}  // namespace kavelo::model
