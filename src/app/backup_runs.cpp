#include "app/backup_runs.h"

#include <QPointer>
#include <QString>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "app/action_runs.h"
#include "app/data_saving.h"
#include "app/feedback.h"
#include "app/handler_frame.h"
#include "app/recognition_runs.h"
#include "app/refresh.h"
#include "app/ui_dispatch.h"
#include "model/categories.h"
#include "model/dates.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/result.h"
#include "store/backup_export.h"
#include "store/backup_import.h"
#include "store/backup_job.h"

namespace kavelo::app {

namespace fs = std::filesystem;

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }
QString u8(const std::string& text) { return QString::fromStdString(text); }

std::string guarded_error(const char* what) { return std::string(UNEXPECTED_ERROR_PREFIX) + what; }
// A failed system call speaks through the program's own texts for the system's errors.
std::string guarded_error(const std::exception& e) {
    if (const auto* system = dynamic_cast<const std::system_error*>(&e))
        return guarded_error(platform::error_message(system->code()).c_str());
    return guarded_error(e);
}

void show_backup_progress(MainWindow& w, std::size_t done, std::size_t total) {
    if (total == 0) {
        w.set_backup_status_text(u8(PROGRESS_NO_FILES_TEXT));
        return;
    }
    w.set_backup_status_text(u8(PROGRESS_PREFIX) + QString::number(done) + QChar(u'/') +
                             QString::number(total) + u8(PROGRESS_SUFFIX));
}

// Progress goes to the window as messages of its own, ahead of the outcome.
store::BackupProgressFn progress_to(QPointer<MainWindow> weak) {
    return [weak](std::size_t done, std::size_t total) {
        post_to_ui(weak, [done, total](MainWindow& w) { show_backup_progress(w, done, total); });
    };
}

void end_backup_busy(AppState& state, MainWindow& w) {
    state.backup_busy = false;
    w.set_backup_busy(false);
    w.set_backup_status_text({});
}

void show_backup_export_result(MainWindow& w, const Status& outcome, bool zip) {
    const SharedState cell = app_state();
    if (!cell) return;
    auto s = cell->borrow_mut();
    end_backup_busy(*s, w);
    if (outcome) {
        show_toast(w, u8(zip ? EXPORTED_ZIP_TOAST : EXPORTED_JSON_TOAST));
    } else {
        show_message(*s, w, u8(zip ? EXPORT_ZIP_FAILED_TITLE : EXPORT_JSON_FAILED_TITLE),
                     u8(outcome.error()));
    }
}

// The restore's result: the store after the restore travels in its own shared block, so the
// message never copies it.
struct ImportDone {
    Result<store::ImportSummary> outcome;
    std::shared_ptr<model::Data> data;
    bool data_file_ok = true;
};

QString imported_toast(const store::ImportSummary& summary) {
    QString text = u8(IMPORTED_TOAST_PREFIX) + QString::number(summary.imported) +
                   u8(IMPORTED_TOAST_SKIPPED) + QString::number(summary.skipped) + u8(IMPORTED_TOAST_TRASH) +
                   QString::number(summary.trash_imported) + u8(IMPORTED_TOAST_SUFFIX);
    if (summary.files_not_restored != 0)
        text +=
            QStringLiteral(" ") + QString::number(summary.files_not_restored) + u8(NOT_RESTORED_FILES_SUFFIX);
    return text;
}

void apply_backup_import_result(MainWindow& w, const ImportDone& done) {
    const SharedState cell = app_state();
    if (!cell) return;
    auto s = cell->borrow_mut();
    end_backup_busy(*s, w);
    if (!done.outcome) {
        refresh_ui(*s, w);
        show_message(*s, w, u8(IMPORT_FAILED_TITLE), u8(done.outcome.error()));
        return;
    }
    s->data = std::move(*done.data);
    s->data_file_ok = done.data_file_ok;
    s->page = 0;
    refresh_ui(*s, w);
    show_toast(w, imported_toast(*done.outcome));
}

// Takes the busy flag and the job's copies in one borrow; none when a job already runs.
std::optional<store::BackupJob> begin_job(const SharedState& cell, const fs::path& path, bool choice) {
    auto s = cell->borrow_mut();
    if (s->backup_busy) return std::nullopt;
    s->backup_busy = true;
    return store::BackupJob{s->data_dir, s->data_file_ok, model::clone_data(s->data), path, choice};
}

void backup_export_worker(const store::BackupJob& job, const QPointer<MainWindow>& weak) {
    Status outcome;
    try {
        outcome = store::write_backup(job, progress_to(weak));
    } catch (const std::exception& e) {
        outcome = Status::failure(guarded_error(e));
    } catch (...) {
        outcome = Status::failure(guarded_error("unknown error"));
    }
    post_to_ui(weak,
               [outcome, zip = job.choice](MainWindow& w) { show_backup_export_result(w, outcome, zip); });
}

void backup_import_worker(store::BackupJob& job, const QPointer<MainWindow>& weak) {
    ImportDone done{Result<store::ImportSummary>::failure({}), nullptr, job.data_file_ok};
    try {
        done.outcome = store::run_backup_import(job, progress_to(weak));
    } catch (const std::exception& e) {
        done.outcome = Result<store::ImportSummary>::failure(guarded_error(e));
    } catch (...) {
        done.outcome = Result<store::ImportSummary>::failure(guarded_error("unknown error"));
    }
    done.data_file_ok = job.data_file_ok;
    if (done.outcome) done.data = std::make_shared<model::Data>(std::move(job.data));
    post_to_ui(weak, [done = std::move(done)](MainWindow& w) { apply_backup_import_result(w, done); });
}

// The common end of both starts: the window shows the run, the worker gets the job.
void run_job(const SharedState& cell, MainWindow& w, store::BackupJob job, bool is_export) {
    w.set_backup_busy(true);
    w.set_backup_status_text(u8(is_export ? EXPORT_RUNNING_TEXT : IMPORT_RUNNING_TEXT));
    const bool zip = job.choice;
    auto owned = std::make_shared<store::BackupJob>(std::move(job));
    const bool started = start_worker([owned, is_export, weak = QPointer<MainWindow>(&w)] {
        if (is_export) {
            backup_export_worker(*owned, weak);
        } else {
            backup_import_worker(*owned, weak);
        }
    });
    if (started) return;
    auto s = cell->borrow_mut();
    end_backup_busy(*s, w);
    const char* title = !is_export ? IMPORT_FAILED_TITLE
                        : zip      ? EXPORT_ZIP_FAILED_TITLE
                                   : EXPORT_JSON_FAILED_TITLE;
    show_message(*s, w, u8(title), u8(WORKER_START_FAILED));
}

}  // namespace

void start_backup_export(const SharedState& state, MainWindow& window, const fs::path& path, bool zip) {
    std::optional<store::BackupJob> job = begin_job(state, path, zip);
    if (job) run_job(state, window, std::move(*job), true);
}

void start_backup_import(const SharedState& state, MainWindow& window, const fs::path& path, bool merge) {
    std::optional<store::BackupJob> job = begin_job(state, path, merge);
    if (job) run_job(state, window, std::move(*job), false);
}

void run_import_replace(const SharedState& state, MainWindow& window, const std::string& backup_path) {
    start_backup_import(state, window, platform::path_from_utf8(backup_path), false);
}

}  // namespace kavelo::app
