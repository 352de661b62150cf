// Callbacks whose handlers are not built yet, and the confirmed-action runs of those areas.
// Every entry here does nothing. An area that gets its handlers removes its entries from this
// file and installs the real ones from its own install_<area>_handlers (handlers.cpp calls it);
// the start-up check stops the program when a callback ends up with two handlers or none.

#include "app/action_runs.h"
#include "app/handler_frame.h"

namespace kavelo::app {

void run_import_replace(const SharedState&, MainWindow&, const std::string&) {}

void install_pending_handlers(const SharedState&, MainWindow& window) {
    const auto nothing = [](auto&&...) {};
    window.install_on_check_update(nothing);
    window.install_on_hide_update_banner(nothing);
    window.install_on_export_backup_json(nothing);
    window.install_on_export_backup_zip(nothing);
    window.install_on_rerun_recognition(nothing);
    window.install_on_import_backup(nothing);
    window.install_on_install_update(nothing);
    window.install_on_test_recognition(nothing);
}

}  // namespace kavelo::app
