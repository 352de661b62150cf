/*
 * Decides which documents a list shows and gathers counts over a store. A query folded by
 * fold_query goes into a QueryMatcher, which DocFilter combines with tests on the record's own
 * fields. filter_docs scans a whole store and filter_docs_among an earlier result; both hand
 * chunks to collect, where each chunk fills its own vector and the vectors are joined in chunk
 * order, so no lock is needed and the order is kept. The summaries split the work the same way,
 * using sets and maps of views into the documents, which must stay unchanged meanwhile.
 */
#include "model/doc_query.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

}  // namespace

const SharedText& category_text(const Doc& doc, CategoryField field) {
    switch (field) {
        case CategoryField::TYPE:
            return doc.type;
        case CategoryField::FIELD:
            return doc.field;
        case CategoryField::ISSUER:
            return doc.issuer;
    }
    // Reached only by a value outside the enumerators, which is then treated as TYPE.
    return doc.type;
}

std::optional<std::string_view> date_year(std::string_view date) {
    if (date.size() < 4) return std::nullopt;
    // A fifth byte of the form 10xxxxxx means the cut would split a character. In "2024-05-01"
    // that byte is '-', so the result is "2024", a view into the caller's text. Digits are not
    // checked.
    if (date.size() > 4 && (static_cast<unsigned char>(date[4]) & 0xC0) == 0x80) return std::nullopt;
    return date.substr(0, 4);
}

// Queries get the same folding as the documents' search texts, so the two can be compared byte by
// byte: "  Đất " becomes "dat".
std::string fold_query(std::string_view typed) { return fold_accents(text::trim(typed)); }

QueryMatcher::QueryMatcher(std::string query) : query_(std::move(query)) {
    const std::size_t m = query_.size();
    std::fill(std::begin(skip_), std::end(skip_), m);
    // Holds how far the window may move when it ends in a given byte. Later positions overwrite
    // earlier ones, so the rightmost occurrence gives the shift. The final byte is left out, which
    // keeps every shift at least 1. For "2024", '2' gets 3 and then 1, '0' gets 2, and all other
    // bytes, '4' included, keep 4.
    for (std::size_t i = 0; m > 0 && i + 1 < m; ++i) skip_[static_cast<unsigned char>(query_[i])] = m - 1 - i;
}

bool QueryMatcher::found_in(std::string_view text) const { return find_in(text) != std::string_view::npos; }

std::size_t QueryMatcher::find_in(std::string_view text) const {
    const std::size_t m = query_.size();
    if (m == 0) return 0;
    if (text.size() < m) return std::string_view::npos;
    const char* hay = text.data();
    const char* needle = query_.data();
    if (m == 1) {
        const void* at = std::memchr(hay, needle[0], text.size());
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - hay) : std::string_view::npos;
    }
    // Cannot wrap around, since texts shorter than the query have already returned.
    const std::size_t stop = text.size() - m;  // the last start
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sixteen starts at a time: those whose first and last bytes both match, then a compare of
    // the bytes between.
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[m - 1]);
    // All sixteen starts must be valid ones. The last is then at most `stop`, so the load for the
    // tail ends at or before the text's last byte.
    for (; at + 16 <= stop + 1; at += 16) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + at));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + at + m - 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(head, first), _mm_cmpeq_epi8(tail, last))));
        while (mask != 0) {
            // The lowest set bit is the earliest start, so the first full match found is also the
            // first occurrence in the text.
            const auto bit = static_cast<std::size_t>(std::countr_zero(mask));
            const char* start = hay + at + bit;
            // The second byte settles most false starts without a call.
            if (m == 2 || (start[1] == needle[1] && std::memcmp(start + 2, needle + 2, m - 2) == 0))
                return at + bit;
            mask &= mask - 1;
        }
    }
