#pragma once

// The frame every callback handler runs in. A handler holds a weak handle to the window and
// a shared handle to the state; when called it does nothing once the window is gone,
// borrows the state for its run, and never lets an exception out (it is logged and shown
// as a message). Handlers are made with these helpers and installed once at start-up:
//
//     window.install_on_next_page(handler_mut(state, window, [](AppState& s, MainWindow& w) {
//         ++s.page;
//         refresh_document_list(s, w);
//     }));

#include <QPointer>

#include <functional>
#include <string>

#include "app/app_state.h"
#include "app/main_window.h"

namespace kavelo::app {

// Shown when a handler fails unexpectedly.
inline constexpr const char* UNEXPECTED_ERROR_TITLE = "Đã xảy ra lỗi";
inline constexpr const char* UNEXPECTED_ERROR_PREFIX = "Thao tác chưa hoàn thành: ";

// Runs `body`; an exception escaping it is logged and, when the window still exists and the
// state is free, shown with show_message.
void run_guarded(const SharedState& state, MainWindow* window, const std::function<void()>& body);

// W and S, the state borrowed mutably: body(AppState&, MainWindow&, args...).
template <class Body>
auto handler_mut(const SharedState& state, MainWindow& window, Body body) {
    return [state, weak = QPointer<MainWindow>(&window), body](auto&&... args) {
        MainWindow* w = weak.data();
        if (!w) return;
        run_guarded(state, w, [&] {
            auto s = state->borrow_mut();
            body(*s, *w, args...);
        });
    };
}

// W and S, the state borrowed read-only: body(const AppState&, MainWindow&, args...).
template <class Body>
auto handler_read(const SharedState& state, MainWindow& window, Body body) {
    return [state, weak = QPointer<MainWindow>(&window), body](auto&&... args) {
        MainWindow* w = weak.data();
        if (!w) return;
        run_guarded(state, w, [&] {
            auto s = state->borrow();
            body(*s, *w, args...);
        });
    };
}

// W and S without a borrow, for handlers that open a system dialog and must borrow around
// it themselves: body(const SharedState&, MainWindow&, args...).
template <class Body>
auto handler_staged(const SharedState& state, MainWindow& window, Body body) {
    return [state, weak = QPointer<MainWindow>(&window), body](auto&&... args) {
        MainWindow* w = weak.data();
        if (!w) return;
        run_guarded(state, w, [&] { body(state, *w, args...); });
    };
}

// S only, borrowed mutably; the window is not touched: body(AppState&, args...).
template <class Body>
auto handler_state_mut(const SharedState& state, MainWindow& window, Body body) {
    return [state, weak = QPointer<MainWindow>(&window), body](auto&&... args) {
        run_guarded(state, weak.data(), [&] {
            auto s = state->borrow_mut();
            body(*s, args...);
        });
    };
}

// S only, borrowed read-only: body(const AppState&, args...).
template <class Body>
auto handler_state_read(const SharedState& state, MainWindow& window, Body body) {
    return [state, weak = QPointer<MainWindow>(&window), body](auto&&... args) {
        run_guarded(state, weak.data(), [&] {
            auto s = state->borrow();
            body(*s, args...);
        });
    };
}

// W only: body(MainWindow&, args...).
template <class Body>
auto handler_window(const SharedState& state, MainWindow& window, Body body) {
    return [state, weak = QPointer<MainWindow>(&window), body](auto&&... args) {
        MainWindow* w = weak.data();
        if (!w) return;
        run_guarded(state, w, [&] { body(*w, args...); });
    };
}

// Installs every handler of the window; start-up calls it once. Each area has its
// install_<area>_handlers, declared in the area's header, and handlers.cpp calls them all.
void install_handlers(const SharedState& state, MainWindow& window);

}  // namespace kavelo::app
