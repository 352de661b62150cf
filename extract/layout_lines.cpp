/*
 * Groups words into lines by vertical middle, then sorts each line by left edge and joins it, the
 * gap to the previous word choosing the separator.
 */
#include "extract/layout_lines.h"

#include <algorithm>

namespace kavelo::extract {

std::string layout_lines(std::vector<PlacedWord> words) {
    std::stable_sort(words.begin(), words.end(), [](const PlacedWord& a, const PlacedWord& b) {
        return a.top + a.bottom < b.top + b.bottom;
    });
    struct Line {
        double top, bottom;
        std::vector<PlacedWord> words;
    };
    std::vector<Line> lines;
    for (PlacedWord& w : words) {
        const double middle = (w.top + w.bottom) / 2;
        // Sorted by middle, so only the last line can take it.
        if (!lines.empty() && middle >= lines.back().top && middle <= lines.back().bottom) {
            lines.back().words.push_back(std::move(w));
            continue;
        }
        // The first word alone sets the line's top and bottom; later words don't widen it, so its
        // height also sets the gap threshold.
        lines.push_back({w.top, w.bottom, {}});
        lines.back().words.push_back(std::move(w));
    }
    std::string out;
    for (Line& line : lines) {
        std::stable_sort(line.words.begin(), line.words.end(),
                         [](const PlacedWord& a, const PlacedWord& b) { return a.left < b.left; });
        // At height 10 a gap of 15 still gives one blank and 16 gives CELL_GAP; the floor keeps
        // the threshold above zero for flat boxes.
        const double height = std::max(line.bottom - line.top, 1e-6);
        for (std::size_t i = 0; i < line.words.size(); ++i) {
            if (i > 0)
                out +=
                    line.words[i].left - line.words[i - 1].right > COLUMN_GAP_EMS * height ? CELL_GAP : " ";
            out += line.words[i].text;
        }
        out += '\n';
    }
    return out;
}

}  // namespace kavelo::extract
