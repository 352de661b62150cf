// Prints the time from a change to the next frame the real window renders, offscreen, with a
// store from the shared generator (real-length numbered titles, trash, relations): section
// switches (overview and trash in turn) and search keystrokes sent as key events to the
// search field, one character at a time from an empty search. Nine rounds, each beside the
// time to the next frame when nothing changed (the reference); min and median of each, with
// the load average.
//
//   frame_bench [documents]      (default: 1000000)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/main_window.h"
#include "app/program.h"
#include "app/startup.h"
#include "bench/sample_store.h"
#include "store/data_file.h"
#include "text/unicode.h"

namespace {

namespace fs = std::filesystem;

void write_store(const fs::path& dir, std::size_t n) {
    const kavelo::model::Data data = kavelo::bench::sample_store(n, {.numbered_titles = true,
                                                                     .spread_years = true,
                                                                     .default_categories = true,
                                                                     .trash_and_relations = true});
    kavelo::store::StoreLocation loc{dir, true};
    (void)kavelo::store::save_data(loc, data);
}

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one.empty() ? "?" : one;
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

void send_key(QQuickWindow* window, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &release);
}

// The item named `name` in the visual tree under `item`, or null.
QQuickItem* find_item(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = find_item(child, name)) return found;
    return nullptr;
}

struct Spread {
    double min;
    double median;
    double max;
};

Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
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

    constexpr int ROUNDS = 9;
    std::vector<double> idle;
    std::vector<double> switches;
    std::vector<double> handler;  // the controller's share: the handler's own run
    for (int i = 0; i < 2 * ROUNDS; ++i) {
        idle.push_back(time_to_frame(quick, [] {}));
        switches.push_back(time_to_frame(quick, [&] {
            QElapsedTimer own;
            own.start();
            window.on_select_section(i % 2 == 0 ? 4 : 0);
            handler.push_back(static_cast<double>(own.nsecsElapsed()) / 1e6);
        }));
    }
    window.on_select_section(0);
    time_to_frame(quick, [] {});
    const Spread idle_s = spread(idle);
    const Spread switch_s = spread(switches);
    const Spread handler_s = spread(handler);
    std::printf("documents %d (and %d in the trash)\n", window.document_count(), window.trash_count());
    std::printf("reference: frame with no change   min %7.2f med %7.2f ms  load %s\n", idle_s.min,
                idle_s.median, load_average().c_str());
    std::printf(
        "section switch to frame           min %7.2f med %7.2f ms  (target 50 ms at 1M) %s  load %s\n",
        switch_s.min, switch_s.median, switch_s.median <= 50 ? "ok" : "SLOW", load_average().c_str());
    std::printf("  of which the handler            min %7.2f med %7.2f ms\n", handler_s.min,
                handler_s.median);

    // Each keystroke goes to the search field as a key event; the field's own edit handler
    // raises the search, as when typing.
    struct Query {
        const char* label;
        const char* text;
    };
    for (const Query& q : {Query{"a word", "quyết"}, Query{"20 characters", "quyết định về việc p"}}) {
        std::vector<double> keys;
        std::vector<double> slowest;
        std::vector<double> idle_round;
        std::vector<double> opening;
        int matches = 0;
        for (int round = 0; round < ROUNDS; ++round) {
            window.set_search_text(QString());
            window.on_search_changed(QString());
            time_to_frame(quick, [] {});
            opening.push_back(time_to_frame(quick, [&] { window.set_search_popup_visible(true); }));
            QCoreApplication::processEvents();
            QQuickItem* field = find_item(quick->contentItem(), QStringLiteral("searchField"));
            if (field == nullptr) {
                std::fprintf(stderr, "search field not found\n");
                return 1;
            }
            field->forceActiveFocus();
            idle_round.push_back(time_to_frame(quick, [] {}));
            double worst = 0;
            for (const char32_t cp : kavelo::text::to_code_points(q.text)) {
                const QString typed =
                    QString::fromStdString(kavelo::text::from_code_points(std::u32string(1, cp)));
                const Qt::Key key = cp == U' ' ? Qt::Key_Space : Qt::Key_unknown;
                const double ms = time_to_frame(quick, [&] { send_key(quick, key, typed); });
                keys.push_back(ms);
                worst = std::max(worst, ms);
            }
            slowest.push_back(worst);
            matches = window.match_count();
            window.set_search_popup_visible(false);
        }
        const Spread k = spread(keys);
        const Spread w = spread(slowest);
        const Spread r = spread(idle_round);
        const Spread o = spread(opening);
        std::printf("search popup opened to frame      min %7.2f med %7.2f max %7.2f ms  load %s\n", o.min,
                    o.median, o.max, load_average().c_str());
        std::printf(
            "keystroke to frame, %-13s  every key min %7.2f med %7.2f | slowest key min %7.2f med %7.2f max "
            "%7.2f | "
            "no change med %6.2f ms  (target med 20, slowest 33 at 1M) %s  matches %d  load %s\n",
            q.label, k.min, k.median, w.min, w.median, w.max, r.median,
            k.median <= 20 && w.median <= 33 ? "ok" : "SLOW", matches, load_average().c_str());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
