// The app tests' main: the offscreen platform is chosen before the application object exists,
// so the tests (and their discovery) run without a display.

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app_test_support.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    kavelo::testing::install_qml_warning_check();
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
