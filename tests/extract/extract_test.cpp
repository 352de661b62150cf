/*
 * Runs text extraction over plain text, Word, PDF and image files and compares the text or the
 * error that comes back. OCR is steered through the locate function in ExtractOptions: it can
 * fail, return a small script whose output or log the test controls, or find the real Tesseract. A
 * failing locator shows which inputs need OCR, and a script's log shows whether and on what it
 * ran. Further tests call the PDF layer choice and the header merge directly, or go on to
 * recognition.
 */
#include "extract/extract.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "extract/docx_reader.h"
#include "extract/pdf_renderer.h"
#include "extract_test_support.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/os_errors.h"
#include "support/temp_dir.h"
#include "text/unicode.h"

namespace kavelo::extract {
namespace {

using testing::fake_setup;
using testing::fixture;
using testing::write_docx;
using testing::write_program;

// Exactly the least that counts as enough text: dropping one digit gives 19 and is refused in
// TextFiles, although the blanks would bring that string to 22 characters.
const std::string TWENTY = "Quyết định số 123456789";  // 11 letters + 9 digits

ExtractOptions no_ocr() {
    ExtractOptions options;
    // The lookup fails with a known message, so a test that gets this message back knows that OCR
    // was asked for.
    options.locate = [] { return Result<TesseractSetup>::failure(std::string(TESSERACT_NOT_INSTALLED)); };
    return options;
}

ExtractOptions with_program(const std::filesystem::path& program) {
    ExtractOptions options;
    // The path is captured by value because the function is called after the caller's argument may
    // be gone.
    options.locate = [program] { return Result<TesseractSetup>(fake_setup(program)); };
    return options;
}

// Works on its own copy, so it can wrap the result of with_program without changing options used
// elsewhere.
ExtractOptions through_poppler(ExtractOptions options) {
    options.renderer = PdfRenderer::poppler;
    return options;
}

TEST(ExtractText, ReaderChosenByExtension) {
    kavelo::testing::TempDir dir;
    // Every file holds text, so only the reader decides the outcome.
    struct Row {
        std::string name;
        std::string file;
        std::string error;  // empty: text comes back
    };
    // The content is plain text throughout, so the error names the reader that was picked.
    // REPORT.PDF is not a PDF at all, yet the locator's message is expected: a missing OCR program
    // is reported ahead of a file that cannot be opened. In ".pdf" the dot starts the name and is
    // no extension.
    const std::vector<Row> rows = {
        {"txt", "notes.txt", ""},
        {"upper-case TXT", "NOTES.TXT", ""},
        {"last extension counts", "notes.pdf.txt", ""},
        {"upper-case PDF is a PDF", "REPORT.PDF", std::string(TESSERACT_NOT_INSTALLED)},
        {"upper-case JPEG is an image", "scan.JPEG", std::string(TESSERACT_NOT_INSTALLED)},
        {"webp is an image", "scan.webp", std::string(TESSERACT_NOT_INSTALLED)},
        {"docx", "letter.docx", std::string(DOCX_INVALID)},
        {"old Word file", "letter.doc", std::string(UNSUPPORTED_FORMAT)},
        {"only a leading dot", ".pdf", std::string(UNSUPPORTED_FORMAT)},
        {"no dot", "README", std::string(UNSUPPORTED_FORMAT)},
        {"other extension", "table.xlsx", std::string(UNSUPPORTED_FORMAT)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Written anew for each row, since notes.txt and NOTES.TXT are one file where the file
        // system ignores case.
        kavelo::testing::write_bytes(dir / row.file, TWENTY + " về việc ban hành");
        auto text = extract_text(dir / row.file, no_ocr());
        if (row.error.empty()) {
            ASSERT_TRUE(text.ok()) << text.error();
        } else {
            ASSERT_FALSE(text.ok());
            EXPECT_EQ(text.error(), row.error);
        }
    }
}

TEST(ExtractText, TextFiles) {
    kavelo::testing::TempDir dir;
    const std::string nfd = text::to_nfd(TWENTY);
    // Guards the decomposed row below: if to_nfd changed nothing, that row would pass without
    // testing composition.
    ASSERT_NE(nfd, TWENTY);
    struct Row {
        std::string name;
        std::string bytes;
        std::string text;  // empty: too little text
    };
    // The threshold counts letters and digits of any script: the last row has ten letters and ten
    // digits. Invalid bytes are replaced one for one, so two bad bytes give two replacement
    // characters. The TCVN3 literal is split before "c" because C++ would otherwise read that
    // letter as part of the hex escape. A byte-order mark stays in the text.
    const std::vector<Row> rows = {
        {"twenty letters or digits", TWENTY, TWENTY},
        {"nineteen", "Quyết định số 12345678", ""},
        {"empty", "", ""},
        {"decomposed comes back composed", nfd, TWENTY},
        {"byte-order mark stays", "\xEF\xBB\xBF" + TWENTY, "\xEF\xBB\xBF" + TWENTY},
        {"invalid bytes replaced", "Quy\xff\xfet " + TWENTY, "Quy\xEF\xBF\xBD\xEF\xBF\xBDt " + TWENTY},
        {"8-bit TCVN3 file becomes Unicode",
         "Th\xABng t\xAD li\xAAn t\xDE"
         "ch s\xE8 12 v\xAA vi\xD6"
         "c \xAE\xA9t \xAE\xAAi",
         "Thông tư liên tịch số 12 vê việc đât đêi"},
        {"TCVN3 shown as Latin-1 becomes Unicode", "Th«ng t­ liªn tÞch sè 12 vª viÖc ®©t ®ªi",
         "Thông tư liên tịch số 12 vê việc đât đêi"},
        {"digits of other scripts count",
         "Quyết định x \xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5\xD9\xA6\xD9\xA7\xD9\xA8\xD9\xA9\xD9\xA0",
         "Quyết định x \xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5\xD9\xA6\xD9\xA7\xD9\xA8\xD9\xA9\xD9\xA0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kavelo::testing::write_bytes(dir / "a.txt", row.bytes);
        auto text = extract_text(dir / "a.txt", no_ocr());
        if (row.text.empty()) {
            ASSERT_FALSE(text.ok());
            EXPECT_EQ(text.error(), TOO_LITTLE_TEXT);
        } else {
            ASSERT_TRUE(text.ok()) << text.error();
            EXPECT_EQ(*text, row.text);
        }
    }
    // A file that cannot be opened gives the system's own message, not the one for too little
    // text.
    auto missing = extract_text(dir / "missing.txt", no_ocr());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), kavelo::testing::os_error_text(std::errc::no_such_file_or_directory));
}

// A text of `size` bytes or more made of `unit` repeated.
std::string repeated(std::string_view unit, std::size_t size) {
    std::string out;
    // The last unit may overshoot size by less than its own length, so this reserve covers the
    // whole result. The unit must not be empty, or the loop below would not end.
    out.reserve(size + unit.size());
    while (out.size() < size) out.append(unit);
    return out;
}

TEST(ExtractText, LargeTextFilesAreCleanedLikeSmallOnes) {
    // Several megabytes, so the text is cleaned piece by piece; each row puts what could go
    // wrong at a piece's end everywhere.
    const std::size_t size = 3u << 20;
    struct Row {
        const char* name;
        std::string bytes;
    };
    // A cut between a letter and its combining mark would leave them uncomposed, and a cut inside
    // a byte sequence would change how it is replaced. Short repeating units make such spots fall
    // at nearly every offset. The last row has only letters with marks until its final words, so a
    // search for a blank to cut at finds none for megabytes.
    const std::vector<Row> rows = {
        {"decomposed Vietnamese", repeated(text::to_nfd(TWENTY + " Ủy ban, tỉnh. "), size)},
        {"marks after blanks and punctuation", repeated("a \xCC\x81.\xCC\x83"
                                                        "1\xCC\x80\n\xCC\x89 ",
                                                        size)},
        {"signs that compose with a slash", repeated("<\xCC\xB8=\xCC\xB8>\xCC\xB8 x ", size)},
        {"invalid bytes and cut sequences", repeated("Quy\xff\xfet \xE1\xBB \xE1 " + TWENTY, size)},
        {"no place to cut for megabytes", repeated("\xC3\xAA\xCC\xA3", size) + " " + TWENTY},
    };
    kavelo::testing::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kavelo::testing::write_bytes(dir / "big.txt", row.bytes);
        auto got = extract_text(dir / "big.txt", no_ocr());
        ASSERT_TRUE(got.ok()) << got.error();
        // The reference result is made in one go over the whole input, repairing invalid bytes
        // first so that composition works on valid UTF-8.
        const std::string whole = text::to_nfc(text::make_valid_utf8(row.bytes));
        ASSERT_EQ(got->size(), whole.size());
        // A plain truth check, because EXPECT_EQ would print and compare megabytes of text on a
        // mismatch.
        EXPECT_TRUE(*got == whole);
    }
}

TEST(ExtractText, TextFilesOverTheSizeLimitAreRefusedUnread) {
    struct Row {
        const char* name;
        std::uintmax_t size;
        std::string error;
    };
    // The error tells whether the file was read: at the limit its content is judged and found too
    // thin, while one byte more is refused for its size alone.
    const std::vector<Row> rows = {
        {"at the limit is read", TXT_SIZE_LIMIT, std::string(TOO_LITTLE_TEXT)},
        {"one byte over", TXT_SIZE_LIMIT + 1, std::string(TXT_TOO_LARGE)},
        {"300 MB", 300u << 20, std::string(TXT_TOO_LARGE)},
    };
    kavelo::testing::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        { std::ofstream(dir / "huge.txt", std::ios::binary | std::ios::trunc) << "Số"; }
        // Growing the file pads it with zero bytes, which are neither letters nor digits, so a
        // file that is read still holds only the two letters of "Số".
        std::filesystem::resize_file(dir / "huge.txt", row.size);  // sparse: no disk used
        auto text = extract_text(dir / "huge.txt", no_ocr());
        ASSERT_FALSE(text.ok());
        EXPECT_EQ(text.error(), row.error);
        // The path that also recognises must apply the same limit and pass the error on unchanged.
        auto recognized = extract_and_recognize(dir / "huge.txt", {}, {});
        ASSERT_FALSE(recognized.ok());
        EXPECT_EQ(recognized.error(), row.error);
    }
}

