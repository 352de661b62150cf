#pragma once

// Recognition of the form's attachment on a worker thread.

#include "app/app_state.h"
#include "app/main_window.h"

namespace kavelo::app {

// Starts a form run for the picked file, else the edited document's file; does nothing while
// no form is open or it has no file. `overwrite` fills inputs that already hold text. UI
// thread, with the state borrowed mutably.
void start_recognition(AppState& state, MainWindow& window, bool overwrite);

}  // namespace kavelo::app
