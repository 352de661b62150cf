#include "extract/pdf_renderer.h"

#include <gtest/gtest.h>

#include <regex>

#include "extract_test_support.h"
#include "platform/process.h"
#include "support/environment.h"
#include "support/temp_dir.h"

namespace kavelo::extract {
namespace {

using testing::blank_pdf;
using testing::fake_setup;
using testing::write_program;

struct Bound {
    std::unique_ptr<Pdfium> pdfium;
    std::unique_ptr<PdfDocument> document;
};

Bound open_pdf(const std::filesystem::path& path) {
    Bound b;
    auto pdfium = bind_pdfium();
    EXPECT_TRUE(pdfium.ok()) << pdfium.error();
    if (!pdfium.ok()) return b;
    b.pdfium = std::move(*pdfium);
    auto document = b.pdfium->open(path);
    EXPECT_TRUE(document.ok()) << document.error();
    if (document.ok()) b.document = std::move(*document);
    return b;
}

// No page image of this process is left in the image folder.
bool no_page_images_left() {
    const auto folder = page_image_path(0, 0).parent_path();
    const std::string prefix = "ocr_" + std::to_string(platform::current_process_id()) + "_";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return false;
    }
    return true;
}

TEST(BindPdfium, MissingOrDamagedLibrary) {
    kavelo::testing::TempDir dir;
    std::filesystem::create_directories(dir / "damaged");
    kavelo::testing::write_bytes(dir / "damaged" / "libpdfium.so", "not a library");
    std::filesystem::create_directories(dir / "empty");
    struct Row {
        std::string name;
        std::vector<std::filesystem::path> folders;
        std::string error;
    };
    const std::vector<Row> rows = {
        {"no copy anywhere", {dir / "empty"}, std::string(PDFIUM_MISSING)},
        {"damaged copy beside the program", {dir / "empty", dir / "damaged"}, std::string(PDFIUM_UNUSABLE)},
    };
    std::lock_guard lock(pdfium_lock());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto pdfium = bind_pdfium_from(row.folders, "libpdfium.so");
        ASSERT_FALSE(pdfium.ok());
        EXPECT_EQ(pdfium.error(), row.error);
    }
}

TEST(BindPdfium, LibraryBesideTheExecutable) {
    std::lock_guard lock(pdfium_lock());
    auto pdfium = bind_pdfium();
    ASSERT_TRUE(pdfium.ok()) << pdfium.error();
}

TEST(OcrPdfPages, PageImagesAtFixedWidth) {
    kavelo::testing::TempDir dir;
    struct Row {
        std::string name;
        std::pair<int, int> size;
        std::string header;
    };
    const std::vector<Row> rows = {
        {"US Letter", {612, 792}, "P6\n2000 2588\n255\n"},
        {"twice as wide as tall", {400, 200}, "P6\n2000 1000\n255\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kavelo::testing::write_bytes(dir / "page.pdf", blank_pdf({row.size}));
        auto keep = dir / "kept.ppm";
        auto program = write_program(dir / "tess", "cp \"$1\" '" + keep.string() + "'; echo \"$(pwd)/$1\"");
        std::lock_guard lock(pdfium_lock());
        Bound b = open_pdf(dir / "page.pdf");
        ASSERT_TRUE(b.document);
        auto text = ocr_pdf_pages(fake_setup(program), *b.document, {0});
        ASSERT_TRUE(text.ok()) << text.error();
        const std::regex name(page_image_path(0, 0).parent_path().string() + "/ocr_" +
                              std::to_string(platform::current_process_id()) + "_[0-9]+_0\\.ppm\n\n");
        EXPECT_TRUE(std::regex_match(*text, name)) << *text;
        EXPECT_TRUE(no_page_images_left());
        std::string image = kavelo::testing::read_bytes(keep);
        ASSERT_GE(image.size(), row.header.size());
        EXPECT_EQ(image.substr(0, row.header.size()), row.header);
        int w = 2000, h = std::stoi(row.header.substr(8));
        ASSERT_EQ(image.size(), row.header.size() + static_cast<std::size_t>(w) * h * 3);
        // A page with nothing on it is white, not transparent black.
        EXPECT_EQ(image.find_first_not_of('\xff', row.header.size()), std::string::npos);
    }
}

TEST(OcrPdfPages, PositionsNameTheImagesAndFailuresLeaveNothing) {
    kavelo::testing::TempDir dir;
    kavelo::testing::write_bytes(dir / "five.pdf",
                                 blank_pdf({{200, 100}, {200, 100}, {200, 100}, {200, 100}, {200, 50}}));
    auto program = write_program(dir / "tess", "head -n 2 \"$1\" | tr '\\n' ' '; echo \"${1##*/}\"");
    std::lock_guard lock(pdfium_lock());
    Bound b = open_pdf(dir / "five.pdf");
    ASSERT_TRUE(b.document);
    EXPECT_EQ(b.document->page_count(), 5);
    auto text = ocr_pdf_pages(fake_setup(program), *b.document, {0, 4});
    ASSERT_TRUE(text.ok()) << text.error();
    const std::string pid = std::to_string(platform::current_process_id());
    const std::regex names("P6 2000 1000 ocr_" + pid + "_([0-9]+)_0\\.ppm\n\nP6 2000 500 ocr_" + pid +
                           "_\\1_1\\.ppm\n\n");
    EXPECT_TRUE(std::regex_match(*text, names)) << *text;

    auto failing = write_program(dir / "fail", "printf 'ảnh hỏng' >&2; exit 1");
    auto failed = ocr_pdf_pages(fake_setup(failing), *b.document, {0});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "Tesseract báo lỗi: ảnh hỏng");
    EXPECT_TRUE(no_page_images_left());

    auto beyond = ocr_pdf_pages(fake_setup(program), *b.document, {5});
    ASSERT_FALSE(beyond.ok());
    EXPECT_EQ(beyond.error(), "Không đọc được trang PDF: không có trang này hoặc nội dung trang bị lỗi");
}

