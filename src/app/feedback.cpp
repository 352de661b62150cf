#include "app/feedback.h"

#include <QPointer>
#include <QTimer>

#include <utility>

#include "app/action_runs.h"
#include "app/handler_frame.h"

namespace kavelo::app {

void ask_confirmation(AppState& state, MainWindow& window, const QString& title, const QString& message,
                      const QString& button_text, bool danger, PendingAction action) {
    state.pending_action = std::move(action);
    window.set_confirm_title(title);
    window.set_confirm_message(message);
    window.set_confirm_button_text(button_text);
    window.set_confirm_danger(danger);
    window.set_confirm_show_cancel(true);
    window.set_confirm_dialog_visible(true);
}

void show_message(AppState& state, MainWindow& window, const QString& title, const QString& message) {
    state.pending_action = PendingAction{ActionKind::MESSAGE, false, {}};
    window.set_confirm_title(title);
    window.set_confirm_message(message);
    window.set_confirm_button_text(QString::fromUtf8(MESSAGE_BUTTON_TEXT));
    window.set_confirm_danger(false);
    window.set_confirm_show_cancel(false);
    window.set_confirm_dialog_visible(true);
}

void show_toast(MainWindow& window, const QString& text, std::chrono::milliseconds duration) {
    window.set_toast_text(text);
    // The window is the timer's context: when it is gone the timer never fires.
    QTimer::singleShot(duration, &window, [weak = QPointer<MainWindow>(&window)] {
        if (weak) weak->set_toast_text(QString());
    });
}

void run_confirmed_action(AppState& state, MainWindow& window, const PendingAction& action) {
    switch (action.kind) {
        case ActionKind::MESSAGE:
            return;
        case ActionKind::MOVE_TO_TRASH:
            run_move_to_trash(state, window, action.payload);
            return;
        case ActionKind::PURGE:
            run_purge(state, window, action.payload);
            return;
        case ActionKind::EMPTY_TRASH:
            run_empty_trash(state, window);
            return;
        case ActionKind::DELETE_CATEGORY:
            run_delete_category(state, window, action.is_type, action.payload);
            return;
        case ActionKind::RESTORE_ANYWAY:
            run_restore_anyway(state, window, action.payload);
            return;
        case ActionKind::SAVE_ANYWAY:
            run_save_anyway(state, window);
            return;
        case ActionKind::DISCARD_FORM:
            run_discard_form(state, window);
            return;
        case ActionKind::IMPORT_BACKUP:
            return;  // started by the accept handler without a borrow
    }
}

void install_feedback_handlers(const SharedState& state, MainWindow& window) {
    window.install_on_confirm_accepted(
        handler_staged(state, window, [](const SharedState& cell, MainWindow& w) {
            w.set_confirm_dialog_visible(false);
            std::optional<PendingAction> action;
            {
                auto s = cell->borrow_mut();
                action = std::exchange(s->pending_action, std::nullopt);
                if (!action) return;
                if (action->kind != ActionKind::IMPORT_BACKUP) {
                    run_confirmed_action(*s, w, *action);
                    return;
                }
            }
            run_import_replace(cell, w, action->payload);
        }));
    window.install_on_confirm_cancelled(handler_mut(state, window, [](AppState& s, MainWindow& w) {
        s.pending_action.reset();
        w.set_confirm_dialog_visible(false);
    }));
}

}  // namespace kavelo::app
