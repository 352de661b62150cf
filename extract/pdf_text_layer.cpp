/*
 * Reads the whole file, has poppler place each page's words and lays them out page by page,
 * returning none as soon as a step fails.
 */
#include "extract/pdf_text_layer.h"

#include <vector>

#include "extract/layout_lines.h"
#include "extract/poppler_calls.h"
#include "platform/files.h"

namespace kavelo::extract {

std::optional<std::string> read_pdf_text_layer(const std::filesystem::path& path) {
    auto poppler = poppler_calls();
    if (!poppler) return std::nullopt;
    auto bytes = platform::read_file(path);
    if (!bytes.ok()) return std::nullopt;
    std::vector<std::vector<PlacedWord>> pages;
    if (!(*poppler)->text_layer(*bytes, pages)) return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Three pages without words give two newlines, not none.
        if (i > 0) text += '\n';
        text += layout_lines(std::move(pages[i]));
    }
    return text;
}

}  // namespace kavelo::extract
