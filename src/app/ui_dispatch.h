#pragma once

// The hand-back of worker results to the UI thread. A worker never touches the window or the
// state: it ends by posting one message carrying its result and a weak window handle. The
// message runs on the UI thread and is dropped when the window is gone, and a post made once
// the event loop is gone (no UiDispatcher alive) is dropped at once.

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <functional>

#include "app/main_window.h"

namespace kavelo::app {

// The receiver of posted messages. Exactly one lives on the UI thread while the event loop
// may run: main creates it before the window and destroys it after the loop; messages still
// queued then are dropped with it.
class UiDispatcher : public QObject {
    Q_OBJECT
public:
    UiDispatcher();
    ~UiDispatcher() override;
    UiDispatcher(const UiDispatcher&) = delete;
    UiDispatcher& operator=(const UiDispatcher&) = delete;
};

// Posts `apply` to the UI thread, where it runs with the window when the window still exists.
// Any thread. Returns false when the message was dropped at once (no event loop).
bool post_to_ui(QPointer<MainWindow> window, std::function<void(MainWindow&)> apply);

// Starts `work` on a detached thread. Any thread. The thread is counted while it runs.
// False when no thread could be started (`work` then never runs).
bool start_worker(std::function<void()> work);

// Worker threads still running.
std::size_t live_workers();

}  // namespace kavelo::app
