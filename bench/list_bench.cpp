// Search and refresh speed through the real controller (Qt, headless) over generated stores,
// one line per case. Not a test: run it by hand.
//
//   list_bench [documents...]      (default: 100000 1000000)
//
// A keystroke is timed as the user makes it: the query is typed one character at a time
// from an empty search, each on_search_changed timed, and the slowest keystroke reported
// (a pasted query, scanned in full, is printed beside it); a rebuild after a change of the
// documents beside a section switch. Nine rounds each (min and median), with the load average. The store
// comes from the shared generator: real-length numbered titles, trash and relations.

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "app/startup.h"
#include "bench/sample_store.h"
#include "model/search_text.h"
#include "text/unicode.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one.empty() ? "?" : one;
}

double ms_of(const std::function<void()>& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The slowest keystroke while typing `query` from an empty search.
double typing_ms(kavelo::app::MainWindow& window, const std::string& query) {
    window.on_search_changed(QString());
    const std::u32string cps = kavelo::text::to_code_points(query);
    double worst = 0;
    for (std::size_t k = 1; k <= cps.size(); ++k) {
        const QString typed = QString::fromStdString(kavelo::text::from_code_points(cps.substr(0, k)));
        const double t = ms_of([&] { window.on_search_changed(typed); });
        worst = std::max(worst, t);
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {100'000, 1'000'000};
    QGuiApplication app(argc, argv);
    const auto dir =
        std::filesystem::temp_directory_path() / ("kavelo_list_bench_" + std::to_string(::getpid()));
    for (std::size_t n : sizes) {
        kavelo::app::MainWindow window;
        kavelo::app::SharedState state = kavelo::app::start_app_in(window, dir);
        {
            auto s = state->borrow_mut();
            s->data = kavelo::bench::sample_store(n, {.numbered_titles = true,
                                                      .spread_years = true,
                                                      .default_categories = true,
                                                      .trash_and_relations = true});
            // As start-up does: the search texts after the records.
            for (kavelo::model::Doc& d : s->data.docs) kavelo::model::rebuild_search_text(d);
            for (kavelo::model::Doc& d : s->data.trash) kavelo::model::rebuild_search_text(d);
            kavelo::app::refresh_ui(*s, window);
        }
        struct Query {
            const char* label;
            const char* text;
        };
        const Query queries[] = {{"a word", "quyết"}, {"20 characters", "quyết định về việc p"}};
        for (const Query& q : queries) {
            std::vector<double> typed, pasted;
            int matches = 0;
            for (int round = 0; round < 9; ++round) {
                typed.push_back(typing_ms(window, q.text));
                matches = window.match_count();
                window.on_search_changed(QString());
                const QString whole = QString::fromUtf8(q.text);
                pasted.push_back(ms_of([&] { window.on_search_changed(whole); }));
            }
            std::printf(
                "keystroke %-12s %8zu docs  slowest typed min %7.2f med %7.2f ms | pasted min %7.2f med "
                "%7.2f ms  "
                "matches %7d  load %s\n",
                q.label, n, least(typed), median(typed), least(pasted), median(pasted), matches,
                load_average().c_str());
        }
        window.on_search_changed(QString());
        // A rebuild after a change of the documents against one after a section switch, which
        // changed none (nine pairs, in turn).
        std::vector<double> full, same;
        for (int round = 0; round < 9; ++round) {
            full.push_back(ms_of([&] {
                auto s = state->borrow_mut();
                kavelo::app::refresh_ui(*s, window);
            }));
            same.push_back(ms_of([&] { window.on_select_section(round % 2 == 0 ? 4 : 0); }));
        }
        std::printf(
            "refresh_ui             %8zu docs  after a change min %7.2f med %7.2f ms | section switch min "
            "%7.2f med "
            "%7.2f ms  ratio %.2f  load %s\n",
            n, least(full), median(full), least(same), median(same), median(same) / median(full),
            load_average().c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
