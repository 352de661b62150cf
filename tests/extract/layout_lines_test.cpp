/*
 * Checks that text set in columns comes out with the columns apart, from word boxes, from a PDF's
 * text layer and from OCR of a stamped page. layout_lines is tested on words placed by hand, and
 * extract_text on a small signing table drawn as PDF text. ocr_grey is tested colour by colour,
 * and a similar table under a red stamp and a blue stroke then goes through the real Tesseract
 * with each renderer. In the expected text three spaces mark a column gap and one space joins
 * words of the same cell.
 */
#include "extract/layout_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/extract.h"
#include "extract/page_images.h"
#include "extract/pdf_renderer.h"
#include "extract/poppler_renderer.h"
#include "extract_test_support.h"
#include "support/temp_dir.h"

namespace kavelo::extract {
namespace {

TEST(LayoutLines, ColumnsSideBySideStayCells) {
    // The four numbers of a word are left, top, right and bottom, with y growing downwards: the
    // word at 130 comes out below the one at 100.
    struct Row {
        std::string name;
        std::vector<PlacedWord> words;
        std::string text;
    };
    // Gaps of 3 and 5 units give one space, while 240 (from 60 to 300) and 160 (from 40 to 200)
    // give three. Tops of 100 and 103 share a line and 130 starts a new one, with words 10 units
    // high. Each line ends in a newline, and no words give an empty string.
    const std::vector<Row> rows = {
        {"words of one line in any order",
         {{"nhận:", 40, 100, 70, 110}, {"Nơi", 10, 100, 35, 110}},
         "Nơi nhận:\n"},
        {"a wide gap between two columns",
         {{"Nơi", 10, 100, 30, 110},
          {"nhận:", 33, 100, 60, 110},
          {"KT.", 300, 101, 320, 111},
          {"BỘ", 323, 101, 340, 111},
          {"TRƯỞNG", 343, 101, 390, 111}},
         "Nơi nhận:   KT. BỘ TRƯỞNG\n"},
        {"lines top to bottom, a line a little lower still one line",
         {{"dưới", 10, 130, 40, 140}, {"trên", 10, 100, 40, 110}, {"phải", 200, 103, 230, 113}},
         "trên   phải\ndưới\n"},
        {"nothing", {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(layout_lines(row.words), row.text);
    }
}

// A signing table as a word processor writes it: two cells on the same baselines.
TEST(ExtractText, PdfTextLayerKeepsTableColumnsApart) {
    kavelo::testing::TempDir dir;
    // PDF y grows upwards, so 400 is the top line. The second Td is relative to the first: 60 +
    // 260 puts the right cell at x 320. The name at 320 has nothing to its left, and the expected
    // text shows it without indentation.
    const std::string content =
        "BT /F1 11 Tf 60 400 Td (Noi nhan:) Tj 260 0 Td (KT. CHU TICH) Tj ET\n"
        "BT /F1 11 Tf 60 385 Td (- Nhu Dieu 3;) Tj 260 0 Td (PHO CHU TICH) Tj ET\n"
        "BT /F1 11 Tf 60 370 Td (- Luu: VT.) Tj ET\n"
        "BT /F1 11 Tf 320 330 Td (Tran Van Binh) Tj ET\n"
        "BT /F1 11 Tf 60 300 Td (Quyet dinh nay co hieu luc ke tu ngay ky ban hanh.) Tj ET\n";
    // Position decides the object number: the stream is object 4 and the font object 5, as the
    // page dictionary names them.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 500] /Resources << /Font << /F1 5 0 R >> >> "
        "/Contents 4 0 R "
        ">>",
        testing::stream_object("", content), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    kavelo::testing::write_bytes(dir / "table.pdf", testing::pdf_from_objects(objects));
    ExtractOptions options;
    // With a locator that always fails, the expected text can come only from the PDF's own text
    // layer.
    options.locate = [] { return Result<TesseractSetup>::failure("không cần OCR"); };
    auto text = extract_text(dir / "table.pdf", options);
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(*text,
              "Noi nhan:   KT. CHU TICH\n- Nhu Dieu 3;   PHO CHU TICH\n- Luu: VT.\nTran Van Binh\n"
              "Quyet dinh nay co hieu luc ke tu ngay ky ban hanh.\n");
}

}  // namespace
}  // namespace kavelo::extract

namespace kavelo::extract {
namespace {

// Draws the circle as four cubic curves, starting at the rightmost point and going
// counterclockwise. The closing S strokes it with the colour and line width in force, so the
// caller must set both first.
std::string circle(double cx, double cy, double r) {
    // Distance of the control points that brings a cubic curve close to a quarter circle: a radius
    // of 48 gives about 26.5.
    const double c = 0.5523 * r;
    // std::to_string writes plain decimals without an exponent, which PDF numbers do not allow.
    auto n = [](double v) { return std::to_string(v); };
    return n(cx + r) + " " + n(cy) + " m " + n(cx + r) + " " + n(cy + c) + " " + n(cx + c) + " " + n(cy + r) +
           " " + n(cx) + " " + n(cy + r) + " c " + n(cx - c) + " " + n(cy + r) + " " + n(cx - r) + " " +
           n(cy + c) + " " + n(cx - r) + " " + n(cy) + " c " + n(cx - r) + " " + n(cy - c) + " " + n(cx - c) +
           " " + n(cy - r) + " " + n(cx) + " " + n(cy - r) + " c " + n(cx + c) + " " + n(cy - r) + " " +
           n(cx + r) + " " + n(cy - c) + " " + n(cx + r) + " " + n(cy) + " c S\n";
}

// A signing table whose name lies under a red stamp (two rings and red letters across it)
// and a blue signature stroke, as on a scanned decision.
std::string stamped_signing_table() {
    // Order matters, since later drawing covers earlier drawing: the name comes last and so stays
    // whole. The q and Q pair keeps the stamp's colours from leaking into it. The outer ring spans
    // x 312 to 408 and y 297 to 393, so the name starting at 320, 330 runs through it. RG colours
    // the rings and the stroke, rg the red letters.
    const std::string content =
        "BT /F1 12 Tf 50 420 Td (Noi nhan:) Tj 270 0 Td (KT. CHU TICH) Tj ET\n"
        "BT /F1 12 Tf 50 404 Td (- Nhu Dieu 3;) Tj 270 0 Td (PHO CHU TICH) Tj ET\n"
        "BT /F1 12 Tf 50 388 Td (- Luu: VT.) Tj ET\n"
        "q 0.85 0.1 0.1 RG 4 w " +
        circle(360, 345, 48) + "2 w " + circle(360, 345, 34) +
        "0.85 0.1 0.1 rg BT /F1 16 Tf 318 338 Td (UY BAN NHAN) Tj ET\n"
        "0.1 0.2 0.8 RG 2 w 300 325 m 340 360 380 300 420 345 c S Q\n"
        // Stamp and signature inks are translucent: the black letters under them stay black.
        "BT /F1 14 Tf 320 330 Td (Tran Van Binh) Tj ET\n";
    return testing::pdf_from_objects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 500] /Resources << /Font << /F1 5 0 R >> >> "
         "/Contents 4 "
         "0 R >>",
         testing::stream_object("", content), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

TEST(OcrGrey, StampAndInkColoursTurnWhite) {
    struct Row {
        const char* name;
        unsigned char r, g, b;
        int grey;  // -1: any dark value below 100
    };
    // Stamp red and ink blue are the colours drawn in stamped_signing_table: 0.85, 0.1 and 0.1 of
    // 255 round to 217, 26 and 26. The text under the stamp is also reddish (70 against 10) but
    // must stay dark, so a colour tint alone may not turn a pixel white.
    const std::vector<Row> rows = {
        {"stamp red", 217, 26, 26, 255},
        {"light stamp red", 240, 150, 150, 255},
        {"ink blue", 26, 51, 204, 255},
        {"black text", 20, 20, 20, -1},
        {"text under the stamp", 70, 10, 10, -1},
        {"white paper", 255, 255, 255, 255},
        {"grey text", 90, 90, 90, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int grey = ocr_grey(row.r, row.g, row.b);
        if (row.grey < 0) {
            // Dark pixels need only stay below 100, which leaves the exact grey formula free to
            // change.
            EXPECT_LT(grey, 100);
        } else {
            EXPECT_EQ(grey, row.grey);
        }
    }
}

// The real Tesseract through each renderer: the name under the stamp is read, and the two
// columns of the table stay apart.
class StampedScan : public ::testing::TestWithParam<PdfRenderer> {};

// The name function makes the two runs end in Poppler and Pdfium instead of an index.
INSTANTIATE_TEST_SUITE_P(Renderers, StampedScan, testing::both_renderers(), testing::renderer_name);

TEST_P(StampedScan, NameUnderTheStampIsRead) {
    kavelo::testing::TempDir dir;
    kavelo::testing::write_bytes(dir / "stamped.pdf", stamped_signing_table());
    auto setup = find_tesseract(process_locator_inputs());
    ASSERT_TRUE(setup.ok()) << setup.error();
    // Starts as a failure, so a branch that did not assign it would stop at the check after the
    // branches.
    Result<std::string> text = Result<std::string>::failure("not run");
    if (GetParam() == PdfRenderer::poppler) {
        auto pdf = PopplerPdf::open(dir / "stamped.pdf");
        ASSERT_TRUE(pdf.ok()) << pdf.error();
        // Pages are counted from 0, and this document has just one.
        text = (*pdf)->ocr_pages(*setup, {0});
    } else {
        // PDFium is not thread-safe, so the lock is taken before the library is bound. Being
        // declared first, it is released last, after the document has been closed.
        std::lock_guard lock(pdfium_lock());
        auto pdfium = bind_pdfium();
        ASSERT_TRUE(pdfium.ok()) << pdfium.error();
        auto document = (*pdfium)->open(dir / "stamped.pdf");
        ASSERT_TRUE(document.ok()) << document.error();
        text = ocr_pdf_pages(*setup, **document, {0});
    }
    ASSERT_TRUE(text.ok()) << text.error();
    // Only fragments are compared, because the stamp's own letters may be read differently from
    // one renderer to the other.
    EXPECT_NE(text->find("Tran Van Binh"), std::string::npos) << *text;
    // Three spaces after the left cell show that the column gap survived OCR; the next check rules
    // out the two cells being joined as one phrase.
    EXPECT_NE(text->find("Noi nhan:   "), std::string::npos) << *text;
    EXPECT_EQ(text->find("Noi nhan: KT"), std::string::npos) << *text;
}

}  // namespace
}  // namespace kavelo::extract
