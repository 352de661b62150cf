// The UI tests' main: the offscreen platform and the program's Controls style are chosen
// before the application object exists, so the tests and their discovery need no display.

#include <QApplication>
#include <QQuickStyle>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ui_dispatch.h"
#include "ui/support/ui_harness.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    kavelo::testing::install_ui_warning_check();
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    kavelo::app::UiDispatcher dispatcher;
    return RUN_ALL_TESTS();
}
