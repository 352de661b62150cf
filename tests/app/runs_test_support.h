#pragma once

// Waiting for background runs in controller tests: the event loop is spun until the posted
// outcome has been applied, with a generous bound so a slow machine never fails a test.

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QTest>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "app/ui_dispatch.h"

namespace kavelo::testing {

inline constexpr int RUN_WAIT_MS = 120000;

// Spins the event loop until `done` holds; false when the bound passed first.
inline bool spin_until(const std::function<bool()>& done) { return QTest::qWaitFor(done, RUN_WAIT_MS); }

// Waits (without running the event loop) until every worker thread has ended, so their
// outcomes are posted but not yet delivered.
inline bool workers_ended() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(RUN_WAIT_MS);
    while (app::live_workers() > 0) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Every worker has ended and everything it posted has been delivered.
inline bool settle() {
    const bool ended = workers_ended();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return ended;
}

// Records every value a text property of the window takes, in order.
class TextTrail {
public:
    TextTrail(app::MainWindow& window, void (app::MainWindow::*signal)(),
              QString (app::MainWindow::*getter)() const) {
        QObject::connect(&window, signal, &context_,
                         [this, &window, getter] { values.push_back((window.*getter)()); });
    }
    std::vector<QString> values;

private:
    QObject context_;
};

}  // namespace kavelo::testing
