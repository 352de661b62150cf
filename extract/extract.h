#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "extract/tesseract.h"
#include "parse/recognizer.h"
#include "platform/result.h"

namespace kavelo::extract {

inline constexpr std::size_t MIN_LAYER_LETTERS = 50;

inline constexpr std::string_view UNSUPPORTED_FORMAT =
    "Định dạng này chưa hỗ trợ nhận diện (hỗ trợ: PDF, DOCX, TXT, ảnh PNG/JPG).";
inline constexpr std::string_view TOO_LITTLE_TEXT =
    "Không đọc được nội dung từ file (file trống hoặc ảnh quá mờ).";
inline constexpr std::string_view PDF_NO_PAGES = "PDF không có trang nào.";
inline constexpr std::string_view TXT_TOO_LARGE = "File TXT quá lớn để nhận diện (tối đa 64 MB).";
// A text file larger than this is refused before it is read; every extraction keeps its peak
// memory under four times this size.
inline constexpr std::size_t TXT_SIZE_LIMIT = 64u * 1024 * 1024;

// Which library turns scanned PDF pages into images: PDFium where it can be loaded and
// poppler otherwise, or poppler alone.
enum class PdfRenderer { pdfium_or_poppler, poppler };

// poppler alone when the environment's KAVELO_PDF_RENDERER is "poppler"; the default otherwise.
PdfRenderer renderer_from_environment();

// How extraction finds the OCR program and renders pages; tests put choices of their own here.
struct ExtractOptions {
    std::function<Result<TesseractSetup>()> locate = locate_tesseract;
    PdfRenderer renderer = renderer_from_environment();
};

// The text of one attached file, chosen by its lower-cased extension (txt, pdf, docx and the
// image types), in NFC and valid UTF-8, with at least MIN_TEXT_ALNUM letters or digits; or
// the one text to show the user. Blocks for as long as OCR takes; runs on any worker thread,
// also two at once.
Result<std::string> extract_text(const std::filesystem::path& path, const ExtractOptions& options = {});

// extract_text followed by field recognition against the store's types and issuing bodies.
// A result with nothing recognised is still a result.
Result<parse::RecognitionResult> extract_and_recognize(const std::filesystem::path& path,
                                                       const std::vector<std::string>& known_types,
                                                       const std::vector<std::string>& known_issuers);

// The PDF text layer's choice: the layer itself, the layer behind OCR header lines of the
// first page, or OCR of the first and last page when the layer is thin or missing.
Result<std::string> choose_pdf_text(const std::filesystem::path& path,
                                    const std::optional<std::string>& layer,
                                    const ExtractOptions& options = {});

// The number and date lines of `ocr_text` that `layer` lacks, in front of the layer.
std::string merge_header_lines(std::string_view ocr_text, std::string_view layer);

}  // namespace kavelo::extract
