// Speed of the core list operations without Qt, over generated stores, one line per case:
// accent folding through the table against the Unicode path, distinct_issuers against
// sorting every document's issuer, and the list scan with a thread started per core for each
// scan over the documents' own texts against the pool over the search arena (nine pairs).
//
//   doc_query_bench [documents]      (default: 1000000)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/sample_store.h"
#include "model/categories.h"
#include "model/chunks.h"
#include "model/doc_query.h"
#include "model/folding.h"
#include "model/search_text.h"
#include "text/unicode.h"

namespace {

using namespace kavelo;
using Clock = std::chrono::steady_clock;

const char* const ISSUERS[] = {"UBND tỉnh Lâm Đồng", "Bộ Tư pháp", "Sở Nội vụ", "Tòa án nhân dân huyện",
                               "Công an tỉnh"};
const char* const TYPES[] = {"Quyết định", "Công văn", "Kế hoạch", "Báo cáo", "Thông báo", "Nghị quyết"};
const char* const WORDS[] = {"về việc", "phê duyệt", "kế hoạch", "triển khai",  "công tác",
                             "năm",     "quản lý",   "đất đai",  "khen thưởng", "tổ chức",
                             "cán bộ",  "đầu tư",    "xây dựng", "phòng chống"};

model::Doc generated(std::size_t i) {
    model::Doc d;
    d.id = "doc_" + std::to_string(i);
    d.code = std::to_string(i % 997) + "/QĐ-UBND";
    d.title = std::string(TYPES[i % 6]) + " " + WORDS[i % 14] + " " + WORDS[(i / 14) % 14] + " " +
              WORDS[(i / 7) % 14];
    d.issuer = std::string(ISSUERS[i % 5]) + (i % 3 == 0 ? "" : " " + std::to_string(i % 40));
    d.type = TYPES[i % 6];
    d.signer = "Nguyễn Văn " + std::to_string(i % 50);
    d.position = "Chủ tịch";
    d.date = std::to_string(2000 + i % 25) + "-01-15";
    return d;
}

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one.empty() ? "?" : one;
}

// The scan as it ran before the pool and the arena: threads started for this scan, each
// reading the documents' own texts.
std::vector<std::uint32_t> threads_per_scan(const std::vector<model::Doc>& docs,
                                            const model::DocFilter& filter) {
    const model::QueryMatcher matcher(filter.query);
    const std::size_t chunks = model::chunk_count(docs.size(), model::PARALLEL_SCAN_MIN_DOCS);
    std::vector<std::vector<std::uint32_t>> parts(chunks);
    std::atomic<std::size_t> next{0};
    auto bounds = [&](std::size_t c) { return docs.size() / chunks * c + std::min(c, docs.size() % chunks); };
    auto work = [&] {
        for (std::size_t c = next.fetch_add(1); c < chunks; c = next.fetch_add(1))
            for (std::size_t i = bounds(c); i < bounds(c + 1); ++i)
                if (filter.passes_without_query(docs[i]) && matcher.matches(docs[i]))
                    parts[c].push_back(static_cast<std::uint32_t>(i));
    };
    std::vector<std::thread> threads;
    const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
    for (std::size_t t = 0; t + 1 < std::min(chunks, cores); ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    std::vector<std::uint32_t> hits;
    for (const auto& part : parts) hits.insert(hits.end(), part.begin(), part.end());
    return hits;
}

double ms_of(const std::function<void()>& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median_ms(int rounds, const std::function<void()>& f) {
    std::vector<double> v;
    for (int i = 0; i < rounds; ++i) v.push_back(ms_of(f));
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The search text as the Unicode path builds it (the same joining as rebuild_search_text).
std::string unicode_search_text(const model::Doc& doc) {
    std::string joined;
    for (const model::SharedText* part :
         {&doc.title, &doc.code, &doc.issuer, &doc.signer, &doc.position, &doc.note}) {
        if (part->empty()) continue;
        if (!joined.empty()) joined += ' ';
        joined += *part;
    }
    return model::fold_accents_unicode(joined);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1'000'000;
    std::vector<model::Doc> docs;
    docs.reserve(n);
    for (std::size_t i = 0; i < n; ++i) docs.push_back(generated(i));

    const std::size_t fold_n = std::min<std::size_t>(n, 100'000);
    std::size_t sink = 0;
    const double table = median_ms(3, [&] {
        for (std::size_t i = 0; i < fold_n; ++i) model::rebuild_search_text(docs[i]);
    });
    const double unicode = median_ms(3, [&] {
        for (std::size_t i = 0; i < fold_n; ++i) sink += unicode_search_text(docs[i]).size();
    });
    std::printf("search texts      %8zu docs  table %8.2f ms  unicode path %8.2f ms  ratio %.2f\n", fold_n,
                table, unicode, table / unicode);
    for (model::Doc& d : docs) model::rebuild_search_text(d);

    const double distinct = median_ms(3, [&] { sink += model::distinct_issuers(docs).size(); });
    const double every = median_ms(3, [&] {
        std::vector<std::pair<std::string, const model::SharedText*>> keyed;
        for (const model::Doc& d : docs)
            if (!d.issuer.empty()) keyed.emplace_back(text::to_lower(d.issuer), &d.issuer);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        sink += keyed.size();
    });
    std::printf("distinct_issuers  %8zu docs  %8.2f ms  sorting every issuer %8.2f ms  ratio %.2f\n", n,
                distinct, every, distinct / every);

    // The list scan as it was (a thread started per core for each scan, each document's own
    // text) against the pool over the arena, in pairs taken in turn, on the shared sample
    // store (real-length titles, numbered).
    std::vector<model::Doc> sample =
        bench::sample_store(n, {.numbered_titles = true, .spread_years = true}).docs;
    for (model::Doc& d : sample) model::rebuild_search_text(d);
    const double arena_ms = ms_of([&] {
        model::SearchArena built(sample);
        sink += built.size();
    });
    const model::SearchArena arena(sample);
    std::printf("search arena      %8zu docs  built in %7.2f ms  load %s\n", n, arena_ms,
                load_average().c_str());
    for (const char* query : {"q", "quyet", "quyet dinh ve viec", "ke hoach phat trien kinh te"}) {
        model::DocFilter filter;
        filter.query = query;
        std::vector<double> a;
        std::vector<double> b;
        for (int pair = 0; pair < 9; ++pair) {
            a.push_back(ms_of([&] { sink += threads_per_scan(sample, filter).size(); }));
            b.push_back(ms_of([&] { sink += model::filter_docs(sample, filter, &arena).size(); }));
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        std::printf(
            "filter_docs %-28s threads per scan min %7.2f med %7.2f | pool+arena min %7.2f med %7.2f  ratio "
            "%.2f  load %s\n",
            query, a.front(), a[4], b.front(), b[4], b[4] / a[4], load_average().c_str());
    }
    return sink == 42 ? 1 : 0;
}
