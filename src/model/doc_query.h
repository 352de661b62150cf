#pragma once

// Which documents a list shows: the list filter (starred, unclassified, issuing body, type,
// field, year and the folded query), the look-up of a document by id, and the scan that
// collects the passing documents of a store. No I/O; the scan may use several threads and
// reads the documents only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/records.h"
#include "model/search_text.h"

namespace kavelo::model {

// The category text of a document that a classification tab counts.
enum class CategoryField : std::uint8_t { TYPE, FIELD, ISSUER };

// The document's type, field or issuer.
const SharedText& category_text(const Doc& doc, CategoryField field);

// The year of a stored date: its first four bytes when the date has at least four and they
// end on a character boundary; none otherwise.
std::optional<std::string_view> date_year(std::string_view date);

// The query as the list searches it: `typed` trimmed of Unicode white space, then folded.
std::string fold_query(std::string_view typed);

// A plain substring search for one folded query, set up once and used on many texts.
class QueryMatcher {
public:
    explicit QueryMatcher(std::string query);
    const std::string& query() const { return query_; }
    // True when `text` contains the query; an empty query is in every text.
    bool found_in(std::string_view text) const;
    // Where the query first occurs in `text`, or npos; 0 for an empty query.
    std::size_t find_in(std::string_view text) const;
    // The same for the document's search text (the cached one, or one built on the fly).
    bool matches(const Doc& doc) const;

private:
    std::string query_;
    std::size_t skip_[256];
};

// The tests a document of a list must pass. An empty filter text means "no filter"; the
// controller turns the window's "all" choices into empty texts.
struct DocFilter {
    bool starred_only = false;
    std::optional<CategoryField> unclassified;  // that text must be blank after trimming
    std::string issuer;                         // byte-exact
    std::string type;                           // byte-exact
    std::string field;                          // byte-exact
    std::string year;                           // four bytes; any other length passes nothing
    std::string query;                          // folded and trimmed; empty passes

    // Every test but the query.
    bool passes_without_query(const Doc& doc) const;
    bool passes(const Doc& doc) const;
    // False when only the query is tested (every other test passes any document).
    bool tests_records() const;
    // The index of the first document at `from` or after it that passes, or none.
    std::optional<std::size_t> next(const std::vector<Doc>& docs, std::size_t from) const;
    // True when every document passing this filter also passes `previous`: the same tests,
    // and a query that contains the previous one.
    bool narrows(const DocFilter& previous) const;
    bool operator==(const DocFilter&) const = default;
};

// Stores at least this large are scanned on several threads.
inline constexpr std::size_t PARALLEL_SCAN_MIN_DOCS = 50'000;

// The indexes, in stored order, of the documents passing `filter`. With an `arena` built from
// these documents (as many texts as documents), the query is searched in it; otherwise in
// each document's own text.
std::vector<std::uint32_t> filter_docs(const std::vector<Doc>& docs, const DocFilter& filter,
                                       const SearchArena* arena = nullptr);
// The same, looking only at `candidates` (ascending indexes of `docs`), for a filter that
// narrows the one that chose them.
std::vector<std::uint32_t> filter_docs_among(const std::vector<Doc>& docs, const DocFilter& filter,
                                             const std::vector<std::uint32_t>& candidates,
                                             const SearchArena* arena = nullptr);

// What the window's counts and choice lists take from the active documents, gathered in one
// pass (split across cores for large stores).
struct DocsSummary {
    std::size_t starred = 0;
    std::size_t distinct_fields = 0;  // non-empty `field` texts, compared exactly
    std::vector<std::string> years;   // date_year of every date, distinct, newest first (bytewise)
};
DocsSummary summarize_docs(const std::vector<Doc>& docs);

// The number of documents under each entry of a classification tab: the category text as
// stored, or `blank_name` for a text that is blank after trimming. Entries in no order; the
// views point into `docs` (or at `blank_name`).
std::vector<std::pair<std::string_view, int>> count_categories(const std::vector<Doc>& docs,
                                                               CategoryField field,
                                                               std::string_view blank_name);

// The document of `list` whose id is `id`, or null.
Doc* find_doc(std::vector<Doc>& list, std::string_view id);
const Doc* find_doc(const std::vector<Doc>& list, std::string_view id);
std::optional<std::size_t> find_doc_index(const std::vector<Doc>& list, std::string_view id);

}  // namespace kavelo::model
