#include "model/doc_query.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "model/chunks.h"
#include "model/folding.h"
#include "model/search_text.h"
#include "text/unicode.h"

namespace kavelo::model {
namespace {

bool blank(std::string_view s) {
    // Most values are plain words: a first byte that is neither ASCII white space nor the
    // lead of a multi-byte character settles it without decoding.
    if (s.empty()) return true;
    const auto c = static_cast<unsigned char>(s.front());
    if (c < 0x80 && c > ' ' && c != 0x7F) return false;
    return text::trim(s).empty();
}

// Queries this long or longer are searched with a skip table; shorter ones by their first
// byte (memchr) and a compare.
constexpr std::size_t SKIP_TABLE_MIN = 4;

}  // namespace

const std::string& category_text(const Doc& doc, CategoryField field) {
    switch (field) {
        case CategoryField::TYPE:
            return doc.type;
        case CategoryField::FIELD:
            return doc.field;
        case CategoryField::ISSUER:
            return doc.issuer;
    }
    return doc.type;
}

std::optional<std::string_view> date_year(std::string_view date) {
    if (date.size() < 4) return std::nullopt;
    if (date.size() > 4 && (static_cast<unsigned char>(date[4]) & 0xC0) == 0x80) return std::nullopt;
    return date.substr(0, 4);
}

std::string fold_query(std::string_view typed) { return fold_accents(text::trim(typed)); }

QueryMatcher::QueryMatcher(std::string query) : query_(std::move(query)) {
    const std::size_t m = query_.size();
    std::fill(std::begin(skip_), std::end(skip_), m);
    for (std::size_t i = 0; m > 0 && i + 1 < m; ++i) skip_[static_cast<unsigned char>(query_[i])] = m - 1 - i;
}

bool QueryMatcher::found_in(std::string_view text) const {
    const std::size_t m = query_.size();
    if (m == 0) return true;
    if (text.size() < m) return false;
    if (m < SKIP_TABLE_MIN) return text.find(query_) != std::string_view::npos;
    // Horspool: compare at the window's end, then skip by the last byte of the window.
    const char* hay = text.data();
    const char* needle = query_.data();
    const unsigned char last = static_cast<unsigned char>(needle[m - 1]);
    std::size_t at = 0;
    const std::size_t stop = text.size() - m;
    while (at <= stop) {
        const auto c = static_cast<unsigned char>(hay[at + m - 1]);
        if (c == last && std::memcmp(hay + at, needle, m - 1) == 0) return true;
        at += skip_[c];
    }
    return false;
}

bool QueryMatcher::matches(const Doc& doc) const {
    if (query_.empty()) return true;
    if (!doc.cached_search_text.empty()) return found_in(doc.cached_search_text);
    return found_in(doc_search_text(doc));
}

bool DocFilter::passes_without_query(const Doc& doc) const {
    if (starred_only && !doc.starred) return false;
    if (unclassified && !blank(category_text(doc, *unclassified))) return false;
    if (!issuer.empty() && issuer != doc.issuer) return false;
    if (!type.empty() && type != doc.type) return false;
    if (!field.empty() && field != doc.field) return false;
    if (!year.empty()) {
        if (year.size() != 4) return false;
        const std::optional<std::string_view> doc_year = date_year(doc.date);
        if (!doc_year || *doc_year != year) return false;
    }
    return true;
}

bool DocFilter::passes(const Doc& doc) const {
    return passes_without_query(doc) && QueryMatcher(query).matches(doc);
}

std::optional<std::size_t> DocFilter::next(const std::vector<Doc>& docs, std::size_t from) const {
    const QueryMatcher matcher(query);
    for (std::size_t i = from; i < docs.size(); ++i) {
        if (passes_without_query(docs[i]) && matcher.matches(docs[i])) return i;
    }
    return std::nullopt;
}

bool DocFilter::narrows(const DocFilter& previous) const {
    return starred_only == previous.starred_only && unclassified == previous.unclassified &&
           issuer == previous.issuer && type == previous.type && field == previous.field &&
           year == previous.year && query.find(previous.query) != std::string::npos;
}

namespace {

// Collects the passing indexes among positions [0, n), where at(k) gives the k-th document's
// index, splitting the work in ordered chunks.
template <class At>
std::vector<std::uint32_t> collect(const std::vector<Doc>& docs, const DocFilter& filter, std::size_t n,
                                   At at) {
    const QueryMatcher matcher(filter.query);
    const std::size_t chunks = chunk_count(n, PARALLEL_SCAN_MIN_DOCS);
    std::vector<std::vector<std::uint32_t>> parts(chunks);
    run_in_chunks(n, chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        std::vector<std::uint32_t>& out = parts[chunk];
        for (std::size_t k = begin; k < end; ++k) {
            const std::uint32_t i = at(k);
            const Doc& doc = docs[i];
            if (filter.passes_without_query(doc) && matcher.matches(doc)) out.push_back(i);
        }
    });
    if (chunks == 1) return std::move(parts[0]);
    std::size_t total = 0;
    for (const auto& part : parts) total += part.size();
    std::vector<std::uint32_t> hits;
    hits.reserve(total);
    for (const auto& part : parts) hits.insert(hits.end(), part.begin(), part.end());
    return hits;
}

}  // namespace

