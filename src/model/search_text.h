#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"

namespace kavelo::model {

// Rebuilds doc.cached_search_text: the non-empty texts among title, code, issuer, signer,
// position and note, joined by single blanks, then folded.
void rebuild_search_text(Doc& doc);
// The same for one of many documents: the text goes into `slab`.
void rebuild_search_text(Doc& doc, SharedTextSlab& slab);

// Builds the texts of the documents that have none: in slabs, and on several threads for
// many documents. A document whose parts are all empty keeps none, and costs nothing to try.
void fill_missing_search_texts(std::vector<Doc>& docs);

// The cached text when set, otherwise a freshly built one (the doc is not changed).
std::string doc_search_text(const Doc& doc);

// The search texts of a list of documents, back to back in one buffer in the list's order,
// for scans over the whole list: one pass over contiguous bytes instead of a jump to another
// allocation for every document. A copy: it stays as built when the list changes.
class SearchArena {
public:
    SearchArena() = default;
    // Built on several threads for a large list.
    explicit SearchArena(const std::vector<Doc>& docs);

    std::size_t size() const { return ends_.size(); }
    std::size_t begin_of(std::size_t i) const { return i == 0 ? 0 : ends_[i - 1]; }
    std::size_t end_of(std::size_t i) const { return ends_[i]; }
    std::string_view text(std::size_t i) const {
        return std::string_view(bytes_.get() + begin_of(i), end_of(i) - begin_of(i));
    }
    // The texts of documents [begin, end) as one run of bytes.
    std::string_view span(std::size_t begin, std::size_t end) const {
        return std::string_view(bytes_.get() + begin_of(begin), begin_of(end) - begin_of(begin));
    }

private:
    // Not cleared before the copies: the threads that copy also touch the pages first.
    std::unique_ptr<char[]> bytes_;
    std::vector<std::size_t> ends_;  // where each document's text ends in bytes_
};

}  // namespace kavelo::model
