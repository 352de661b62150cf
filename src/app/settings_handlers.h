#pragma once

// The settings page's actions on stored data: the type and field lists, the automatic
// recognition setting and the data folder.

#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/main_window.h"

namespace kavelo::app {

// Shown in the recognition card's status line, followed by the system's text, when the
// automatic recognition setting could not be written.
inline constexpr const char* SETTINGS_SAVE_FAILED_PREFIX = "Không lưu được cài đặt: ";

// Whether `list` holds `name` when ASCII letters are compared without case; every other
// character, Vietnamese letters included, must match exactly.
bool has_category(const std::vector<std::string>& list, std::string_view name);

// on_add_category, on_delete_category, on_auto_ocr_changed, on_open_data_folder.
void install_settings_handlers(const SharedState& state, MainWindow& window);

}  // namespace kavelo::app