TEST(ExtractText, DocxBody) {
    kavelo::testing::TempDir dir;
    write_docx(
        dir / "qd.docx",
        "<w:p><w:r><w:t>CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Số: 12/QĐ-UBND</w:t><w:tab/><w:t>Hà Nội, ngày 5 tháng 3 năm 2024</w:t></w:r></w:p>");
    auto text = extract_text(dir / "qd.docx", no_ocr());
    ASSERT_TRUE(text.ok()) << text.error();
    // The w:tab between the number and the place becomes one blank, and each paragraph ends in a
    // line break.
    EXPECT_EQ(*text, "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\nSố: 12/QĐ-UBND Hà Nội, ngày 5 tháng 3 năm 2024\n");

    // A valid document, but "Số 1" has only three letters and digits, so the minimum applies to
    // Word files too.
    write_docx(dir / "empty.docx", "<w:p><w:r><w:t>Số 1</w:t></w:r></w:p>");
    auto thin = extract_text(dir / "empty.docx", no_ocr());
    ASSERT_FALSE(thin.ok());
    EXPECT_EQ(thin.error(), TOO_LITTLE_TEXT);
}

// A failed lookup of the OCR program is no error as long as the PDF has a text layer to fall back
// on; PdfFailures shows the same lookup failing for a scan.
TEST(ExtractText, PdfTextLayerWithoutOcr) {
    struct Row {
        std::string name;
        std::string file;
        std::string contains;
    };
    const std::vector<Row> rows = {
        {"header clues: layer as it is", "pdf_text_layer_header.pdf", "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM"},
        {"no clues and no OCR program: layer as it is", "pdf_text_layer_without_header.pdf",
         "Báo cáo tổng kết công tác chuyển đổi số"},
        {"mostly digits and no OCR program: layer as it is", "pdf_text_layer_mostly_digits.pdf",
         "Bảng số liệu"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto text = extract_text(fixture(row.file), no_ocr());
        ASSERT_TRUE(text.ok()) << text.error();
        EXPECT_NE(text->find(row.contains), std::string::npos) << *text;
    }
}

TEST(ExtractText, HeaderLayerNeedsNoOcrProgram) {
    kavelo::testing::TempDir dir;
    auto log = dir / "log";
    // The script's only effect is to append to the log, so the absence of the log proves that it
    // never ran, although it was available.
    auto program = write_program(dir / "tess", "echo run >> '" + log.string() + "'");
    auto text = extract_text(fixture("pdf_text_layer_header.pdf"), with_program(program));
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST(ChoosePdfText, DecomposedHeaderCluesNeedNoOcr) {
    kavelo::testing::TempDir dir;
    auto log = dir / "log";
    auto program = write_program(dir / "tess", "echo run >> '" + log.string() + "'");
    const std::string layer =
        text::to_nfd("CỘNG HOÀ XÃ HỘI CHỦ NGHĨA VIỆT NAM\nĐộc lập - Tự do - Hạnh phúc\nQuyết định");
    // The layer is passed in by hand with a PDF whose own layer does send it to OCR, as
    // ThinLayerTakesHeaderLinesFromOcr shows. So the decision must come from the clues in this
    // decomposed text, which is also returned as it was, without composing.
    auto text = choose_pdf_text(fixture("pdf_text_layer_mostly_digits.pdf"), layer, with_program(program));
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(*text, layer);
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST(ExtractText, ThinLayerTakesHeaderLinesFromOcr) {
    kavelo::testing::TempDir dir;
    auto log = dir / "log";
    // The script logs what follows the last underscore of the image path, which leaves the page
    // part such as "0.ppm", then prints fixed lines. Of these only the number line and the date
    // line are header lines; the title and the stray word are dropped.
    auto program = write_program(
        dir / "tess", "echo \"${1##*_}\" >> '" + log.string() +
                          "'\nprintf '  Số: 12/QĐ-UBND  \\nBảng   SỐ   LIỆU\\nNgày 5 tháng 3\\nrác\\n'");
    auto text = extract_text(fixture("pdf_text_layer_mostly_digits.pdf"), with_program(program));
    ASSERT_TRUE(text.ok()) << text.error();
    // Searching backwards from position 0 is a prefix test: the kept lines come first, trimmed and
    // in OCR order, followed by the original layer.
    EXPECT_EQ(text->rfind("Số: 12/QĐ-UBND\nNgày 5 tháng 3\nBảng số liệu\n", 0), 0u) << *text;
    // First page only, once per segmentation mode at most.
    EXPECT_EQ(kavelo::testing::read_bytes(log), "0.ppm\n");
}

TEST(MergeHeaderLines, KeepsNewNumberAndDateLines) {
    struct Row {
        std::string name;
        std::string ocr;
        std::string layer;
        std::string text;
    };
    // Lines are compared with the layer after composing, lower-casing and collapsing blanks, but
    // the output keeps each side's own spelling. A date needs "ngày" and "tháng" on one line, so
    // the two halves on separate lines are dropped. Repeats are checked against the layer only,
    // not against each other, so a number read twice stays twice. With nothing kept, the layer
    // comes back without an added break.
    const std::vector<Row> rows = {
        {"number line the layer lacks", "Số: 12/QĐ-UBND\n", "nội dung", "Số: 12/QĐ-UBND\nnội dung"},
        {"same line after collapsing and lower-casing", "SỐ: 12/QĐ-UBND", "số:   12/qđ-ubnd\nx",
         "số:   12/qđ-ubnd\nx"},
        {"layer in decomposed form", "Số: 12/QĐ-UBND", text::to_nfd("Số: 12/QĐ-UBND"),
         text::to_nfd("Số: 12/QĐ-UBND")},
        {"unaccented so:", "so: 5", "x", "so: 5\nx"},
        {"date needs both words", "ngày 5\ntháng 3\nngày 5 tháng 3", "x", "ngày 5 tháng 3\nx"},
        {"read twice, kept twice", "Số: 1\nSố: 1", "x", "Số: 1\nSố: 1\nx"},
        {"nothing to keep", "QUYẾT ĐỊNH\n\n", "x", "x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(merge_header_lines(row.ocr, row.layer), row.text);
    }
}

// Scanned pages read through either renderer give the same texts.
class ScannedPdf : public ::testing::TestWithParam<PdfRenderer> {};

// Runs each ScannedPdf test once per renderer, including the one with the real OCR program further
// down.
INSTANTIATE_TEST_SUITE_P(Renderers, ScannedPdf, testing::both_renderers(), testing::renderer_name);

TEST_P(ScannedPdf, PagesAtTheOcrWidth) {
    kavelo::testing::TempDir dir;
    struct Row {
        std::string name;
        std::string file;
        std::string text;
    };
    // The fake prints each page image's size; the pages differ in height.
    const std::vector<Row> rows = {
        {"three pages: first and last", "pdf_scan_three_pages.pdf",
         "Trang 2000x1000 Quyết định\n\nTrang 2000x500 Quyết định\n\n"},
        {"two pages: both", "pdf_scan_two_pages.pdf",
         "Trang 2000x1000 Quyết định\n\nTrang 2000x1200 Quyết định\n\n"},
    };
    // The second line of the PPM header holds width and height, so "2000 1000" is printed as
    // "2000x1000". The differing heights identify the pages: of three, the middle one is not read.
    // The echo ends each page's text with one break and extraction adds another.
    auto program = write_program(dir / "tess",
                                 "size=$(head -n 2 \"$1\" | tail -n 1 | tr ' ' x)\n"
                                 "echo \"Trang $size Quyết định\"");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExtractOptions options = with_program(program);
        // Replaces only the renderer and keeps the fake program, so both renderers must scale a
        // page to the same pixel size.
        options.renderer = GetParam();
        auto text = extract_text(fixture(row.file), options);
        ASSERT_TRUE(text.ok()) << text.error();
        EXPECT_EQ(*text, row.text);
    }
}

TEST(ExtractText, PdfFailures) {
    kavelo::testing::TempDir dir;
    // Would print text if it were reached, and its lookup succeeds, so the rows using it fail
    // because of the PDF and not because of OCR.
    auto program = write_program(dir / "tess", "echo never");
    kavelo::testing::write_bytes(dir / "empty.pdf", testing::blank_pdf({}));
    // Starts like a PDF but has no usable body, so the failure comes on opening it and not from
    // the extension.
    kavelo::testing::write_bytes(dir / "broken.pdf", "%PDF-1.4\nthis is not a PDF body at all");
    struct Row {
        std::string name;
        std::filesystem::path file;
        ExtractOptions options;
        std::string error;
    };
    // Both renderers must report the same two messages, so the caller cannot tell from the error
    // which one was used.
    const std::vector<Row> rows = {
        {"scan without OCR program gets the locator's message", fixture("pdf_scan_vietnamese.pdf"), no_ocr(),
         std::string(TESSERACT_NOT_INSTALLED)},
        {"no pages", dir / "empty.pdf", with_program(program), std::string(PDF_NO_PAGES)},
        {"PDFium cannot open it", dir / "broken.pdf", with_program(program),
         "Không mở được PDF: file không phải PDF hoặc đã bị hỏng"},
        {"no pages, through poppler", dir / "empty.pdf", through_poppler(with_program(program)),
         std::string(PDF_NO_PAGES)},
        {"poppler cannot open it", dir / "broken.pdf", through_poppler(with_program(program)),
         "Không mở được PDF: file không phải PDF hoặc đã bị hỏng"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto text = extract_text(row.file, row.options);
        ASSERT_FALSE(text.ok());
        EXPECT_EQ(text.error(), row.error);
    }
}

TEST(ExtractText, ImageThroughTheOcrProgram) {
    kavelo::testing::TempDir dir;
    auto seen = dir / "seen";
    // The script joins its working directory and its argument. That this equals the fixture's full
    // path shows that the program runs in the image's folder, gets a relative name and reads the
    // original rather than a copy.
    auto program = write_program(
        dir / "tess", "echo \"$(pwd)/$1\" > '" + seen.string() + "'; echo 'Số: 12/QĐ-UBND ngày 5 tháng 3'");
    auto text = extract_text(fixture("image_vietnamese.png"), with_program(program));
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(*text, "Số: 12/QĐ-UBND ngày 5 tháng 3\n");
    EXPECT_EQ(kavelo::testing::read_bytes(seen), fixture("image_vietnamese.png").string() + "\n");

    // A successful run whose output has no letters or digits is still refused, so OCR results face
    // the same minimum as text files.
    auto blurred = write_program(dir / "blur", "echo '~ ~ ~'");
    auto thin = extract_text(fixture("image_vietnamese.png"), with_program(blurred));
    ASSERT_FALSE(thin.ok());
    EXPECT_EQ(thin.error(), TOO_LITTLE_TEXT);
}

// The real Tesseract and each real renderer, end to end.
TEST_P(ScannedPdf, RealOcr) {
    ExtractOptions options;
    // Looks for the installed program with this process's own inputs, so the test needs a working
    // Tesseract on the machine.
    options.locate = [] { return find_tesseract(process_locator_inputs()); };
    options.renderer = GetParam();
    auto text = extract_text(fixture("pdf_scan_vietnamese.pdf"), options);
    ASSERT_TRUE(text.ok()) << text.error();
    // Only two phrases are looked for, since the rest of real OCR output can vary between
    // renderers and installations.
    EXPECT_NE(text->find("QUYẾT ĐỊNH"), std::string::npos) << *text;
    EXPECT_NE(text->find("kế hoạch"), std::string::npos) << *text;
}

TEST(ExtractAndRecognize, RealImageAndErrors) {
    // Kept as the reference: the copy in the folder with Vietnamese letters must later give the
    // same code.
    auto result = extract_and_recognize(fixture("image_vietnamese.png"), {"Quyết định"}, {});
    ASSERT_TRUE(result.ok()) << result.error();
    {
        // A folder with Vietnamese letters, as a user's own folders have: the OCR program is
        // never handed a path it cannot spell (Windows' code pages cannot).
        kavelo::testing::TempDir dir;
        // The name is converted from UTF-8 explicitly, because a narrow string would be read in
        // the current code page on Windows.
        const auto folder = dir.path() / platform::path_from_utf8("Ảnh quét của tôi");
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(fixture("image_vietnamese.png"), folder / "scan.png");
        auto in_folder = extract_and_recognize(folder / "scan.png", {"Quyết định"}, {});
        ASSERT_TRUE(in_folder.ok()) << in_folder.error();
        EXPECT_EQ(in_folder->code, result->code);
    }

    kavelo::testing::TempDir dir;
    // The content alone would be enough text, so the refusal rests on the .doc extension.
    kavelo::testing::write_bytes(dir / "old.doc", TWENTY);
    auto doc = extract_and_recognize(dir / "old.doc", {}, {});
    ASSERT_FALSE(doc.ok());
    EXPECT_EQ(doc.error(), UNSUPPORTED_FORMAT);

    // Five letters, below the minimum of twenty, so the extraction error must come through before
    // recognition matters.
    kavelo::testing::write_bytes(dir / "little.txt", "ít chữ");
    auto little = extract_and_recognize(dir / "little.txt", {}, {});
    ASSERT_FALSE(little.ok());
    EXPECT_EQ(little.error(), TOO_LITTLE_TEXT);

    // Text in which nothing is recognised is still a result.
    kavelo::testing::write_bytes(dir / "plain.txt", "abcdefghij klmnopqrst uvwxyz");
    auto plain = extract_and_recognize(dir / "plain.txt", {}, {});
    ASSERT_TRUE(plain.ok()) << plain.error();
}

}  // namespace
}  // namespace kavelo::extract
