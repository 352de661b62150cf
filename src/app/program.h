#pragma once

// The program's run: the toolkit, the window, start-up, the event loop.

#include <QString>

#include "app/main_window.h"
#include "platform/result.h"

class QQmlApplicationEngine;
class QQuickWindow;

namespace kavelo::app {

// Resource address of the root QML file.
inline constexpr const char* ROOT_QML_URL = "qrc:/qt/qml/Kavelo/Main.qml";

// The exit code of an instance that found its data folder in use by another.
inline constexpr int INSTANCE_BUSY_EXIT_CODE = 3;

// Creates the root QML window for `window` (its `win` property) in `engine`. The error is
// the engine's own text. The window is created hidden. UI thread.
Result<QQuickWindow*> create_root_window(QQmlApplicationEngine& engine, MainWindow& window);

// The whole program: returns the process exit code; on failure "Error: " and the toolkit's
// description have been written to standard error. When another process has the data folder
// open it says so (standard error, and a message box where there is a display), touches
// nothing and returns INSTANCE_BUSY_EXIT_CODE. Reads no command-line arguments.
int run_program(int argc, char** argv);

}  // namespace kavelo::app
