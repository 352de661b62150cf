#include "app/ui_dispatch.h"

#include <QDebug>
#include <QMetaObject>

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace kavelo::app {

namespace {

// Never destroyed: detached workers may still post while the process ends, after static
// objects would have been torn down.
std::mutex& dispatcher_mutex() {
    static auto* m = new std::mutex;
    return *m;
}
UiDispatcher* g_dispatcher = nullptr;  // guarded by dispatcher_mutex()
std::atomic<std::size_t>& worker_count() {
    static auto* n = new std::atomic<std::size_t>(0);
    return *n;
}

}  // namespace

UiDispatcher::UiDispatcher() {
    std::lock_guard lock(dispatcher_mutex());
    g_dispatcher = this;
}

UiDispatcher::~UiDispatcher() {
    std::lock_guard lock(dispatcher_mutex());
    if (g_dispatcher == this) g_dispatcher = nullptr;
}

bool post_to_ui(QPointer<MainWindow> window, std::function<void(MainWindow&)> apply) {
    std::lock_guard lock(dispatcher_mutex());
    if (!g_dispatcher) return false;
    // Posting under the lock: the dispatcher cannot be destroyed between the check and the post.
    return QMetaObject::invokeMethod(
        g_dispatcher,
        [window = std::move(window), apply = std::move(apply)] {
            MainWindow* w = window.data();
            if (!w) return;
            try {
                apply(*w);
            } catch (const std::exception& e) {
                qWarning("worker result failed: %s", e.what());
            } catch (...) {
                qWarning("worker result failed");
            }
        },
        Qt::QueuedConnection);
}

bool start_worker(std::function<void()> work) {
    ++worker_count();
    try {
        std::thread([work = std::move(work)] {
            try {
                work();
            } catch (...) {
                // A worker reports its failures as its result; nothing may escape the thread.
            }
            --worker_count();
        }).detach();
    } catch (const std::exception& e) {
        --worker_count();
        qWarning("could not start a worker: %s", e.what());
        return false;
    }
    return true;
}

std::size_t live_workers() { return worker_count().load(); }

}  // namespace kavelo::app
