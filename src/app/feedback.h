#pragma once

// Confirmations, messages and toasts. Both dialogs are the window's one confirmation dialog;
// a message is that dialog without its cancel button and with the button "Đóng".

#include <QString>

#include <chrono>

#include "app/app_state.h"
#include "app/main_window.h"

namespace kavelo::app {

inline constexpr std::chrono::milliseconds TOAST_DURATION{3000};
inline constexpr const char* MESSAGE_BUTTON_TEXT = "Đóng";

// Opens the dialog as a confirmation and stores `action`, dropping any earlier one.
void ask_confirmation(AppState& state, MainWindow& window, const QString& title, const QString& message,
                      const QString& button_text, bool danger, PendingAction action);

// Opens the dialog as a message; accepting it runs nothing. Replaces any pending action.
void show_message(AppState& state, MainWindow& window, const QString& title, const QString& message);

// Shows `text` as the toast and starts a timer that empties the toast when it fires. Every
// toast has its own timer and none is ever stopped, so an earlier toast's timer also clears a
// later toast. The timer holds only a weak handle to the window.
void show_toast(MainWindow& window, const QString& text, std::chrono::milliseconds duration = TOAST_DURATION);

// The runs of the accepted actions, each provided by the area that owns it (action_runs.h
// lists them). IMPORT_BACKUP is started without a borrow of the state.
void run_confirmed_action(AppState& state, MainWindow& window, const PendingAction& action);

// on_confirm_accepted, on_confirm_cancelled.
void install_feedback_handlers(const SharedState& state, MainWindow& window);

}  // namespace kavelo::app
