#pragma once

#include <string>
#include <vector>

namespace kavelo::extract {

// One word on a page with its box, in any unit with y growing downwards.
struct PlacedWord {
    std::string text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The words laid out as lines, top to bottom and left to right: words whose vertical middles
// fall within one line's height share that line; neighbours are joined by one blank, or by
// three blanks where the horizontal gap between them is wider than COLUMN_GAP_EMS times the
// line's height, so that two columns side by side (a header table, a signing table) stay two
// cells. Each line ends with "\n".
std::string layout_lines(std::vector<PlacedWord> words);

inline constexpr double COLUMN_GAP_EMS = 1.5;
inline constexpr const char* CELL_GAP = "   ";

}  // namespace kavelo::extract
