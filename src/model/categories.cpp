#include "model/categories.h"

#include <algorithm>
#include <cassert>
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
    std::vector<std::pair<std::string, const std::string*>> keyed;
    for (const Doc& doc : docs)
        if (!doc.issuer.empty()) keyed.emplace_back(text::to_lower(doc.issuer), &doc.issuer);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (const auto& [key, issuer] : keyed)
        if (out.empty() || out.back() != *issuer) out.push_back(*issuer);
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
