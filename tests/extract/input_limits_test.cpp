/*
 * Checks that PDFs and images which are too large inside, or damaged, are refused with the right
 * message. The inputs are small on disk but inflate to, or declare, far more than they weigh, and
 * they are assembled byte by byte from the helpers here and in the test support. Two tables drive
 * check_pdf_limits and check_image_file directly. The ExtractText cases then go through
 * extract_text, two of them with a script in place of the OCR program that leaves a marker file if
 * it is started.
 */
#include "extract/input_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/extract.h"
#include "extract_test_support.h"
#include "support/temp_dir.h"

namespace kavelo::extract {
namespace {

using testing::deflate;
using testing::fixture;
using testing::pdf_from_objects;
using testing::stream_object;

constexpr std::size_t MiB = 1u << 20;

// A one-page PDF whose page draws the given content streams (objects 4 on) and holds the
// given further objects after them.
std::string pdf_with_streams(const std::vector<std::string>& contents,
                             const std::vector<std::string>& extra = {}) {
    // Objects 1 to 3 are the catalog, page tree and page, so the contents start at 4. They must be
    // pushed before the extra objects, or these references would point at the wrong ones.
    std::string refs;
    for (std::size_t i = 0; i < contents.size(); ++i) refs += std::to_string(4 + i) + " 0 R ";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents [" + refs + "] >>"};
    for (const std::string& c : contents) objects.push_back(c);
    // The page does not refer to these objects, so a row that expects a refusal because of one
    // needs the check to look beyond what the page draws.
    for (const std::string& e : extra) objects.push_back(e);
    return pdf_from_objects(objects);
}

// Spaces are valid content that draws nothing, and they compress to a tiny fraction of their size,
// so the file stays small whatever inflated_size is.
std::string flate_content(std::size_t inflated_size) {
    return stream_object("/Filter /FlateDecode", deflate(std::string(inflated_size, ' ')));
}

TEST(CheckPdfLimits, StreamsInflatedWithABound) {
    // One byte past the bound, so the rows using it also pin where the bound lies.
    const std::string big = std::string(PDF_CONTENT_STREAM_LIMIT + 1, ' ');
    const std::string image_dict =
        "/Type /XObject /Subtype /Image /BitsPerComponent 1 /ColorSpace /DeviceGray ";
    struct Row {
        std::string name;
        std::string pdf;
        bool refused;
    };
    // Five streams of 15 MiB add up to 75 MiB, which tests the running total. The 30000 x 30000
    // image inflates to one byte but declares 900 million pixels, so it must be judged by its
    // dictionary. The page-size image holds just what it declares, 310 x 3508 bytes. The font row
    // carries the same data as the refused content stream and is accepted, so the bound depends on
    // the kind of stream.
    const std::vector<Row> rows = {
        {"an ordinary page", pdf_with_streams({flate_content(MiB)}), false},
        {"a content stream past its bound",
         pdf_with_streams({stream_object("/Filter /FlateDecode", deflate(big))}), true},
        {"the same behind two Flate filters",
         pdf_with_streams({stream_object("/Filter [/FlateDecode /FlateDecode]", deflate(deflate(big)))}),
         true},
        {"streams each within the bound, together past the total",
         pdf_with_streams(std::vector<std::string>(5, flate_content(15 * MiB))), true},
        {"an image declaring 30000 x 30000 pixels",
         pdf_with_streams(
             {flate_content(10)},
             {stream_object(image_dict + "/Width 30000 /Height 30000 /Filter /FlateDecode", deflate("x"))}),
         true},
        {"an image of page size",
         pdf_with_streams({flate_content(10)},
                          {stream_object(image_dict + "/Width 2480 /Height 3508 /Filter /FlateDecode",
                                         deflate(std::string(2480 / 8 * 3508, '\xff')))}),
         false},
        {"a font larger than a page description",
         pdf_with_streams({flate_content(10)},
                          {stream_object("/Length1 " + std::to_string(big.size()) + " /Filter /FlateDecode",
                                         deflate(big))}),
         false},
        {"damaged compressed data is left to the libraries",
         pdf_with_streams({stream_object("/Filter /FlateDecode", "not zlib at all")}), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Status st = check_pdf_limits(row.pdf);
        EXPECT_EQ(!st.ok(), row.refused) << st.error();
        // A refused row also pins the message, so a refusal for some other reason fails the test.
        if (row.refused) {
            EXPECT_EQ(st.error(), PDF_TOO_LARGE_INSIDE);
        }
    }
}

TEST(ExtractText, InflatingPdfRefusedBeforeAnyLibraryReadsIt) {
    kavelo::testing::TempDir dir;
    auto marker = dir / "ran";
    auto program = testing::write_program(dir / "tess", "touch '" + marker.string() + "'; echo never");
    kavelo::testing::write_bytes(dir / "bomb.pdf",
                                 pdf_with_streams({flate_content(PDF_CONTENT_STREAM_LIMIT + 1)}));
    ExtractOptions options;
    // Hands extract_text the script instead of searching for an installed Tesseract.
    options.locate = [program] { return Result<TesseractSetup>(testing::fake_setup(program)); };
    auto text = extract_text(dir / "bomb.pdf", options);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error(), PDF_TOO_LARGE_INSIDE);
    // The script's first command creates the marker, so its absence shows that OCR was not
    // started.
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// High byte first, as JPEG stores numbers: 8000 is 0x1F40 and gives 1F 40, where le16 gives 40 1F.
// Values above 0xFFFF do not fit.
std::string be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// The segment lengths count their own two bytes: 16 is 2 + 14, and 17 is 2 + 1 + 2 + 2 + 10. The
// frame header stores the height before the width. No picture data follows, so only code that
// stops at the header can accept the result.
std::string jpeg_header(unsigned width, unsigned height) {
    // SOI, an APP0 segment, then a baseline frame header.
    return std::string("\xFF\xD8\xFF\xE0", 4) + be16(16) + std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14) +
           std::string("\xFF\xC0", 2) + be16(17) + std::string(1, '\x08') + be16(height) + be16(width) +
           std::string(10, '\x01');
}

// Each page is a directory of 30 bytes: a count, two entries of 12 bytes for width and height, and
// the offset of the next directory.
std::string tiff_pages(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& sizes) {
    std::string out = std::string("II*\0", 4) + le32(8);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Must be computed before this directory is appended. The first one starts at 8, so the
        // next is at 8 + 30 = 38; 0 ends the chain.
        const std::uint32_t next =
            i + 1 < sizes.size() ? static_cast<std::uint32_t>(out.size() + 2 + 24 + 4) : 0;
        out += le16(2);
        out += le16(256) + le16(4) + le32(1) + le32(sizes[i].first);
        out += le16(257) + le16(4) + le32(1) + le32(sizes[i].second);
        out += le32(next);
    }
    return out;
}

TEST(CheckImageFile, PixelSizeFromTheHeader) {
    kavelo::testing::TempDir dir;
    // 8000 x 8000 is 64 million pixels, over the 40 million that the message names.
    const std::string too_large =
        "Ảnh quá lớn để nhận diện: 8000 × 8000 điểm ảnh (tối đa 40 triệu điểm ảnh).";
    // This header stores each side less one in three bytes, low byte first: 3F 1F 00 is 7999, so
    // 8000.
    const std::string webp_vp8x = std::string("RIFF") + le32(30) + "WEBPVP8X" + le32(10) +
                                  std::string(4, '\0') +
                                  std::string("\x3F\x1F\x00\x3F\x1F\x00", 6);  // 8000 x 8000
    struct Row {
        std::string name;
        std::string bytes;
        std::string error;  // empty: accepted
    };
    // Each format keeps its size in a different place. A top-down BMP has a negative height, so
    // its magnitude counts. The large TIFF page comes second, so reading only the first would miss
    // it. The cut PNG ends after 20 bytes: signature, chunk length, type and width, but no height.
    // A width of 0 is reported as damage, not as a small image.
    const std::vector<Row> rows = {
        {"PNG of page size", testing::png_bilevel(2480, 3508), ""},
        {"valid PNG of 8000 x 8000", testing::png_bilevel(8000, 8000), too_large},
        {"JPEG of page size", jpeg_header(2480, 3508), ""},
        {"JPEG of 8000 x 8000", jpeg_header(8000, 8000), too_large},
        {"GIF", std::string("GIF89a") + le16(60000) + le16(1000),
         "Ảnh quá lớn để nhận diện: 60000 × 1000 điểm ảnh (tối đa 40 triệu điểm ảnh)."},
        {"BMP stored top-down",
         std::string("BM") + std::string(16, '\0') + le32(8000) + le32(static_cast<std::uint32_t>(-8000)) +
             std::string(8, '\0'),
         too_large},
        {"TIFF whose second page is too large", tiff_pages({{100, 100}, {8000, 8000}}), too_large},
        {"TIFF of two small pages", tiff_pages({{100, 100}, {200, 300}}), ""},
        {"WebP", webp_vp8x, too_large},
        {"text named as an image", "Số: 12/QĐ-UBND", std::string(IMAGE_DAMAGED)},
        {"PNG cut inside its header", testing::png_bilevel(10, 10).substr(0, 20), std::string(IMAGE_DAMAGED)},
        {"image of no pixels", jpeg_header(0, 10), std::string(IMAGE_DAMAGED)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row is saved under the same .png name, so the format has to be recognised from the
        // bytes.
        kavelo::testing::write_bytes(dir / "image.png", row.bytes);
        Status st = check_image_file(dir / "image.png");
        if (row.error.empty()) {
            EXPECT_TRUE(st.ok()) << st.error();
        } else {
            ASSERT_FALSE(st.ok());
            EXPECT_EQ(st.error(), row.error);
        }
    }
    EXPECT_TRUE(check_image_file(fixture("image_vietnamese.png")).ok());
}

TEST(ExtractText, HugeImageRefusedWithoutRunningOcr) {
    kavelo::testing::TempDir dir;
    auto marker = dir / "ran";
    auto program = testing::write_program(dir / "tess", "touch '" + marker.string() + "'; echo never");
    kavelo::testing::write_bytes(dir / "scan.jpg", testing::png_bilevel(8000, 8000));  // any extension
    ExtractOptions options;
    options.locate = [program] { return Result<TesseractSetup>(testing::fake_setup(program)); };
    auto text = extract_text(dir / "scan.jpg", options);
    ASSERT_FALSE(text.ok());
    // rfind from position 0 tests for a prefix; the table above already pins the full wording.
    EXPECT_EQ(text.error().rfind("Ảnh quá lớn để nhận diện", 0), 0u) << text.error();
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// The real Tesseract on an image whose header is sound and whose data is not.
TEST(ExtractText, DamagedImageGetsAVietnameseText) {
    kavelo::testing::TempDir dir;
    const std::string png = kavelo::testing::read_bytes(fixture("image_vietnamese.png"));
    // The signature and the header chunk of a PNG end at byte 33, so the first 200 bytes keep the
    // size readable while the filler ruins what follows.
    kavelo::testing::write_bytes(dir / "hong.png", png.substr(0, 200) + std::string(300, 'x'));
    ExtractOptions options;
    // This looks for the installed program, so the test needs a working Tesseract on the machine.
    options.locate = [] { return find_tesseract(process_locator_inputs()); };
    auto text = extract_text(dir / "hong.png", options);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error(), IMAGE_DAMAGED);
}

}  // namespace
}  // namespace kavelo::extract
