#include "extract/poppler_renderer.h"

#include <climits>
#include <cmath>

#include "extract/page_images.h"
#include "extract/pdf_renderer.h"
#include "extract/pdf_text_layer.h"
#include "platform/files.h"

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

namespace kavelo::extract {

namespace {

std::unique_ptr<poppler::document> load(const std::string& bytes) {
    return std::unique_ptr<poppler::document>(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
}

Status render_page(const std::string& bytes, int index, const std::filesystem::path& image) {
    const std::string unreadable = "Không đọc được trang PDF: " + pdf_error_text(6);
    auto doc = load(bytes);
    if (!doc || doc->is_locked()) return Status::failure("Không mở được PDF: " + pdf_error_text(3));
    if (index < 0 || index >= doc->pages()) return Status::failure(unreadable);
    std::unique_ptr<poppler::page> page(doc->create_page(index));
    if (!page) return Status::failure(unreadable);
    // The renderer turns the page by its own rotation; the width that counts is the turned one.
    const poppler::rectf box = page->page_rect(poppler::crop_box);
    const bool turned =
        page->orientation() == poppler::page::landscape || page->orientation() == poppler::page::seascape;
    const double w = turned ? box.height() : box.width();
    const double h = turned ? box.width() : box.height();
    const double scale = w > 0 ? OCR_RENDER_WIDTH / w : 0;
    const double height = std::round(h * scale);
    if (!(w > 0) || !(height >= 1) || height > OCR_RENDER_MAX_HEIGHT) {
        return Status::failure("Không chuyển trang PDF thành ảnh: cỡ trang bất thường (" + std::to_string(w) +
                               " x " + std::to_string(h) + " pt)");
    }
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_image_format(poppler::image::format_argb32);
    const double dpi = 72.0 * scale;
    poppler::image img = renderer.render_page(page.get(), dpi, dpi);
    if (!img.is_valid() || img.format() != poppler::image::format_argb32 || img.width() <= 0 ||
        img.height() <= 0 || img.width() > OCR_RENDER_WIDTH + 1 || img.height() > OCR_RENDER_MAX_HEIGHT + 1) {
        return Status::failure("Không chuyển trang PDF thành ảnh: ảnh trang trống");
    }
    // ARGB in a native-endian 32-bit word: blue, green, red, alpha in memory on the machines
    // we build for.
    return write_page_image(image, reinterpret_cast<const unsigned char*>(img.const_data()), img.width(),
                            img.height(), img.bytes_per_row(), BGRA_PIXELS);
}

}  // namespace

Result<std::unique_ptr<PopplerPdf>> PopplerPdf::open(const std::filesystem::path& path) {
    using R = Result<std::unique_ptr<PopplerPdf>>;
    quiet_poppler();
    auto bytes = platform::read_file(path);
    if (!bytes.ok()) return R::failure(bytes.error());
    if (bytes->size() > static_cast<std::size_t>(INT_MAX))
        return R::failure("Không mở được PDF: " + pdf_error_text(2));
    auto doc = load(*bytes);
    if (!doc) return R::failure("Không mở được PDF: " + pdf_error_text(3));
    if (doc->is_locked()) return R::failure("Không mở được PDF: " + pdf_error_text(4));
    const int pages = doc->pages();
    doc.reset();
    return std::unique_ptr<PopplerPdf>(new PopplerPdf(std::move(*bytes), pages));
}

Result<std::string> PopplerPdf::ocr_pages(const TesseractSetup& setup, const std::vector<int>& pages) const {
    return ocr_rendered_pages(
        setup, pages.size(),
        [this, &pages](std::size_t n, const std::filesystem::path& image) {
            return render_page(bytes_, pages[n], image);
        },
        nullptr);
}

}  // namespace kavelo::extract
