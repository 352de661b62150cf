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

void refresh_ui(AppState& state, MainWindow& window);
// KEYSTROKE: the search text is all that changed since the last rebuild in this borrow's
// caller, so a query extending the last one may scan only the last matches (the scan is
// still redone in full when anything else may have changed in between).
enum class ListRebuild : std::uint8_t { FULL, KEYSTROKE };
void refresh_document_list(AppState& state, MainWindow& window, ListRebuild how = ListRebuild::FULL);
void refresh_trash_list(AppState& state, MainWindow& window);
void refresh_category_lists(AppState& state, MainWindow& window);

// Sets the search and every filter back to "all"; the page is left to the caller.
void reset_filters(AppState& state, MainWindow& window);

}  // namespace kavelo::app
