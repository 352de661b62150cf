// Search and refresh speed through the real controller (Qt, headless) over generated stores,
// one line per case with its target. Not a test: run it by hand.
//
//   list_bench [documents...]      (default: 100000 1000000)
//
// A keystroke is timed as the user makes it: the query is typed one character at a time
// from an empty search, each on_search_changed timed, and the slowest keystroke reported
// (a pasted query, scanned in full, is printed beside it). Each figure is the median of
// five rounds.

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "app/startup.h"
#include "model/search_text.h"
#include "text/unicode.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const ISSUERS[] = {"UBND tỉnh Lâm Đồng", "Bộ Tư pháp", "Sở Nội vụ", "Tòa án nhân dân huyện",
                               "Công an tỉnh"};
const char* const TYPES[] = {"Quyết định", "Công văn", "Kế hoạch", "Báo cáo", "Thông báo", "Nghị quyết"};
const char* const FIELDS[] = {"Hình sự", "Dân sự", "Hành chính", "Đảng - Đoàn thể", "Chuyên môn nghiệp vụ"};
const char* const WORDS[] = {"về việc", "phê duyệt", "kế hoạch", "triển khai",  "công tác",
                             "năm",     "quản lý",   "đất đai",  "khen thưởng", "tổ chức",
                             "cán bộ",  "đầu tư",    "xây dựng", "phòng chống"};

kavelo::model::Doc generated(std::size_t i) {
    kavelo::model::Doc d;
    d.id = "doc_" + std::to_string(i);
    d.code = std::to_string(i % 997) + "/QĐ-UBND";
    d.title = std::string(TYPES[i % 6]) + " " + WORDS[i % 14] + " " + WORDS[(i / 14) % 14] + " " +
              WORDS[(i / 7) % 14];
    d.issuer = std::string(ISSUERS[i % 5]) + (i % 3 == 0 ? "" : " " + std::to_string(i % 40));
    d.type = TYPES[i % 6];
    d.field = FIELDS[i % 5];
    d.signer = "Nguyễn Văn " + std::to_string(i % 50);
    d.position = "Chủ tịch";
    d.date = std::to_string(2000 + i % 25) + "-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10);
    d.starred = i % 13 == 0;
    return d;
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
            s->data.docs.clear();
            s->data.docs.reserve(n);
            for (std::size_t i = 0; i < n; ++i) s->data.docs.push_back(generated(i));
            // As start-up does: the search texts after the records.
            for (kavelo::model::Doc& d : s->data.docs) kavelo::model::rebuild_search_text(d);
        }
        struct Query {
            const char* label;
            const char* text;
            double target_ms;  // at a million documents
        };
        const Query queries[] = {{"a word", "quyết", 30}, {"three words", "quyết định khen", 50}};
        for (const Query& q : queries) {
            std::vector<double> typed, pasted;
            int matches = 0;
            for (int round = 0; round < 5; ++round) {
                typed.push_back(typing_ms(window, q.text));
                matches = window.match_count();
                window.on_search_changed(QString());
                const QString whole = QString::fromUtf8(q.text);
                pasted.push_back(ms_of([&] { window.on_search_changed(whole); }));
            }
            std::printf(
                "keystroke %-12s %8zu docs  slowest typed %7.2f ms  pasted %7.2f ms  matches %7d  target "
                "%.0f ms"
                " at 1M  %s\n",
                q.label, n, median(typed), median(pasted), matches, q.target_ms,
                n < 1'000'000 || median(typed) <= q.target_ms ? "ok" : "SLOW");
        }
        window.on_search_changed(QString());
        std::vector<double> refresh;
        for (int round = 0; round < 5; ++round) {
            refresh.push_back(ms_of([&] {
                auto s = state->borrow_mut();
                kavelo::app::refresh_ui(*s, window);
            }));
        }
        const double target = n <= 100'000 ? 50 : 400;
        std::printf("refresh_ui             %8zu docs  %7.2f ms  target %.0f ms  %s\n", n, median(refresh),
                    target, median(refresh) <= target ? "ok" : "SLOW");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
