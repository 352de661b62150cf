#include "model/categories.h"

#include <algorithm>
#include <cassert>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "text/unicode.h"

namespace kavelo::model {
namespace {

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void ensure_categories(Data& data) {
    if (data.types.empty()) data.types.assign(DEFAULT_DOC_TYPES.begin(), DEFAULT_DOC_TYPES.end());
    if (data.fields.empty()) data.fields.assign(DEFAULT_FIELDS.begin(), DEFAULT_FIELDS.end());
    for (const Doc& doc : data.docs) {
        if (!doc.type.empty() && !contains(data.types, doc.type)) data.types.push_back(doc.type);
        if (!doc.field.empty() && !contains(data.fields, doc.field)) data.fields.push_back(doc.field);
    }
}

std::vector<std::string> distinct_issuers(const std::vector<Doc>& docs) {
    // A store holds few distinct issuing bodies: lower-case and sort those, not every
    // document's. Sorting each distinct text once by its lower-cased bytes and dropping repeats
    // gives the documented result as long as no two distinct texts share a lower-cased form;
    // such case variants are put in their documents' order, repeats next to each other dropped.
    std::unordered_map<std::string_view, std::size_t> first_seen;  // text -> its place among the distinct
    std::vector<std::string_view> distinct;
    for (const Doc& doc : docs) {
        if (doc.issuer.empty()) continue;
        if (first_seen.try_emplace(doc.issuer, distinct.size()).second) distinct.push_back(doc.issuer);
    }
    std::vector<std::pair<std::string, std::size_t>> keyed;  // lower-cased form, place
    keyed.reserve(distinct.size());
    for (std::size_t i = 0; i < distinct.size(); ++i) keyed.emplace_back(text::to_lower(distinct[i]), i);
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> out;
    out.reserve(keyed.size());
    for (std::size_t k = 0; k < keyed.size();) {
        std::size_t end = k + 1;
        while (end < keyed.size() && keyed[end].first == keyed[k].first) ++end;
        if (end == k + 1) {
            out.emplace_back(distinct[keyed[k].second]);
        } else {
            // Several texts with one lower-cased form: they keep their documents' order.
            std::unordered_set<std::string_view> variants;
            for (std::size_t j = k; j < end; ++j) variants.insert(distinct[keyed[j].second]);
            const std::size_t before = out.size();
            for (const Doc& doc : docs) {
                if (!variants.count(doc.issuer)) continue;
                if (out.size() == before || out.back() != doc.issuer) out.push_back(doc.issuer);
            }
        }
        k = end;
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
