#pragma once

// Splitting a loop over many records across the machine's cores, in ordered chunks, so that
// results gathered per chunk join back in stored order.

#include <cstddef>
#include <functional>

namespace kavelo::model {

// How many chunks a loop over `n` items runs in: 1 below `min_parallel`, otherwise one per
// hardware thread (at most 16) as long as each chunk keeps min_parallel / 4 items or more.
std::size_t chunk_count(std::size_t n, std::size_t min_parallel);

// Runs body(chunk, begin, end) for each of `chunks` ordered, near-equal parts of [0, n): the
// first on the calling thread, the others on threads of their own (or on the calling thread
// when no thread can be started). Returns when every part has ended. `body` must not throw.
void run_in_chunks(std::size_t n, std::size_t chunks,
                   const std::function<void(std::size_t chunk, std::size_t begin, std::size_t end)>& body);

}  // namespace kavelo::model
