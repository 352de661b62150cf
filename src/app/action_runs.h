#pragma once

// What accepting a confirmation runs, one function per kind. Each area defines its own
// (the trash, the categories, saving, the restore).

#include <string>

#include "app/app_state.h"
#include "app/main_window.h"

namespace kavelo::app {

void run_move_to_trash(AppState& state, MainWindow& window, const std::string& id);
void run_purge(AppState& state, MainWindow& window, const std::string& id);
void run_empty_trash(AppState& state, MainWindow& window);
void run_delete_category(AppState& state, MainWindow& window, bool is_type, const std::string& name);
void run_restore_anyway(AppState& state, MainWindow& window, const std::string& id);
void run_save_anyway(AppState& state, MainWindow& window);
void run_discard_form(AppState& state, MainWindow& window);
// Called with no borrow of the state held.
void run_import_replace(const SharedState& state, MainWindow& window, const std::string& backup_path);

}  // namespace kavelo::app
