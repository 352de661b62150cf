#pragma once

#include <functional>
#include <string>
#include <vector>

#include "extract/layout_lines.h"
#include "platform/result.h"

namespace kavelo::extract {

// The few calls the extraction makes into poppler. The Linux build keeps them in a module of
// their own, libkavelo-poppler.so beside the executables, loaded at the first PDF: linked into
// the program, poppler and the libraries under it would take megabytes of memory from the
// start of every run. The Windows build links them in.

// What page_count gives for a file poppler cannot parse, and for one locked by a password.
inline constexpr int POPPLER_UNOPENABLE = -1;
inline constexpr int POPPLER_LOCKED = -2;

enum class PopplerRender { done, unopenable, no_such_page, odd_size, empty_image };

// A rendered page's pixels: blue, green, red and alpha bytes, `stride` bytes a row.
using PopplerPixels = std::function<Status(const unsigned char* pixels, int width, int height, int stride)>;

struct PopplerCalls {
    // The page count, or POPPLER_UNOPENABLE or POPPLER_LOCKED.
    int (*page_count)(const std::string& bytes);
    // The words of every page poppler can make, with their places; false when the file
    // cannot be read.
    bool (*text_layer)(const std::string& bytes, std::vector<std::vector<PlacedWord>>& pages);
    // Renders page `index` (from 0) `width` pixels wide, as the page is turned, and hands the
    // pixels to `pixels`, whose answer goes to `handed`. A page that would be taller than
    // `max_height` is odd_size, its turned size in points in `width_pt` and `height_pt`.
    PopplerRender (*render_page)(const std::string& bytes, int index, int width, int max_height,
                                 const PopplerPixels& pixels, Status& handed, double& width_pt,
                                 double& height_pt);
};

// The calls, loaded once; a user text when they cannot be. Any thread; poppler serves
// several callers at once.
Result<const PopplerCalls*> poppler_calls();

}  // namespace kavelo::extract
