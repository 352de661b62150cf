#pragma once

// Handlers of the document list: search, filters, paging, sections and the classification tabs.

#include "app/app_state.h"
#include "app/main_window.h"

namespace kavelo::app {

// on_search_changed, on_clear_filters, on_clear_unclassified_filter, on_filter_by_category,
// on_next_page, on_previous_page, on_select_section, on_select_category_tab.
void install_list_handlers(const SharedState& state, MainWindow& window);

}  // namespace kavelo::app
