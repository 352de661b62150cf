// The e2e tests' main. The offscreen platform and the program's Controls style are chosen
// before the application object exists, so the tests and their discovery need no display.
// With KAVELO_E2E_REPORT_FD set, the executable runs as the kill loop's child instead of
// running tests (kill_child.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <QQuickStyle>
#include <cstdlib>
#include <string>

#include "app/ui_dispatch.h"
#include "e2e/kill_child.h"
#include "ui/support/ui_harness.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (const char* fd = std::getenv(kavelo::testing::KILL_CHILD_FD_VARIABLE)) {
        const char* round = std::getenv(kavelo::testing::KILL_CHILD_ROUND_VARIABLE);
        QApplication app(argc, argv);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return kavelo::testing::run_kill_child(std::stoi(fd), round ? std::stoi(round) : 0);
    }
    ::testing::InitGoogleTest(&argc, argv);
    kavelo::testing::install_ui_warning_check();
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    kavelo::app::UiDispatcher dispatcher;
    return RUN_ALL_TESTS();
}