#endif
    // Horspool for what is left: compare at the window's end, then skip by its last byte.
    const unsigned char last_byte = static_cast<unsigned char>(needle[m - 1]);
    // Continues at the first start the block loop has not ruled out. With the query "2024", a
    // window "1202" ends in '2' and moves by 1, while "abcx" moves by 4.
    while (at <= stop) {
        const auto c = static_cast<unsigned char>(hay[at + m - 1]);
        if (c == last_byte && std::memcmp(hay + at, needle, m - 1) == 0) return at;
        at += skip_[c];
    }
    return std::string_view::npos;
}

bool QueryMatcher::matches(const Doc& doc) const {
    if (query_.empty()) return true;
    // An empty cached text counts as not built yet, so the text is then made for this call without
    // being stored in the document.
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
        // A date with no usable year fails any year filter.
        if (!doc_year || *doc_year != year) return false;
    }
    return true;
}

bool DocFilter::tests_records() const {
    return starred_only || unclassified || !issuer.empty() || !type.empty() || !field.empty() ||
           !year.empty();
}

// Sets up a matcher, with its skip table, on each call. Loops over many documents should build one
// matcher and reuse it, as next() does.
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

// Any text containing "hop" also contains "ho", so lengthening a query can only remove hits. The
// other tests must be equal, not merely stricter. An empty previous query is contained in every
// query.
bool DocFilter::narrows(const DocFilter& previous) const {
    return starred_only == previous.starred_only && unclassified == previous.unclassified &&
           issuer == previous.issuer && type == previous.type && field == previous.field &&
           year == previous.year && query.find(previous.query) != std::string::npos;
}

namespace {

// Collects the passing indexes among positions [0, n), where at(k) gives the k-th document's
// index, splitting the work in ordered chunks. `scan(out, begin, end)` fills one chunk.
template <class Scan>
std::vector<std::uint32_t> collect(std::size_t n, Scan scan) {
    const std::size_t chunks = chunk_count(n, PARALLEL_SCAN_MIN_DOCS);
    std::vector<std::vector<std::uint32_t>> parts(chunks);
    run_in_chunks(n, chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        scan(parts[chunk], begin, end);
    });
    // A single chunk already holds the complete result, so it is moved out without a copy.
    if (chunks == 1) return std::move(parts[0]);
    std::size_t total = 0;
    for (const auto& part : parts) total += part.size();
    std::vector<std::uint32_t> hits;
    hits.reserve(total);
    // Chunks cover ascending ranges, so joining them in chunk order gives the same sequence as a
    // single-threaded scan.
    for (const auto& part : parts) hits.insert(hits.end(), part.begin(), part.end());
    return hits;
}

// Compares sizes only. The caller must see to it that the arena was built from these documents, in
// this order and with their current texts.
bool usable(const SearchArena* arena, const std::vector<Doc>& docs) {
    return arena != nullptr && arena->size() == docs.size();
}

}  // namespace

std::vector<std::uint32_t> filter_docs(const std::vector<Doc>& docs, const DocFilter& filter,
                                       const SearchArena* arena) {
    const QueryMatcher matcher(filter.query);
    const bool records = filter.tests_records();
    // With nothing to test, every index passes and no text is read.
    if (!records && filter.query.empty()) {
        std::vector<std::uint32_t> all(docs.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint32_t>(i);
        return all;
    }
    // An empty query matches at once, so the arena would bring nothing when only record tests
    // remain.
    if (!usable(arena, docs) || filter.query.empty()) {
        return collect(docs.size(), [&](std::vector<std::uint32_t>& out, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const Doc& doc = docs[i];
                if (filter.passes_without_query(doc) && matcher.matches(doc))
                    out.push_back(static_cast<std::uint32_t>(i));
            }
        });
    }
    // One search over the chunk's run of texts; a hit names its document, and the search goes
    // on from the next document's text. A hit that runs over the end of a text is in none:
    // every later start in that text would run over it too.
    const std::size_t m = filter.query.size();
    // Take the texts "xa" and "bab", joined as "xabab", and the query "ab". The first hit, at 1,
    // would end at 3, past the first text's end at 2, so it is dropped. The search resumes at 2,
    // finds the hit at 3, and records the second document.
    return collect(docs.size(), [&](std::vector<std::uint32_t>& out, std::size_t begin, std::size_t end) {
        const std::string_view run = arena->span(begin, end);
        const std::size_t base = arena->begin_of(begin);
        std::size_t i = begin;
        std::size_t from = 0;
        while (i < end) {
            const std::size_t found = matcher.find_in(run.substr(from));
            if (found == std::string_view::npos) break;
            // Turns a position in the shortened run into an arena offset. The hit lies inside this
            // chunk's run, so the walk to its text stops before `end`; empty texts on the way end
            // at or before the hit and are passed over.
            const std::size_t at = base + from + found;
            while (arena->end_of(i) <= at) ++i;  // the text the hit starts in
            if (at + m <= arena->end_of(i) && (!records || filter.passes_without_query(docs[i])))
                out.push_back(static_cast<std::uint32_t>(i));
            // Resuming at the end of this text, not just after the hit, lists a document once
            // however often it contains the query.
            from = arena->end_of(i) - base;
            ++i;
        }
    });
}

