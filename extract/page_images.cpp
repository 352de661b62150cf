#include "extract/page_images.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/output_file.h"
#include "platform/paths.h"
#include "platform/private_files.h"
#include "platform/process.h"

namespace kavelo::extract {

namespace {

// How far the strongest channel must stand above the weakest, and how bright it must be,
// for a pixel to count as stamp or ink colour rather than dark text.
constexpr int STAMP_SATURATION = 70;
constexpr int STAMP_BRIGHTNESS = 110;

// The page-image folder, made private to the user: other users must not be able to read
// the pages or to plant links under the names we write.
Status ensure_image_folder(const std::filesystem::path& folder) {
    return platform::ensure_private_folder(folder);
}

}  // namespace

unsigned char ocr_grey(unsigned char red, unsigned char green, unsigned char blue) {
    const int high = std::max({red, green, blue});
    const int low = std::min({red, green, blue});
    const bool coloured = high - low >= STAMP_SATURATION && high >= STAMP_BRIGHTNESS;
    if (coloured && (red == high || blue == high)) return 255;
    return static_cast<unsigned char>((77 * red + 150 * green + 29 * blue) >> 8);
}

Status write_page_image(const std::filesystem::path& path, const unsigned char* pixels, int width, int height,
                        int stride, PixelLayout layout) {
    platform::OutputFile::Options options;
    options.buffer_size = std::size_t{1} << 16;
    options.replace = true;
    options.access = platform::OutputFile::Access::owner;
    auto file = platform::OutputFile::create_new(path, options);
    if (!file) return Status::failure(file.error());
    Status st = (*file)->write("P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n");
    std::string row_bytes(static_cast<std::size_t>(width) * 3, '\0');
    for (int y = 0; y < height && st; ++y) {
        const unsigned char* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + static_cast<std::ptrdiff_t>(x) * layout.bytes_per_pixel;
            const char grey = static_cast<char>(ocr_grey(p[layout.red], p[layout.green], p[layout.blue]));
            std::memset(&row_bytes[static_cast<std::size_t>(x) * 3], grey, 3);
        }
        st = (*file)->write(row_bytes);
    }
    if (Status closed = (*file)->finish(false); st && !closed) st = closed;
    if (!st) {
        std::error_code ec;
        std::filesystem::remove(path, ec);  // a half-written page is of no use to anyone
    }
    return st;
}

std::filesystem::path page_image_path(std::size_t call, std::size_t n) {
    return platform::temp_dir() / "Kavelo" /
           ("ocr_" + std::to_string(platform::current_process_id()) + "_" + std::to_string(call) + "_" +
            std::to_string(n) + ".ppm");
}

Result<std::string> ocr_rendered_pages(const TesseractSetup& setup, std::size_t count,
                                       const RenderPage& render, std::mutex* render_lock) {
    using R = Result<std::string>;
    static std::atomic<std::size_t> calls{0};
    const std::size_t call = calls++;
    if (count == 0) return std::string();
    if (Status folder = ensure_image_folder(page_image_path(call, 0).parent_path()); !folder.ok())
        return R::failure(folder.error());

    // Each page is rendered and then recognised on a thread of its own, with at most one
    // page per core under way. The texts join in page order, and the error reported is the
    // one the pages would meet read one after another: the first failure in page order,
    // rendering before recognition.
    const std::size_t limit = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::future<R>> recognitions;
    for (std::size_t n = 0; n < count; ++n) {
        if (recognitions.size() >= limit) recognitions[recognitions.size() - limit].wait();
        // Either policy: without a free thread the page is done when its text is read.
        recognitions.push_back(std::async(std::launch::async | std::launch::deferred, [&, n] {
            const std::filesystem::path image = page_image_path(call, n);
            Status rendered;
            if (render_lock) {
                std::lock_guard lock(*render_lock);
                rendered = render(n, image);
            } else {
                rendered = render(n, image);
            }
            if (!rendered.ok()) return R::failure(rendered.error());
            auto page_text = ocr_image_file(setup, image);
            std::error_code ec;
            std::filesystem::remove(image, ec);
            return page_text;
        }));
    }
    // Every recognition is read, so that each one (a deferred one too) removes its image.
    std::string text;
    std::optional<std::string> ocr_error;
    for (std::future<R>& recognition : recognitions) {
        R page_text = recognition.get();
        if (ocr_error) continue;
        if (!page_text.ok()) {
            ocr_error = page_text.error();
            continue;
        }
        text += *page_text;
        text += '\n';
    }
    if (ocr_error) return R::failure(*ocr_error);
    return text;
}

}  // namespace kavelo::extract
