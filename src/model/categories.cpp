#include "model/categories.h"

#include <algorithm>
#include <cassert>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/chunks.h"
#include "text/unicode.h"

namespace kavelo::model {
namespace {

constexpr std::size_t DISTINCT_PARALLEL_MIN_DOCS = 50'000;

}  // namespace

void ensure_categories(Data& data) {
    if (data.types.empty()) data.types.assign(DEFAULT_DOC_TYPES.begin(), DEFAULT_DOC_TYPES.end());
    if (data.fields.empty()) data.fields.assign(DEFAULT_FIELDS.begin(), DEFAULT_FIELDS.end());
    // The lists only grow at their ends, so a set of what they hold answers "is it listed".
    // It holds copies: appending may move the lists' own texts.
    std::unordered_set<std::string> types(data.types.begin(), data.types.end());
    std::unordered_set<std::string> fields(data.fields.begin(), data.fields.end());
    for (const Doc& doc : data.docs) {
        if (!doc.type.empty() && types.insert(doc.type.str()).second) data.types.push_back(doc.type.str());
        if (!doc.field.empty() && fields.insert(doc.field.str()).second)
            data.fields.push_back(doc.field.str());
    }
}

std::vector<std::string> distinct_issuers(const std::vector<Doc>& docs) {
    // A store holds few distinct issuing bodies: lower-case and sort those, not every
    // document's. Sorting each distinct text once by its lower-cased bytes and dropping repeats
    // gives the documented result as long as no two distinct texts share a lower-cased form;
    // such case variants are put in their documents' order, repeats next to each other dropped.
    const std::size_t chunks = chunk_count(docs.size(), DISTINCT_PARALLEL_MIN_DOCS);
    std::vector<std::unordered_set<std::string_view>> parts(chunks);
    run_in_chunks(docs.size(), chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            if (!docs[i].issuer.empty()) parts[chunk].insert(docs[i].issuer);
    });
    std::unordered_set<std::string_view> all = std::move(parts[0]);
    for (std::size_t c = 1; c < chunks; ++c) all.insert(parts[c].begin(), parts[c].end());
    const std::vector<std::string_view> distinct(all.begin(), all.end());
    std::vector<std::pair<std::string, std::size_t>> keyed;  // lower-cased form, place
    keyed.reserve(distinct.size());
    for (std::size_t i = 0; i < distinct.size(); ++i) keyed.emplace_back(text::to_lower(distinct[i]), i);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Groups of texts sharing a lower-cased form, in sorted order. A group of one text gives
    // that text; a larger one takes its texts in their documents' order, gathered in one walk.
    std::vector<std::pair<std::size_t, std::size_t>> groups;  // [begin, end) of keyed
    std::unordered_map<std::string_view, std::size_t> variant_group;
    for (std::size_t k = 0; k < keyed.size();) {
        std::size_t end = k + 1;
        while (end < keyed.size() && keyed[end].first == keyed[k].first) ++end;
        if (end > k + 1)
            for (std::size_t j = k; j < end; ++j)
                variant_group.emplace(distinct[keyed[j].second], groups.size());
        groups.emplace_back(k, end);
        k = end;
    }
    std::vector<std::vector<std::string_view>> in_doc_order(groups.size());
    if (!variant_group.empty()) {
        for (const Doc& doc : docs) {
            const auto found = variant_group.find(doc.issuer);
            if (found == variant_group.end()) continue;
            std::vector<std::string_view>& seq = in_doc_order[found->second];
            if (seq.empty() || seq.back() != doc.issuer) seq.push_back(doc.issuer);
        }
    }
    std::vector<std::string> out;
    out.reserve(keyed.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].second == groups[g].first + 1) {
            out.emplace_back(distinct[keyed[groups[g].first].second]);
        } else {
            for (std::string_view text : in_doc_order[g]) out.emplace_back(text);
        }
    }
    return out;
}

void insert_doc_front(std::vector<Doc>& list, Doc doc) { list.insert(list.begin(), std::move(doc)); }

Doc remove_doc_at(std::vector<Doc>& list, std::size_t index) {
    assert(index < list.size());
    Doc doc = std::move(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return doc;
}

Doc clone_doc(const Doc& doc) { return doc; }
Data clone_data(const Data& data) { return data; }

}  // namespace kavelo::model
