#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "extract/tesseract.h"
#include "platform/result.h"

namespace kavelo::extract {

// Where the channels of a rendered pixel lie.
struct PixelLayout {
    int bytes_per_pixel;
    int red;
    int green;
    int blue;
};
inline constexpr PixelLayout RGBA_PIXELS{4, 0, 1, 2};
inline constexpr PixelLayout BGRA_PIXELS{4, 2, 1, 0};

// The grey level OCR sees for one pixel: strongly red or blue pixels (stamps, signatures in
// ink) turn white, so the black text under a stamp stays legible; every other pixel keeps
// its luminance.
unsigned char ocr_grey(unsigned char red, unsigned char green, unsigned char blue);

// Writes the pixels as a binary PPM whose three channels all hold ocr_grey, creating the file afresh (a
// leftover of an earlier run with the same name goes) and never through a link; a half
// written file is removed.
Status write_page_image(const std::filesystem::path& path, const unsigned char* pixels, int width, int height,
                        int stride, PixelLayout layout);

// The image file of page `n` of the page list of recognition run `call`, in the user's
// private folder under the temporary folder.
std::filesystem::path page_image_path(std::size_t call, std::size_t n);

// Renders page `n` of a list to `image`; the user text of a failure otherwise.
using RenderPage = std::function<Status(std::size_t n, const std::filesystem::path& image)>;

// Renders and recognises `count` pages, every page on a thread of its own with at most one
// page per core under way; renderings hold `render_lock` when it is given (a library that
// serves one caller). The page texts each followed by "\n", in page order; or the error that
// reading the pages one after another would meet first (rendering a page before recognising
// it). Every page image is removed.
Result<std::string> ocr_rendered_pages(const TesseractSetup& setup, std::size_t count,
                                       const RenderPage& render, std::mutex* render_lock);

}  // namespace kavelo::extract
