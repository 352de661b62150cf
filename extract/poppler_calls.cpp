// poppler's side of the extraction: built as its own module where poppler is loaded at run
// time (see poppler_calls.h), into the extraction library elsewhere.
#include "extract/poppler_calls.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <climits>
#include <cmath>
#include <memory>
#include <mutex>

namespace kavelo::extract {
namespace {

void ignore_diagnostic(const std::string&, void*) {}

// poppler prints its complaints about damaged files to stderr by default.
void quiet_poppler() {
    static std::once_flag quiet;
    std::call_once(quiet, [] { poppler::set_debug_error_function(ignore_diagnostic, nullptr); });
}

std::unique_ptr<poppler::document> load(const std::string& bytes) {
    quiet_poppler();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    return std::unique_ptr<poppler::document>(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
}

int page_count(const std::string& bytes) {
    try {
        auto doc = load(bytes);
        if (!doc) return POPPLER_UNOPENABLE;
        if (doc->is_locked()) return POPPLER_LOCKED;
        return doc->pages();
    } catch (...) {
        return POPPLER_UNOPENABLE;
    }
}

bool text_layer(const std::string& bytes, std::vector<std::vector<PlacedWord>>& pages) {
    try {
        auto doc = load(bytes);
        if (!doc || doc->is_locked()) return false;
        pages.clear();
        const int count = doc->pages();
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<poppler::page> page(doc->create_page(i));
            if (!page) continue;  // a page poppler cannot make is left out
            // Words with their places, so that columns side by side stay apart.
            std::vector<PlacedWord>& words = pages.emplace_back();
            for (const poppler::text_box& box : page->text_list()) {
                poppler::byte_array utf8 = box.text().to_utf8();
                const poppler::rectf r = box.bbox();
                words.push_back(
                    {std::string(utf8.begin(), utf8.end()), r.left(), r.top(), r.right(), r.bottom()});
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

PopplerRender render_page(const std::string& bytes, int index, int width, int max_height,
                          const PopplerPixels& pixels, Status& handed, double& width_pt, double& height_pt) {
    auto doc = load(bytes);
    if (!doc || doc->is_locked()) return PopplerRender::unopenable;
    if (index < 0 || index >= doc->pages()) return PopplerRender::no_such_page;
    std::unique_ptr<poppler::page> page(doc->create_page(index));
    if (!page) return PopplerRender::no_such_page;
    // The renderer turns the page by its own rotation; the width that counts is the turned one.
    const poppler::rectf box = page->page_rect(poppler::crop_box);
    const bool turned =
        page->orientation() == poppler::page::landscape || page->orientation() == poppler::page::seascape;
    width_pt = turned ? box.height() : box.width();
    height_pt = turned ? box.width() : box.height();
    const double scale = width_pt > 0 ? width / width_pt : 0;
    const double height = std::round(height_pt * scale);
    if (!(width_pt > 0) || !(height >= 1) || height > max_height) return PopplerRender::odd_size;
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_image_format(poppler::image::format_argb32);
    const double dpi = 72.0 * scale;
    poppler::image img = renderer.render_page(page.get(), dpi, dpi);
    if (!img.is_valid() || img.format() != poppler::image::format_argb32 || img.width() <= 0 ||
        img.height() <= 0 || img.width() > width + 1 || img.height() > max_height + 1) {
        return PopplerRender::empty_image;
    }
    // ARGB in a native-endian 32-bit word: blue, green, red, alpha in memory on the machines
    // we build for.
    handed = pixels(reinterpret_cast<const unsigned char*>(img.const_data()), img.width(), img.height(),
                    img.bytes_per_row());
    return PopplerRender::done;
}

constexpr PopplerCalls CALLS{&page_count, &text_layer, &render_page};

}  // namespace

#ifdef KAVELO_POPPLER_MODULE
// The module's one entry point, found by name.
extern "C" const PopplerCalls* kavelo_poppler_calls() { return &CALLS; }
#else
Result<const PopplerCalls*> poppler_calls() { return &CALLS; }
#endif

}  // namespace kavelo::extract
