#pragma once

#include <cstddef>

#include "model/records.h"

namespace kavelo::bench {

// How a generated store varies from the plain one, which has five titles that repeat, one
// year and the five types and fields it uses.
struct SampleVariety {
    bool numbered_titles = false;      // every title ends in its document's number
    bool spread_years = false;         // dates over 2000-2024 instead of 2024 alone
    bool default_categories = false;   // the built-in types and fields, not the five used
    bool trash_and_relations = false;  // one document in twenty in the trash, a relation per ten
};

// `n` documents of official-looking records, the same for the same `n` and variety; half
// of them are marked as having an attachment.
model::Data sample_store(std::size_t n, const SampleVariety& variety = {});

}  // namespace kavelo::bench
