#pragma once

// Splitting a loop over many records across the machine's cores, in ordered chunks, so that
// results gathered per chunk join back in stored order.

#include <cstddef>
#include <functional>

namespace kavelo::model {

// How many chunks a loop over `n` items runs in: 1 below `min_parallel`, otherwise several
// per hardware thread, each of a few thousand items at least.
std::size_t chunk_count(std::size_t n, std::size_t min_parallel);

// Runs body(chunk, begin, end) for each of `chunks` ordered, near-equal parts of [0, n). The
// calling thread and up to one helper thread per core (fewer when no more could be started)
// take the parts in turn; two calls of body never share a chunk number. Returns when every
// part has ended. The helpers are a pool of threads started on first use and kept for the
// rest of the run; calls from several threads at once share it. `body` must not throw.
void run_in_chunks(std::size_t n, std::size_t chunks,
                   const std::function<void(std::size_t chunk, std::size_t begin, std::size_t end)>& body);

}  // namespace kavelo::model
