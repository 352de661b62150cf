#pragma once

// The detail dialog and the relations dialog: what they show of one active document, and the
// adding and removing of relations.

#include <cstddef>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/row_models.h"

namespace kavelo::app {

inline constexpr const char* INCOMING_RELATION_PREFIX = "Được ";
inline constexpr std::size_t LINK_TARGET_LIMIT = 200;
inline constexpr std::size_t LINK_LABEL_MAX_CHARS = 100;
inline constexpr const char* LINK_TARGET_PLACEHOLDER = "(chọn văn bản)";
inline constexpr const char* LABEL_SEPARATOR = " — ";
inline constexpr int DEFAULT_LINK_KIND_INDEX = 4;

// Which dialog a relation row is built for; they differ only in other_text.
enum class RelationRowForm { DETAIL, LINKS };

// The rows of the relations of the document with `doc_id` whose other end is active, in
// stored order.
std::vector<RelationItem> relation_rows(const AppState& state, const std::string& doc_id,
                                        RelationRowForm form);

// Fills and shows the detail dialog for the active document with `id`; nothing for any other id.
void show_document_detail(AppState& state, MainWindow& window, const std::string& id);

// Rebuilds the relations dialog's target picker for `filter` and its relation rows.
void refresh_links_dialog(AppState& state, MainWindow& window, const QString& filter);

// on_show_detail, on_close_detail, on_open_relations_dialog, on_link_filter_changed,
// on_add_relation, on_remove_relation, on_close_relations_dialog.
void install_relation_handlers(const SharedState& state, MainWindow& window);

}  // namespace kavelo::app
