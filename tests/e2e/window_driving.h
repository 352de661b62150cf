#pragma once

// Driving the real window as a user does: clicks, key presses, the mouse wheel, and bounded
// waits for work that runs on the program's workers.

#include <QQuickItem>
#include <QString>
#include <chrono>
#include <functional>
#include <string>

#include "ui/support/ui_harness.h"

namespace kavelo::testing {

QString qs(const char* utf8);
std::string str(const QString& text);

// Waits, letting events run, until `done` holds or `limit` has passed; the final value.
bool wait_until(UiWindow& ui, const std::function<bool()>& done, std::chrono::milliseconds limit);

// Types `text` into the item with the keyboard focus, one key event per character.
void type_text(UiWindow& ui, const QString& text);

// Clicks into a text field, selects all it holds (Ctrl+A) and types `text` over it.
void replace_text(UiWindow& ui, QQuickItem* field, const QString& text);

// Turns the mouse wheel over each scrolling ancestor of the item in turn until the item lies
// wholly inside it, as a user scrolls to reach a field below the fold.
void scroll_into_view(UiWindow& ui, QQuickItem* item);

// Scrolls to the item named `name` and clicks it.
void click_scrolled(UiWindow& ui, const QString& name);

// Clicks the sidebar entry `index` (0 overview, 1 important, 2 classification, 3 settings,
// 4 trash).
void open_section(UiWindow& ui, int index);

// Opens the combo box named `name` with a click and picks `choice` in its list with the
// arrow keys and Return, as a keyboard user does. False when the box has no such choice.
bool choose_in_combo(UiWindow& ui, const QString& name, const QString& choice);

// The visible document row whose title is `title`, or null.
QQuickItem* row_titled(UiWindow& ui, const QString& title);

}  // namespace kavelo::testing
