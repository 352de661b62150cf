/*
 * Checks for a newer release, downloads its installer and starts it. The check and the download
 * run on workers that hold copies of what they need and post their outcome, and the apply_
 * functions then update the window on the UI thread. A release that was found is kept in
 * pending_update, where the install handler picks it up; without one that handler does nothing. A
 * successful launch ends the process.
 */
#include "app/update_runs.h"

#include <QPointer>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/data_saving.h"
#include "app/feedback.h"
#include "app/handler_frame.h"
#include "app/recognition_runs.h"
#include "app/ui_dispatch.h"
#include "updater/installer_download.h"
#include "updater/installer_launch.h"
#include "updater/installer_signature.h"
#include "updater/release.h"
#include "updater/update_check.h"

namespace kavelo::app {

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }
QString u8(const std::string& text) { return QString::fromStdString(text); }

std::string guarded_error(const char* what) { return std::string(UNEXPECTED_ERROR_PREFIX) + what; }

// The process ends at once: live worker threads must never meet destructors of statics.
void exit_now(int code) {
    // _Exit runs no atexit handlers or destructors and need not flush open streams, so buffered
    // output is written out first.
    std::fflush(nullptr);
    std::_Exit(code);
}

// One replaceable pair of functions, built on first use with the real launch and exit.
// replace_installer_start swaps it.
InstallerStart& installer_start() {
    static InstallerStart start{updater::launch_installer, exit_now};
    return start;
}

using CheckOutcome = Result<std::optional<updater::LatestRelease>>;

QString banner_offer(const std::string& version) {
    return u8(BANNER_NEW_PREFIX) + u8(version) + u8(BANNER_NEW_SUFFIX);
}

// The outcome has three cases: a failure with its text, a success without a release, which means
// up to date, and a success with one. Only the last touches the banner; the others write to the
// status text alone.
void apply_update_check_result(MainWindow& w, const CheckOutcome& outcome,
                               const std::shared_ptr<updater::PendingUpdate>& pending) {
    w.set_update_busy(false);
    if (!outcome) {
        w.set_update_status_text(u8(outcome.error()));
        return;
    }
    if (!*outcome) {
        w.set_update_status_text(u8(UP_TO_DATE_TEXT));
        return;
    }
    const updater::LatestRelease& release = **outcome;
    // Stored before the update is offered, so that an install request finds the release.
    pending->store(release);
    w.set_update_banner_visible(true);
    w.set_update_available(true);
    w.set_update_banner_text(banner_offer(release.version));
    w.set_update_status_text(u8(STATUS_NEW_PREFIX) + u8(release.version));
}

void on_check_update(const AppState& s, MainWindow& w) {
    w.set_update_busy(true);
    w.set_update_status_text(u8(CHECKING_TEXT));
    // The worker outlives this call, so it captures no reference to the state: it shares ownership
    // of the pending slot, copies the configuration and holds the window weakly.
    const bool started = start_worker(
        [pending = s.pending_update, config = s.updater_config, weak = QPointer<MainWindow>(&w)] {
            CheckOutcome outcome = CheckOutcome::failure({});
            try {
                outcome = updater::check_for_update(config);
            } catch (const std::exception& e) {
                outcome = CheckOutcome::failure(guarded_error(e.what()));
            }
            post_to_ui(weak, [outcome = std::move(outcome), pending](MainWindow& win) {
                apply_update_check_result(win, outcome, pending);
            });
        });
    // Without a worker no result will ever be posted, so the busy mark has to be cleared here.
    if (!started) {
        w.set_update_busy(false);
        w.set_update_status_text(u8(WORKER_START_FAILED));
    }
}

// The download's outcome with what the UI thread needs to verify and start it.
struct InstallerDone {
    Result<updater::InstallerReady> outcome;
    updater::UpdaterConfig config;
    std::string version;
};

// A restore cut in half by the exit would leave the store to the restore's own recovery;
// the installation is offered again instead once the backup job has ended.
bool refuse_while_backup_job(MainWindow& w, const std::string& version) {
    // The posted result brings only the window, so the state comes from the UI thread's slot. With
    // no state there, nothing is refused.
    const SharedState cell = app_state();
    if (!cell) return false;
    auto s = cell->borrow_mut();
    if (!refuse_while_backup_runs(*s, w)) return false;
    // on_install_update withdrew the offer when the download began. Both the flag and the text are
    // set again so that the user can retry.
    w.set_update_available(true);
    w.set_update_banner_text(banner_offer(version));
    return true;
}

// The order matters: the backup check comes first, then the signature, then the launch, and the
// exit last. Each stop before the exit leaves the program running with a text in the banner.
void apply_installer_result(MainWindow& w, const InstallerDone& done) {
    w.set_update_busy(false);
    if (!done.outcome) {
        w.set_update_banner_text(u8(done.outcome.error()));
        return;
    }
    if (refuse_while_backup_job(w, done.version)) return;
    const updater::InstallerReady& ready = *done.outcome;
    // Checked again right before the start: the file may have changed since the download.
    const Status verified =
        updater::verify_installer_signature(ready.installer_path, ready.signature, done.config);
    if (!verified) {
        w.set_update_banner_text(u8(verified.error()));
        return;
    }
    const InstallerStart& start = installer_start();
    const Status launched = start.launch(ready.installer_path, ready.signature, done.config);
    if (!launched) {
        w.set_update_banner_text(u8(launched.error()));
        return;
    }
    start.exit_process(0);
}

void on_install_update(const AppState& s, MainWindow& w) {
    std::optional<updater::LatestRelease> release = s.pending_update->get();
    if (!release) return;
    w.set_update_busy(true);
    w.set_update_available(false);
    w.set_update_banner_text(u8(DOWNLOADING_TEXT));
    const bool started = start_worker([release = std::move(*release), config = s.updater_config,
                                       weak = QPointer<MainWindow>(&w)] {
        // The failure is a placeholder until the download returns or throws. The version travels
        // along because the offer may have to be worded again after a refusal.
        InstallerDone done{Result<updater::InstallerReady>::failure({}), config, release.version};
        try {
            done.outcome = updater::download_installer(release, config);
        } catch (const std::exception& e) {
            done.outcome = Result<updater::InstallerReady>::failure(guarded_error(e.what()));
        }
        post_to_ui(weak, [done = std::move(done)](MainWindow& win) { apply_installer_result(win, done); });
    });
    if (!started) {
        w.set_update_busy(false);
        w.set_update_banner_text(u8(WORKER_START_FAILED));
    }
}

}  // namespace

// Empty members fall back to the real functions, so a caller can replace just one: passing only
// `launch` keeps the real exit. The previous pair is returned so that it can be put back later.
InstallerStart replace_installer_start(InstallerStart start) {
    if (!start.launch) start.launch = updater::launch_installer;
    if (!start.exit_process) start.exit_process = exit_now;
    return std::exchange(installer_start(), std::move(start));
}

void install_update_handlers(const SharedState& state, MainWindow& window) {
    window.install_on_check_update(handler_read(state, window, on_check_update));
    window.install_on_install_update(handler_read(state, window, on_install_update));
    // Hiding the banner needs only the window; the stored release stays in pending_update.
    window.install_on_hide_update_banner(
        handler_window(state, window, [](MainWindow& w) { w.set_update_banner_visible(false); }));
}

}  // namespace kavelo::app
