// The backup callbacks of the settings page: each asks for its file with no borrow of the
// state held, then starts its run (backup_runs.h).

#include "app/backup_handlers.h"

#include <QString>

#include <filesystem>
#include <optional>

#include "app/backup_runs.h"
#include "app/data_saving.h"
#include "app/desktop_services.h"
#include "app/feedback.h"
#include "app/handler_frame.h"
#include "model/dates.h"
#include "platform/paths.h"

namespace kavelo::app {

namespace fs = std::filesystem;

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }
QString u8(const std::string& text) { return QString::fromStdString(text); }

void on_export(const SharedState& cell, MainWindow& w, bool zip) {
    if (cell->borrow()->backup_busy) return;
    const QString name = u8(BACKUP_NAME_PREFIX) + u8(model::today_iso_date()) +
                         (zip ? QStringLiteral(".zip") : QStringLiteral(".json"));
    // The dialog runs with no borrow of the state held.
    const std::optional<fs::path> chosen = choose_file_to_save(
        name, {zip ? file_filter(ZIP_FILTER_NAME, {"zip"}) : file_filter(JSON_FILTER_NAME, {"json"})});
    if (!chosen) return;
    start_backup_export(cell, w, *chosen, zip);
}

void on_import_backup(const SharedState& cell, MainWindow& w) {
    {
        auto s = cell->borrow_mut();
        if (refuse_while_backup_runs(*s, w)) return;
    }
    const std::optional<fs::path> chosen =
        choose_file_to_open({file_filter(RESTORE_FILTER_NAME, {"zip", "json"})});
    if (!chosen) return;
    if (!w.import_replace()) {
        start_backup_import(cell, w, *chosen, true);
        return;
    }
    auto s = cell->borrow_mut();
    ask_confirmation(*s, w, u8(REPLACE_CONFIRM_TITLE), u8(REPLACE_CONFIRM_MESSAGE),
                     u8(REPLACE_CONFIRM_BUTTON), true,
                     PendingAction{ActionKind::IMPORT_BACKUP, false, platform::path_to_utf8(*chosen)});
}

}  // namespace

void install_backup_handlers(const SharedState& state, MainWindow& window) {
    window.install_on_export_backup_zip(handler_staged(
        state, window, [](const SharedState& cell, MainWindow& w) { on_export(cell, w, true); }));
    window.install_on_export_backup_json(handler_staged(
        state, window, [](const SharedState& cell, MainWindow& w) { on_export(cell, w, false); }));
    window.install_on_import_backup(handler_staged(state, window, on_import_backup));
}

}  // namespace kavelo::app
