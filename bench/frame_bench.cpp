// Prints the time from a change of the window object to the next frame the real window
// renders, offscreen, with a generated store: a section switch (overview and trash in turn,
// median of ten) and search keystrokes typed one character at a time from an empty search
// (the slowest keystroke of the query, median of three typings), beside the time to the next
// frame when nothing changed (median of ten).
//
//   frame_bench [documents]      (default: 1000000)
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/main_window.h"
#include "app/program.h"
#include "app/startup.h"
#include "model/categories.h"
#include "store/data_file.h"
#include "text/unicode.h"

namespace {

namespace fs = std::filesystem;

const char* const TYPES[] = {"Quyết định", "Công văn", "Kế hoạch", "Báo cáo", "Thông báo"};
const char* const ISSUERS[] = {"UBND tỉnh Lâm Đồng", "Bộ Tư pháp", "Sở Nội vụ", "Tòa án nhân dân huyện"};

void write_store(const fs::path& dir, std::size_t n) {
    kavelo::model::Data data;
    for (std::size_t i = 0; i < n; ++i) {
        kavelo::model::Doc d;
        d.id = "doc_" + std::to_string(i);
        d.code = std::to_string(i % 997) + "/QĐ-UBND";
        d.title = std::string(TYPES[i % 5]) + " về việc triển khai công tác số " + std::to_string(i);
        d.type = TYPES[i % 5];
        d.issuer = ISSUERS[i % 4];
        d.date = "2024-0" + std::to_string(1 + i % 9) + "-15";
        d.starred = i % 9 == 0;
        d.updatedAt = "2024-06-10T07:05:09.042Z";
        data.docs.push_back(std::move(d));
    }
    kavelo::model::ensure_categories(data);
    kavelo::store::StoreLocation loc{dir, true};
    (void)kavelo::store::save_data(loc, data);
}

// Milliseconds from `change` to the end of the next frame that the window swaps.
double time_to_frame(QQuickWindow* window, const std::function<void()>& change) {
    QEventLoop loop;
    QElapsedTimer timer;
    auto done = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    timer.start();
    change();
    window->update();
    loop.exec();
    QObject::disconnect(done);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fs::path dir = fs::temp_directory_path() / ("kavelo-frame-bench-" + std::to_string(getpid()));
    fs::create_directories(dir / "Kavelo");
    // The data folder is locked as the program locks it, before its store is written.
    const auto lock = kavelo::app::lock_data_dir(dir / "Kavelo");
    if (!lock.held()) {
        std::fprintf(stderr, "%s\n", lock.error().c_str());
        return 1;
    }
    write_store(dir / "Kavelo", n);

    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    kavelo::app::MainWindow window;
    auto state = kavelo::app::start_app_in(window, dir / "Kavelo");
    QQmlApplicationEngine engine;
    auto root = kavelo::app::create_root_window(engine, window);
    if (!root) {
        std::fprintf(stderr, "window not created: %s\n", root.error().c_str());
        return 1;
    }
    QQuickWindow* quick = *root;
    quick->show();
    time_to_frame(quick, [] {});

    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> switches;
    for (int i = 0; i < 10; ++i)
        switches.push_back(time_to_frame(quick, [&] { window.on_select_section(i % 2 == 0 ? 4 : 0); }));
    window.on_select_section(0);
    // The slowest keystroke while typing `query` into an empty search.
    auto typing = [&](const std::string& query) {
        time_to_frame(quick, [&] { window.on_search_changed(QString()); });
        const std::u32string cps = kavelo::text::to_code_points(query);
        double worst = 0;
        for (std::size_t k = 1; k <= cps.size(); ++k) {
            const QString typed = QString::fromStdString(kavelo::text::from_code_points(cps.substr(0, k)));
            worst = std::max(worst, time_to_frame(quick, [&] { window.on_search_changed(typed); }));
        }
        return worst;
    };
    // The floor under every figure: the window's own delay to the next frame and a frame in
    // which nothing changed.
    std::vector<double> idle;
    for (int i = 0; i < 10; ++i) idle.push_back(time_to_frame(quick, [] {}));
    std::printf("documents %zu\n", n);
    std::printf("reference: frame with no change  %8.2f ms\n", median(idle));
    const double section = median(switches);
    std::printf("section switch to frame          %8.2f ms  (target 200 ms at 1M) %s\n", section,
                section <= 200 ? "ok" : "SLOW");
    struct Query {
        const char* label;
        const char* text;
        double target;
    };
    for (const Query& q : {Query{"a word", "quyết", 30}, Query{"three words", "quyết định về", 50}}) {
        std::vector<double> runs;
        for (int i = 0; i < 3; ++i) runs.push_back(typing(q.text));
        const double ms = median(runs);
        std::printf("keystroke to frame, %-12s %8.2f ms  (target %.0f ms at 1M) matches %d %s\n", q.label, ms,
                    q.target, window.match_count(), ms <= q.target ? "ok" : "SLOW");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
