#include "extract/pdf_text_layer.h"

#include <climits>
#include <memory>
#include <mutex>
#include <vector>

#include "extract/layout_lines.h"
#include "platform/files.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

namespace kavelo::extract {

namespace {

void ignore_diagnostic(const std::string&, void*) {}

}  // namespace

void quiet_poppler() {
    // poppler prints its complaints about damaged files to stderr by default.
    static std::once_flag quiet;
    std::call_once(quiet, [] { poppler::set_debug_error_function(ignore_diagnostic, nullptr); });
}

std::optional<std::string> read_pdf_text_layer(const std::filesystem::path& path) {
    quiet_poppler();

    auto bytes = platform::read_file(path);
    if (!bytes.ok() || bytes->size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    try {
        std::unique_ptr<poppler::document> doc(
            poppler::document::load_from_raw_data(bytes->data(), static_cast<int>(bytes->size())));
        if (!doc || doc->is_locked()) return std::nullopt;
        std::string text;
        const int pages = doc->pages();
        for (int i = 0; i < pages; ++i) {
            std::unique_ptr<poppler::page> page(doc->create_page(i));
            if (!page) continue;
            // Words with their places, so that columns side by side stay apart.
            std::vector<PlacedWord> words;
            for (const poppler::text_box& box : page->text_list()) {
                poppler::byte_array utf8 = box.text().to_utf8();
                const poppler::rectf r = box.bbox();
                words.push_back(
                    {std::string(utf8.begin(), utf8.end()), r.left(), r.top(), r.right(), r.bottom()});
            }
            if (i > 0) text += '\n';
            text += layout_lines(std::move(words));
        }
        return text;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace kavelo::extract