std::vector<std::uint32_t> filter_docs(const std::vector<Doc>& docs, const DocFilter& filter) {
    return collect(docs, filter, docs.size(), [](std::size_t k) { return static_cast<std::uint32_t>(k); });
}

std::vector<std::uint32_t> filter_docs_among(const std::vector<Doc>& docs, const DocFilter& filter,
                                             const std::vector<std::uint32_t>& candidates) {
    // Most of the store (the first letter after an empty query): a plain walk, same result.
    if (candidates.size() > docs.size() / 2) return filter_docs(docs, filter);
    return collect(docs, filter, candidates.size(), [&](std::size_t k) { return candidates[k]; });
}

DocsSummary summarize_docs(const std::vector<Doc>& docs) {
    struct Part {
        std::size_t starred = 0;
        std::unordered_set<std::string_view> fields;
        std::unordered_set<std::string_view> years;
    };
    const std::size_t chunks = chunk_count(docs.size(), PARALLEL_SCAN_MIN_DOCS);
    std::vector<Part> parts(chunks);
    run_in_chunks(docs.size(), chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        Part& part = parts[chunk];
        for (std::size_t i = begin; i < end; ++i) {
            const Doc& doc = docs[i];
            if (doc.starred) ++part.starred;
            if (!doc.field.empty()) part.fields.insert(doc.field);
            if (std::optional<std::string_view> year = date_year(doc.date)) part.years.insert(*year);
        }
    });
    DocsSummary summary;
    std::unordered_set<std::string_view> fields = std::move(parts[0].fields);
    std::unordered_set<std::string_view> years = std::move(parts[0].years);
    for (std::size_t c = 0; c < chunks; ++c) {
        summary.starred += parts[c].starred;
        if (c == 0) continue;
        fields.insert(parts[c].fields.begin(), parts[c].fields.end());
        years.insert(parts[c].years.begin(), parts[c].years.end());
    }
    summary.distinct_fields = fields.size();
    summary.years.assign(years.begin(), years.end());
    std::sort(summary.years.begin(), summary.years.end(), std::greater<>());
    return summary;
}

std::vector<std::pair<std::string_view, int>> count_categories(const std::vector<Doc>& docs,
                                                               CategoryField field,
                                                               std::string_view blank_name) {
    using Counts = std::unordered_map<std::string_view, int>;
    const std::size_t chunks = chunk_count(docs.size(), PARALLEL_SCAN_MIN_DOCS);
    std::vector<Counts> parts(chunks);
    run_in_chunks(docs.size(), chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        Counts& counts = parts[chunk];
        for (std::size_t i = begin; i < end; ++i) {
            const std::string& value = category_text(docs[i], field);
            ++counts[blank(value) ? blank_name : std::string_view(value)];
        }
    });
    Counts counts = std::move(parts[0]);
    for (std::size_t c = 1; c < chunks; ++c)
        for (const auto& [name, count] : parts[c]) counts[name] += count;
    return {counts.begin(), counts.end()};
}

Doc* find_doc(std::vector<Doc>& list, std::string_view id) {
    for (Doc& doc : list)
        if (doc.id == id) return &doc;
    return nullptr;
}

const Doc* find_doc(const std::vector<Doc>& list, std::string_view id) {
    for (const Doc& doc : list)
        if (doc.id == id) return &doc;
    return nullptr;
}

std::optional<std::size_t> find_doc_index(const std::vector<Doc>& list, std::string_view id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

}  // namespace kavelo::model
