#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "extract/poppler_calls.h"
#include "extract/tesseract.h"
#include "platform/result.h"

namespace kavelo::extract {

// PDF pages turned into images by poppler, where PDFium cannot be loaded (a build that ships
// without it) or is not wanted. Unlike PDFium, poppler serves several callers at once, so
// the pages are rendered in parallel, each by its own copy of the document.
class PopplerPdf {
public:
    // The file read and parsed; the error is a user text.
    static Result<std::unique_ptr<PopplerPdf>> open(const std::filesystem::path& path);

    int page_count() const { return pages_; }

    // Renders each listed page (numbered from 0) at OCR_RENDER_WIDTH through
    // ocr_rendered_pages; the page texts each followed by "\n", or the first error text.
    Result<std::string> ocr_pages(const TesseractSetup& setup, const std::vector<int>& pages) const;

private:
    PopplerPdf(const PopplerCalls& poppler, std::string bytes, int pages)
        : poppler_(poppler), bytes_(std::move(bytes)), pages_(pages) {}
    const PopplerCalls& poppler_;
    std::string bytes_;  // poppler reads the file from here for as long as a document is open
    int pages_;
};

}  // namespace kavelo::extract
