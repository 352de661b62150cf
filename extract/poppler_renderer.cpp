#include "extract/poppler_renderer.h"

#include <climits>

#include "extract/page_images.h"
#include "extract/pdf_renderer.h"
#include "extract/poppler_calls.h"
#include "platform/files.h"

namespace kavelo::extract {
namespace {

Status render_page(const PopplerCalls& poppler, const std::string& bytes, int index,
                   const std::filesystem::path& image) {
    Status handed;
    double w = 0, h = 0;
    const PopplerRender outcome = poppler.render_page(
        bytes, index, OCR_RENDER_WIDTH, OCR_RENDER_MAX_HEIGHT,
        [&](const unsigned char* pixels, int width, int height, int stride) {
            return write_page_image(image, pixels, width, height, stride, BGRA_PIXELS);
        },
        handed, w, h);
    switch (outcome) {
        case PopplerRender::done:
            return handed;
        case PopplerRender::unopenable:
            return Status::failure("Không mở được PDF: " + pdf_error_text(3));
        case PopplerRender::no_such_page:
            return Status::failure("Không đọc được trang PDF: " + pdf_error_text(6));
        case PopplerRender::odd_size:
            return Status::failure("Không chuyển trang PDF thành ảnh: cỡ trang bất thường (" +
                                   std::to_string(w) + " x " + std::to_string(h) + " pt)");
        case PopplerRender::empty_image:
            break;
    }
    return Status::failure("Không chuyển trang PDF thành ảnh: ảnh trang trống");
}

}  // namespace

Result<std::unique_ptr<PopplerPdf>> PopplerPdf::open(const std::filesystem::path& path) {
    using R = Result<std::unique_ptr<PopplerPdf>>;
    auto poppler = poppler_calls();
    if (!poppler) return R::failure(poppler.error());
    auto bytes = platform::read_file(path);
    if (!bytes.ok()) return R::failure(bytes.error());
    if (bytes->size() > static_cast<std::size_t>(INT_MAX))
        return R::failure("Không mở được PDF: " + pdf_error_text(2));
    const int pages = (*poppler)->page_count(*bytes);
    if (pages == POPPLER_LOCKED) return R::failure("Không mở được PDF: " + pdf_error_text(4));
    if (pages < 0) return R::failure("Không mở được PDF: " + pdf_error_text(3));
    return std::unique_ptr<PopplerPdf>(new PopplerPdf(**poppler, std::move(*bytes), pages));
}

Result<std::string> PopplerPdf::ocr_pages(const TesseractSetup& setup, const std::vector<int>& pages) const {
    return ocr_rendered_pages(
        setup, pages.size(),
        [this, &pages](std::size_t n, const std::filesystem::path& image) {
            return render_page(poppler_, bytes_, pages[n], image);
        },
        nullptr);
}

}  // namespace kavelo::extract
