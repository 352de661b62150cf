#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "extract/page_images.h"
#include "extract/tesseract.h"
#include "platform/result.h"

namespace kavelo::extract {

inline constexpr int OCR_RENDER_WIDTH = 2000;
// A rendered page taller than this (a page over ten times as tall as wide) is refused
// rather than allocated.
inline constexpr int OCR_RENDER_MAX_HEIGHT = 20000;

// The library's file name on this system: pdfium.dll on Windows, libpdfium.so elsewhere.
inline constexpr std::string_view PDFIUM_LIBRARY_STEM = "pdfium";

inline constexpr std::string_view PDFIUM_MISSING =
    "PDF dạng ảnh (bản scan) cần file pdfium.dll đặt cạnh kavelo.exe. Nếu bồ đang chạy file exe thô tải từ "
    "artifact thì file này không đi kèm — hãy cài bằng file Kavelo_Setup_2.0.3.exe trong cùng artifact (bộ "
    "cài "
    "đã kèm sẵn pdfium.dll + Tesseract portable).";
inline constexpr std::string_view PDFIUM_UNUSABLE =
    "Đã thấy file pdfium.dll cạnh kavelo.exe nhưng Windows không nạp được nó (có thể file bị lỗi hoặc thiếu "
    "thư "
    "viện hệ thống đi kèm). Hãy cài lại bằng file Kavelo_Setup_2.0.3.exe trong cùng artifact trên GitHub "
    "Actions, "
    "hoặc tải lại pdfium.dll bản win-x64 tại https://github.com/bblanchon/pdfium-binaries/releases.";

class PdfDocument;

// A Vietnamese description of a PDF failure, by PDFium's error code (2: unreadable file,
// 3: not a PDF or damaged, 4: password, 5: unsupported encryption, 6: page or content error).
std::string pdf_error_text(unsigned long code);

// PDFium loaded at run time with every function bound by name; initialised on binding and
// destroyed and unloaded with the object. One binding serves one extraction; PDFium is not
// safe for two users at once, so callers hold `pdfium_lock()` for as long as they use it.
class Pdfium {
public:
    ~Pdfium();
    Pdfium(const Pdfium&) = delete;
    Pdfium& operator=(const Pdfium&) = delete;

    // Opens a PDF without password; the error is PDFium's description.
    Result<std::unique_ptr<PdfDocument>> open(const std::filesystem::path& path);

    struct Impl;

private:
    friend Result<std::unique_ptr<Pdfium>> bind_pdfium_from(const std::vector<std::filesystem::path>&,
                                                            const std::string&);
    explicit Pdfium(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// An opened document; closed (with its form environment) when the object goes. It must not
// outlive the Pdfium that opened it.
class PdfDocument {
public:
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int page_count() const;

    struct Impl;
    explicit PdfDocument(std::unique_ptr<Impl> impl);
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// Loads the library from the first of `folders` holding `library_name`, then by bare name
// through the system's own search (which never includes the current folder).
Result<std::unique_ptr<Pdfium>> bind_pdfium_from(const std::vector<std::filesystem::path>& folders,
                                                 const std::string& library_name);
// The library beside our executable, then the system's.
Result<std::unique_ptr<Pdfium>> bind_pdfium();

// Serialises every use of PDFium in the process (binding, rendering, release).
std::mutex& pdfium_lock();

// Renders each listed page at OCR_RENDER_WIDTH through ocr_rendered_pages, pages one after
// another, each while the pages before it are recognised. The caller holds pdfium_lock().
Result<std::string> ocr_pdf_pages(const TesseractSetup& setup, PdfDocument& document,
                                  const std::vector<int>& pages);

}  // namespace kavelo::extract
