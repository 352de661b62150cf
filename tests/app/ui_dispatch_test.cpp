// The hand-back of worker results: delivered on the UI thread while the window lives, dropped
// when the window or the event loop is gone.

#include "app/ui_dispatch.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace kavelo::app {
namespace {

TEST(PostToUi, AWorkersResultRunsOnTheUiThreadWithTheWindow) {
    UiDispatcher dispatcher;
    MainWindow window;
    QThread* ui_thread = QThread::currentThread();
    std::atomic<bool> posted{false};
    QThread* ran_on = nullptr;
    ASSERT_TRUE(start_worker([&posted, weak = QPointer<MainWindow>(&window), &ran_on] {
        posted = post_to_ui(weak, [&ran_on](MainWindow& w) {
            ran_on = QThread::currentThread();
            w.set_backup_status_text(QStringLiteral("done"));
        });
    }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.backup_status_text() == QStringLiteral("done"); }, 5000));
    EXPECT_TRUE(posted);
    EXPECT_EQ(ran_on, ui_thread);
    EXPECT_TRUE(QTest::qWaitFor([] { return live_workers() == 0; }, 5000));
}

TEST(PostToUi, AResultForAClosedWindowIsDropped) {
    UiDispatcher dispatcher;
    auto window = std::make_unique<MainWindow>();
    bool ran = false;
    ASSERT_TRUE(post_to_ui(QPointer<MainWindow>(window.get()), [&ran](MainWindow&) { ran = true; }));
    window.reset();
    QCoreApplication::processEvents();
    QTest::qWait(10);
    EXPECT_FALSE(ran);
}

TEST(PostToUi, AResultAfterTheEventLoopIsGoneIsDropped) {
    MainWindow window;
    bool ran = false;
    {
        UiDispatcher dispatcher;
        // Queued but not yet run when the loop's dispatcher goes away.
        ASSERT_TRUE(post_to_ui(QPointer<MainWindow>(&window), [&ran](MainWindow&) { ran = true; }));
    }
    EXPECT_FALSE(post_to_ui(QPointer<MainWindow>(&window), [&ran](MainWindow&) { ran = true; }));
    QCoreApplication::processEvents();
    QTest::qWait(10);
    EXPECT_FALSE(ran);
}

TEST(PostToUi, WorkersStillRunningAfterShutdownTouchNothing) {
    std::atomic<bool> release{false};
    std::atomic<bool> dropped{false};
    auto window = std::make_unique<MainWindow>();
    QPointer<MainWindow> weak(window.get());
    {
        UiDispatcher dispatcher;
        ASSERT_TRUE(start_worker([&release, &dropped, weak] {
            while (!release) QThread::msleep(1);
            dropped = !post_to_ui(weak, [](MainWindow& w) { w.set_toast_text(QStringLiteral("late")); });
        }));
    }
    window.reset();  // the window and the loop are gone while the worker still runs
    release = true;
    EXPECT_TRUE(QTest::qWaitFor([] { return live_workers() == 0; }, 5000));
    EXPECT_TRUE(dropped);
}

}  // namespace
}  // namespace kavelo::app
