#pragma once

// The backup callbacks of the settings page.

#include "app/app_state.h"
#include "app/main_window.h"

namespace kavelo::app {

// on_export_backup_zip, on_export_backup_json, on_import_backup.
void install_backup_handlers(const SharedState& state, MainWindow& window);

}  // namespace kavelo::app