// `candidates` must hold every document that passes `filter`, as it does when the filter narrows
// the one that chose them. Otherwise the full scan used for long lists could return more than the
// walk over the candidates.
std::vector<std::uint32_t> filter_docs_among(const std::vector<Doc>& docs, const DocFilter& filter,
                                             const std::vector<std::uint32_t>& candidates,
                                             const SearchArena* arena) {
    // Most of the store (the first letter after an empty query): a plain walk, same result.
    if (candidates.size() > docs.size() / 2) return filter_docs(docs, filter, arena);
    const QueryMatcher matcher(filter.query);
    const bool records = filter.tests_records();
    const bool in_arena = usable(arena, docs);
    return collect(
        candidates.size(), [&](std::vector<std::uint32_t>& out, std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                const std::uint32_t i = candidates[k];
                // Candidates may lie far apart, so each text is searched on its own instead of as
                // one joined run.
                const bool found = in_arena ? matcher.found_in(arena->text(i)) : matcher.matches(docs[i]);
                if (found && (!records || filter.passes_without_query(docs[i]))) out.push_back(i);
            }
        });
}

DocsSummary summarize_docs(const std::vector<Doc>& docs) {
    // One chunk's findings. The sets hold views, so repeated texts are not copied while they are
    // gathered.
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
    // Part 0 is read unconditionally, so there must be at least one chunk even for an empty store.
    // Its sets become the merge targets, which is why the loop below adds only its starred count.
    std::unordered_set<std::string_view> fields = std::move(parts[0].fields);
    std::unordered_set<std::string_view> years = std::move(parts[0].years);
    for (std::size_t c = 0; c < chunks; ++c) {
        summary.starred += parts[c].starred;
        if (c == 0) continue;
        fields.insert(parts[c].fields.begin(), parts[c].fields.end());
        years.insert(parts[c].years.begin(), parts[c].years.end());
    }
    summary.distinct_fields = fields.size();
    // Copies the views into strings, so the summary does not depend on the documents afterwards.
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
            const SharedText& value = category_text(docs[i], field);
            // Empty and white-space texts share the `blank_name` entry, as does a stored text
            // equal to that name. Other texts are not trimmed, so "A" and " A" are counted apart.
            ++counts[blank(value) ? blank_name : std::string_view(value)];
        }
    });
    Counts counts = std::move(parts[0]);
    for (std::size_t c = 1; c < chunks; ++c)
        for (const auto& [name, count] : parts[c]) counts[name] += count;
    return {counts.begin(), counts.end()};
}

// Walks the list and returns the first match if an id is repeated. The pointer is valid only until
// the vector reallocates or its elements move.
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

// Unlike a pointer, the index stays usable when the vector reallocates, but not once earlier
// elements are inserted or removed.
std::optional<std::size_t> find_doc_index(const std::vector<Doc>& list, std::string_view id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

}  // namespace kavelo::model
