#include "model/search_text.h"

#include <cstdint>
#include <cstring>

#include "model/chunks.h"
#include "model/folding.h"

namespace kavelo::model {
namespace {

// The joined text of the parts, in `joined`.
void join_parts(const Doc& doc, std::string& joined) {
    joined.clear();
    for (const SharedText* part :
         {&doc.title, &doc.code, &doc.issuer, &doc.signer, &doc.position, &doc.note}) {
        if (part->empty()) continue;
        if (!joined.empty()) joined += ' ';
        joined += part->view();
    }
}

// Lists at least this long build their arena on several threads.
constexpr std::size_t PARALLEL_ARENA_MIN_DOCS = 50'000;
// From this many texts to build, the texts go into slabs, and from the second figure the
// building is shared by several threads.
constexpr std::size_t SLAB_MIN_TEXTS = 256;
constexpr std::size_t PARALLEL_TEXTS_MIN_DOCS = 20'000;

// The folded text of `doc`, in a buffer the thread keeps: only the text itself is left on the
// heap, with no freed temporaries between the texts of a million documents.
std::string_view folded_text(const Doc& doc) {
    thread_local std::string joined, folded;
    join_parts(doc, joined);
    fold_accents_into(joined, folded);
    return folded;
}

}  // namespace

void rebuild_search_text(Doc& doc) { doc.cached_search_text = SharedText(folded_text(doc)); }

void rebuild_search_text(Doc& doc, SharedTextSlab& slab) {
    doc.cached_search_text = slab.make(folded_text(doc));
}

void fill_missing_search_texts(std::vector<Doc>& docs) {
    std::vector<std::uint32_t> missing;
    for (std::size_t i = 0; i < docs.size(); ++i)
        if (docs[i].cached_search_text.empty()) missing.push_back(static_cast<std::uint32_t>(i));
    if (missing.size() < SLAB_MIN_TEXTS) {
        for (std::uint32_t i : missing) rebuild_search_text(docs[i]);
        return;
    }
    // Each text depends on its document only.
    run_in_chunks(missing.size(), chunk_count(missing.size(), PARALLEL_TEXTS_MIN_DOCS),
                  [&](std::size_t, std::size_t begin, std::size_t end) {
                      SharedTextSlab slab;
                      for (std::size_t k = begin; k < end; ++k) rebuild_search_text(docs[missing[k]], slab);
                  });
}

std::string doc_search_text(const Doc& doc) {
    return doc.cached_search_text.empty() ? std::string(folded_text(doc)) : doc.cached_search_text.str();
}

SearchArena::SearchArena(const std::vector<Doc>& docs) : ends_(docs.size()) {
    const std::size_t n = docs.size();
    const std::size_t chunks = chunk_count(n, PARALLEL_ARENA_MIN_DOCS);
    // A document without a cached text has one built for it; it is kept per chunk so that
    // it is built once.
    std::vector<std::vector<std::string>> built(chunks);
    // First the length of every text (in ends_), then each chunk's start, then the copies.
    std::vector<std::size_t> chunk_bytes(chunks + 1, 0);
    run_in_chunks(n, chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        std::size_t total = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const Doc& doc = docs[i];
            std::size_t length = doc.cached_search_text.size();
            if (length == 0) {
                built[chunk].push_back(std::string(folded_text(doc)));
                length = built[chunk].back().size();
            }
            total += length;
            ends_[i] = length;
        }
        chunk_bytes[chunk + 1] = total;
    });
    for (std::size_t c = 0; c < chunks; ++c) chunk_bytes[c + 1] += chunk_bytes[c];
    bytes_ = std::make_unique_for_overwrite<char[]>(chunk_bytes[chunks] + 1);
    run_in_chunks(n, chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        // run_in_chunks splits [0, n) the same way for the same length and count.
        std::size_t at = chunk_bytes[chunk];
        std::size_t next_built = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const std::string_view cached = docs[i].cached_search_text;
            const std::string_view text =
                cached.empty() ? std::string_view(built[chunk][next_built++]) : cached;
            if (!text.empty()) std::memcpy(bytes_.get() + at, text.data(), text.size());
            at += text.size();
            ends_[i] = at;
        }
    });
}

}  // namespace kavelo::model
