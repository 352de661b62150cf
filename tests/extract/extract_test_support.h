#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "extract/extract.h"
#include "extract/tesseract.h"

namespace kavelo::extract::testing {

// A ZIP archive with the given (name, content) entries, deflated, written with libzip.
void write_zip(const std::filesystem::path& path,
               const std::vector<std::pair<std::string, std::string>>& entries);

// A .docx whose word/document.xml holds `body` inside the usual document and body elements.
void write_docx(const std::filesystem::path& path, const std::string& body);

// A PDF with blank pages of the given sizes in points (no text, nothing drawn).
std::string blank_pdf(const std::vector<std::pair<int, int>>& page_sizes);

// A PDF of the given objects (numbered from 1; the first is the catalog) with its cross-reference table.
std::string pdf_from_objects(const std::vector<std::string>& objects);

// `data` compressed with zlib, as a FlateDecode stream holds it.
std::string deflate(std::string_view data);

// A stream object: its dictionary entries (without the length) and its data.
std::string stream_object(const std::string& dict_entries, const std::string& data);

// A valid, white, one-bit PNG of the given size.
std::string png_bilevel(std::uint32_t width, std::uint32_t height);

// An executable shell script standing in for the OCR program.
std::filesystem::path write_program(const std::filesystem::path& path, const std::string& body);

// A setup that runs `program` with the given languages.
TesseractSetup fake_setup(const std::filesystem::path& program, const std::string& langs = "vie+eng");

std::filesystem::path fixture(const std::string& name);

// Both page renderers, for tests that run through each, named for the test list.
inline auto both_renderers() {
    return ::testing::Values(PdfRenderer::pdfium_or_poppler, PdfRenderer::poppler);
}
inline std::string renderer_name(const ::testing::TestParamInfo<PdfRenderer>& param_info) {
    return param_info.param == PdfRenderer::poppler ? "Poppler" : "Pdfium";
}

}  // namespace kavelo::extract::testing
