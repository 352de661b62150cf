#pragma once

// Everything the window shows is pushed from the state by these rebuilds; views compute
// nothing. refresh_ui pushes it all; the narrower ones serve a single list.

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/main_window.h"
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

// The tests a document of the active list must pass to be listed.
struct DocumentFilter {
    Section section = Section::OVERVIEW;
    std::optional<CategoryTab> unclassified;
    std::string agency;
    std::string type;
    std::string field;
    std::string year;
    std::string query;  // folded and trimmed; empty passes

    bool passes(const model::Doc& doc) const;
    // The index of the first document at `from` or after it that passes, or none.
    std::optional<std::size_t> next(const std::vector<model::Doc>& docs, std::size_t from) const;
};

// The year of a stored date: its first four bytes when the date has at least four and they
// end on a character boundary; none otherwise.
std::optional<std::string_view> date_year(std::string_view date);

// The folded, trimmed form of the state's search text.
std::string folded_query(const AppState& state);

void refresh_ui(AppState& state, MainWindow& window);
void refresh_document_list(AppState& state, MainWindow& window);
void refresh_trash_list(AppState& state, MainWindow& window);
void refresh_category_lists(AppState& state, MainWindow& window);

// Sets the search and every filter back to "all"; the page is left to the caller.
void reset_filters(AppState& state, MainWindow& window);

}  // namespace kavelo::app
