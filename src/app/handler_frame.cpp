#include "app/handler_frame.h"

#include <QDebug>
#include <QString>

#include <exception>

#include "app/feedback.h"

namespace kavelo::app {

namespace {

void report(const SharedState& state, MainWindow* window, const std::string& what) {
    qWarning("handler failed: %s", what.c_str());
    // A failure with a borrow still active cannot happen (the borrow is released while the
    // exception leaves the body); the check keeps the report from stopping the program.
    if (!window || !state || state->borrowed()) return;
    try {
        auto s = state->borrow_mut();
        show_message(*s, *window, QString::fromUtf8(UNEXPECTED_ERROR_TITLE),
                     QString::fromUtf8(UNEXPECTED_ERROR_PREFIX) + QString::fromStdString(what));
    } catch (...) {
        qWarning("could not show the failure");
    }
}

}  // namespace

void run_guarded(const SharedState& state, MainWindow* window, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        report(state, window, e.what());
    } catch (...) {
        report(state, window, "unknown error");
    }
}

}  // namespace kavelo::app
