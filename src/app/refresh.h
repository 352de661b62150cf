#pragma once

// Everything the window shows is pushed from the state by these rebuilds; views compute
// nothing. refresh_ui pushes it all; the narrower ones serve a single list.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/main_window.h"
#include "model/doc_query.h"
#include "model/records.h"

namespace kavelo::app {

inline constexpr std::size_t PAGE_SIZE = 50;
inline constexpr const char* UNCLASSIFIED_NAME = "Chưa phân loại";
inline constexpr const char* NO_MATCH_TEXT = "Không tìm thấy văn bản nào phù hợp.";
inline constexpr const char* NO_DELETION_TIME = "---";

// The title of a section, as the header shows it.
const char* section_title(Section section);

// The label of a classification tab, used in the unclassified filter's caption.
const char* category_tab_label(CategoryTab tab);

// "Đang lọc: Chưa phân loại (" + the tab's label + ")".
QString unclassified_caption(CategoryTab tab);

// The list filter of the window's four choices, the section, the unclassified filter and
// the state's search text; an "all" choice becomes an empty (passing) text.
model::DocFilter document_filter(const AppState& state, const MainWindow& window);

// The folded, trimmed form of the state's search text.
std::string folded_query(const AppState& state);

// How much may have changed since the last rebuild. SAME_DATA: this borrow changed no document,
// trash entry, type or field before the call (only the window's choices, the search, the
// section or the page), so what was derived from the documents in the previous borrow or
// earlier in this one still holds, and a query extending the last one may scan only the last
// matches. The derived facts are still rebuilt when a borrow in between did not say so.
enum class ListRebuild : std::uint8_t { FULL, SAME_DATA };
void refresh_ui(AppState& state, MainWindow& window, ListRebuild how = ListRebuild::FULL);
void refresh_document_list(AppState& state, MainWindow& window, ListRebuild how = ListRebuild::FULL);
void refresh_trash_list(AppState& state, MainWindow& window, ListRebuild how = ListRebuild::FULL);
// Builds what the list search reads for a large store ahead of the first keystroke; the
// borrow calling it must have changed no document.
void prepare_search(AppState& state);
void refresh_category_lists(AppState& state, MainWindow& window, ListRebuild how = ListRebuild::FULL);

// Sets the search and every filter back to "all"; the page is left to the caller.
void reset_filters(AppState& state, MainWindow& window);

}  // namespace kavelo::app