// Pages are recognised at the same time; the text keeps page order, and the error is the one
// reading the pages one after another meets first (rendering a page before recognising it).
TEST(OcrPdfPages, ConcurrentPagesKeepOrderAndTheFirstError) {
    kavelo::testing::TempDir dir;
    kavelo::testing::write_bytes(dir / "three.pdf", blank_pdf({{200, 100}, {200, 50}, {200, 100}}));
    // The first page's recognition is the slowest, so it ends last.
    auto slow_first = write_program(
        dir / "tess", "case \"$1\" in *_0.ppm) sleep 0.15;; esac; head -n 2 \"$1\" | tail -n 1");
    auto fails_on_second = write_program(
        dir / "fail2", "case \"$1\" in *_1.ppm) printf 'trang hai' >&2; exit 1;; esac; sleep 0.1; echo ok");
    auto fails_on_all = write_program(dir / "failall",
                                      "case \"$1\" in *_0.ppm) sleep 0.15;; esac; "
                                      "printf 'hỏng %s' \"${1##*_}\" >&2; exit 1");
    struct Row {
        const char* name;
        std::filesystem::path program;
        std::vector<int> pages;
        bool ok;
        std::string expected;  // the text, or the error
    };
    const std::vector<Row> rows = {
        {"texts in page order", slow_first, {0, 1, 2}, true, "2000 1000\n\n2000 500\n\n2000 1000\n\n"},
        {"a failing recognition", fails_on_second, {0, 1, 2}, false, "Tesseract báo lỗi: trang hai"},
        {"the first page's error though it ends last",
         fails_on_all,
         {0, 1},
         false,
         "Tesseract báo lỗi: hỏng 0.ppm"},
        {"a recognition error before a page that cannot be read",
         fails_on_second,
         {0, 1, 7},
         false,
         "Tesseract báo lỗi: trang hai"},
        {"a page that cannot be read after good ones",
         slow_first,
         {0, 7, 1},
         false,
         "Không đọc được trang PDF: không có trang này hoặc nội dung trang bị lỗi"},
    };
    std::lock_guard lock(pdfium_lock());
    Bound b = open_pdf(dir / "three.pdf");
    ASSERT_TRUE(b.document);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto text = ocr_pdf_pages(fake_setup(row.program), *b.document, row.pages);
        ASSERT_EQ(text.ok(), row.ok) << (text.ok() ? *text : text.error());
        EXPECT_EQ(text.ok() ? *text : text.error(), row.expected);
        EXPECT_TRUE(no_page_images_left());
    }
}

TEST(OcrPdfPages, AbsurdPageSizeIsRefused) {
    kavelo::testing::TempDir dir;
    kavelo::testing::write_bytes(dir / "tall.pdf", blank_pdf({{10, 14000}}));
    auto program = write_program(dir / "tess", "exit 0");
    std::lock_guard lock(pdfium_lock());
    Bound b = open_pdf(dir / "tall.pdf");
    ASSERT_TRUE(b.document);
    auto text = ocr_pdf_pages(fake_setup(program), *b.document, {0});
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().rfind("Không chuyển trang PDF thành ảnh: ", 0), 0u) << text.error();
}

}  // namespace
}  // namespace kavelo::extract

namespace kavelo::extract {
namespace {

// Points the temporary folder somewhere else for one test.
class TmpdirOverride {
public:
    explicit TmpdirOverride(const std::filesystem::path& dir) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        kavelo::testing::set_env("TMPDIR", dir.string().c_str());
    }
    ~TmpdirOverride() {
        if (old_)
            kavelo::testing::set_env("TMPDIR", old_->c_str());
        else
            kavelo::testing::unset_env("TMPDIR");
    }

private:
    std::optional<std::string> old_;
};

TEST(OcrPdfPages, PageImageFolderMustBeOurOwnFolder) {
    kavelo::testing::TempDir dir;
    kavelo::testing::write_bytes(dir / "page.pdf", testing::blank_pdf({{200, 100}}));
    auto program = testing::write_program(dir / "tess", "echo read");
    auto tmp = dir / "tmp";
    std::filesystem::create_directories(tmp);
    std::filesystem::create_directories(dir / "elsewhere");
    std::filesystem::create_directory_symlink(dir / "elsewhere", tmp / "Kavelo");
    TmpdirOverride tmpdir(tmp);
    std::lock_guard lock(pdfium_lock());
    Bound b = open_pdf(dir / "page.pdf");
    ASSERT_TRUE(b.document);
    auto text = ocr_pdf_pages(testing::fake_setup(program), *b.document, {0});
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error(), "Not a directory");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));

    // A folder of our own with loose rights is tightened and used.
    std::filesystem::remove(tmp / "Kavelo");
    std::filesystem::create_directories(tmp / "Kavelo");
    std::filesystem::permissions(tmp / "Kavelo", std::filesystem::perms::all);
    auto fine = ocr_pdf_pages(testing::fake_setup(program), *b.document, {0});
    ASSERT_TRUE(fine.ok()) << fine.error();
    EXPECT_EQ(*fine, "read\n\n");
    EXPECT_EQ(std::filesystem::status(tmp / "Kavelo").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace kavelo::extract
