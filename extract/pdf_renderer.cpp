/*
 * Loads PDFium at run time, opens a PDF from memory and turns chosen pages into images for OCR.
 * Binding fills a table of function pointers from one macro list, and the library is initialised
 * only once that table is complete. A document points back to the table and owns the file's bytes,
 * which PDFium reads through a callback while it works. Calls go in the order bind, open,
 * recognise; release goes the other way, form environment, document, library, because each of
 * these still needs the next.
 */
#include "extract/pdf_renderer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"

#include "platform/executable_path.h"
#include "platform/output_file.h"
#include "platform/private_files.h"
#include "platform/shared_library.h"

// PDFium is loaded at run time, so its headers are not used: the few types and signatures
// below mirror its public C interface.
namespace {

using FPDF_DOCUMENT = void*;
using FPDF_PAGE = void*;
using FPDF_BITMAP = void*;
using FPDF_FORMHANDLE = void*;
using FPDF_BOOL = int;

// PDFium reads this by memory layout, so field order and types must stay as they are. The length
// is an unsigned long, 32 bits on Windows, which is why Pdfium::open checks the file size.
struct FPDF_FILEACCESS {
    unsigned long m_FileLen;
    int (*m_GetBlock)(void* param, unsigned long position, unsigned char* buf, unsigned long size);
    void* m_Param;
};

// FPDF_FORMFILLINFO version 1 is an int followed by callbacks; all of them may be null.
// The storage is larger than any version of the structure.
struct FormFillInfo {
    int version = 1;
    std::array<void*, 64> callbacks{};
};

constexpr int FPDFBitmap_BGRA = 4;
constexpr int FPDF_ANNOT = 0x01;
constexpr int FPDF_REVERSE_BYTE_ORDER = 0x10;
// The reversed byte order makes PDFium write red first, which is what RGBA_PIXELS tells
// write_page_image; change the two together or red and blue swap.
constexpr int RENDER_FLAGS = FPDF_ANNOT | FPDF_REVERSE_BYTE_ORDER;

}  // namespace

namespace kavelo::extract {

namespace {

// This one list both declares the pointers in Functions and looks them up in bind_all, so a
// function added here is also required: a library without it is refused.
#define KAVELO_PDFIUM_FUNCTIONS(X)                                                                   \
    X(FPDF_InitLibrary, void (*)())                                                                  \
    X(FPDF_DestroyLibrary, void (*)())                                                               \
    X(FPDF_LoadCustomDocument, FPDF_DOCUMENT (*)(FPDF_FILEACCESS*, const char*))                     \
    X(FPDF_GetLastError, unsigned long (*)())                                                        \
    X(FPDF_GetPageCount, int (*)(FPDF_DOCUMENT))                                                     \
    X(FPDF_LoadPage, FPDF_PAGE (*)(FPDF_DOCUMENT, int))                                              \
    X(FPDF_ClosePage, void (*)(FPDF_PAGE))                                                           \
    X(FPDF_GetPageWidthF, float (*)(FPDF_PAGE))                                                      \
    X(FPDF_GetPageHeightF, float (*)(FPDF_PAGE))                                                     \
    X(FPDFBitmap_CreateEx, FPDF_BITMAP (*)(int, int, int, void*, int))                               \
    X(FPDFBitmap_FillRect, FPDF_BOOL (*)(FPDF_BITMAP, int, int, int, int, unsigned long))            \
    X(FPDF_RenderPageBitmap, void (*)(FPDF_BITMAP, FPDF_PAGE, int, int, int, int, int, int))         \
    X(FPDF_GetFormType, int (*)(FPDF_DOCUMENT))                                                      \
    X(FPDFDOC_InitFormFillEnvironment, FPDF_FORMHANDLE (*)(FPDF_DOCUMENT, void*))                    \
    X(FPDFDOC_ExitFormFillEnvironment, void (*)(FPDF_FORMHANDLE))                                    \
    X(FPDF_FFLDraw, void (*)(FPDF_FORMHANDLE, FPDF_BITMAP, FPDF_PAGE, int, int, int, int, int, int)) \
    X(FPDFBitmap_GetWidth, int (*)(FPDF_BITMAP))                                                     \
    X(FPDFBitmap_GetHeight, int (*)(FPDF_BITMAP))                                                    \
    X(FPDFBitmap_GetFormat, int (*)(FPDF_BITMAP))                                                    \
    X(FPDFBitmap_GetStride, int (*)(FPDF_BITMAP))                                                    \
    X(FPDFBitmap_GetBuffer, void* (*)(FPDF_BITMAP))                                                  \
    X(FPDFBitmap_Destroy, void (*)(FPDF_BITMAP))                                                     \
    X(FPDF_CloseDocument, void (*)(FPDF_DOCUMENT))

struct Functions {
// type_identity_t lets a type such as void (*)() stand before the member name, which plain
// declarator syntax does not allow.
#define KAVELO_DECLARE(name, type) std::type_identity_t<type> name = nullptr;
    KAVELO_PDFIUM_FUNCTIONS(KAVELO_DECLARE)
#undef KAVELO_DECLARE
};

// Stops at the first name the library lacks and leaves the table partly filled, so after false the
// caller must drop it.
bool bind_all(const platform::SharedLibrary& library, Functions& f) {
#define KAVELO_BIND(name, type)             \
    f.name = library.function<type>(#name); \
    if (!f.name) return false;
    KAVELO_PDFIUM_FUNCTIONS(KAVELO_BIND)
#undef KAVELO_BIND
    return true;
}

}  // namespace

std::string pdf_error_text(unsigned long code) {
    switch (code) {
        case 2:
            return "không mở được file";
        case 3:
            return "file không phải PDF hoặc đã bị hỏng";
        case 4:
            return "PDF có mật khẩu";
        case 5:
            return "PDF dùng cách mã hóa chưa hỗ trợ";
        case 6:
            return "không có trang này hoặc nội dung trang bị lỗi";
        default:
            return "lỗi không rõ";
    }
}

namespace {

// Pixel size from a page size in points: rounded half away from zero, clamped to int,
// NaN giving 0.
int to_pixels(float value) {
    // NaN fails both comparisons below and would reach the cast, whose result is then undefined.
    if (std::isnan(value)) return 0;
    float r = std::round(value);
    // As a float INT_MAX becomes 2147483648, one more than an int can hold, so the test needs >=
    // and not >.
    if (r >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

}  // namespace

struct Pdfium::Impl {
    explicit Impl(platform::SharedLibrary loaded) : library(std::move(loaded)) {}
    platform::SharedLibrary library;  // unloaded after the destructor's own work
    Functions f;
};

// Stays at one heap address while open: m_Param points at bytes and the form environment at
// form_info, so neither may move or change before the document is closed.
struct PdfDocument::Impl {
    Functions* f = nullptr;
    std::string bytes;  // PDFium reads the file through the callback for as long as it is open
    FPDF_FILEACCESS access{};
    FPDF_DOCUMENT doc = nullptr;
    FPDF_FORMHANDLE form = nullptr;
    FormFillInfo form_info;
};

namespace {

int read_block(void* param, unsigned long position, unsigned char* buf, unsigned long size) {
    const std::string& bytes = *static_cast<const std::string*>(param);
    // Subtracting avoids the overflow that position + size could have. With 100 bytes, position 90
    // and size 20, 20 exceeds the 10 left and the read fails with 0.
    if (position > bytes.size() || size > bytes.size() - position) return 0;
    std::memcpy(buf, bytes.data() + position, size);
    return 1;
}

}  // namespace

Pdfium::Pdfium(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Runs before impl_ is released, so the library is still loaded when its own shutdown function is
// called.
Pdfium::~Pdfium() { impl_->f.FPDF_DestroyLibrary(); }

Result<std::unique_ptr<PdfDocument>> Pdfium::open(const std::filesystem::path& path) {
    using R = Result<std::unique_ptr<PdfDocument>>;
    auto bytes = platform::read_file(path);
    if (!bytes.ok()) return R::failure(bytes.error());
    auto impl = std::make_unique<PdfDocument::Impl>();
    impl->f = &impl_->f;
    impl->bytes = std::move(*bytes);
    // Where unsigned long has 32 bits a larger file would have its length cut short in the cast
    // below.
    if (impl->bytes.size() > ULONG_MAX) return R::failure(pdf_error_text(2));
    impl->access.m_FileLen = static_cast<unsigned long>(impl->bytes.size());
    impl->access.m_GetBlock = read_block;
    impl->access.m_Param = &impl->bytes;
    impl->doc = impl_->f.FPDF_LoadCustomDocument(&impl->access, nullptr);
    // The error code is read straight away, before another PDFium call can replace it. No
    // PdfDocument exists yet, so its destructor won't close a null document.
    if (!impl->doc) return R::failure(pdf_error_text(impl_->f.FPDF_GetLastError()));
    // Only documents with a form get the environment. If form stays null, drawing and closing skip
    // their form steps and the page itself is still rendered.
    if (impl_->f.FPDF_GetFormType(impl->doc) > 0) {
        impl->form = impl_->f.FPDFDOC_InitFormFillEnvironment(impl->doc, &impl->form_info);
    }
    return std::make_unique<PdfDocument>(std::move(impl));
}

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PdfDocument::~PdfDocument() {
    // The form environment refers to the document, so it has to go first.
    if (impl_->form) impl_->f->FPDFDOC_ExitFormFillEnvironment(impl_->form);
    impl_->f->FPDF_CloseDocument(impl_->doc);
}

int PdfDocument::page_count() const {
    int n = impl_->f->FPDF_GetPageCount(impl_->doc);
    // A failed count becomes 0, which makes the range check in ocr_pdf_pages refuse every index.
    return n < 0 ? 0 : n;
}

Result<std::unique_ptr<Pdfium>> bind_pdfium_from(const std::vector<std::filesystem::path>& folders,
                                                 const std::string& library_name) {
    using R = Result<std::unique_ptr<Pdfium>>;
    // Remembers that a file was there but would not load or lacked a function, so that the final
    // message says unusable rather than missing.
    bool found_unusable = false;
    // Does not initialise the library, so a rejected candidate is just unloaded, with no
    // FPDF_DestroyLibrary call owed.
    auto try_load = [](const std::filesystem::path& target) -> std::unique_ptr<Pdfium::Impl> {
        auto library = platform::SharedLibrary::open(target);
        if (!library) return nullptr;
        auto impl = std::make_unique<Pdfium::Impl>(std::move(*library));
        if (!bind_all(impl->library, impl->f)) return nullptr;
        return impl;
    };
    std::unique_ptr<Pdfium::Impl> impl;
    for (const auto& folder : folders) {
        auto candidate = folder / library_name;
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec)) continue;
        impl = try_load(candidate);
        if (impl) break;
        found_unusable = true;
    }
    // A bare name goes through the system's library search, which leaves out the current folder.
    if (!impl) impl = try_load(library_name);
    if (!impl) return R::failure(std::string(found_unusable ? PDFIUM_UNUSABLE : PDFIUM_MISSING));
    // Paired with FPDF_DestroyLibrary in ~Pdfium, so it runs once, for the library that was
    // chosen.
    impl->f.FPDF_InitLibrary();
    // The constructor is private and open to this friend function only, so make_unique cannot call
    // it.
    return std::unique_ptr<Pdfium>(new Pdfium(std::move(impl)));
}

Result<std::unique_ptr<Pdfium>> bind_pdfium() {
    std::vector<std::filesystem::path> folders;
    // If the executable's folder is unknown the list stays empty and only the system search is
    // tried.
    if (auto dir = platform::executable_dir()) folders.push_back(*dir);
    return bind_pdfium_from(folders, platform::shared_library_file_name(PDFIUM_LIBRARY_STEM));
}

std::mutex& pdfium_lock() {
    static std::mutex m;
    return m;
}

namespace {

struct PageCloser {
    Functions* f;
    FPDF_PAGE page;
    ~PageCloser() { f->FPDF_ClosePage(page); }
};
struct BitmapCloser {
    Functions* f;
    FPDF_BITMAP bitmap;
    ~BitmapCloser() { f->FPDFBitmap_Destroy(bitmap); }
};

}  // namespace

Result<std::string> ocr_pdf_pages(const TesseractSetup& setup, PdfDocument& document,
                                  const std::vector<int>& pages) {
    PdfDocument::Impl& d = document.impl();
    Functions& f = *d.f;
    // Renders page `n` of the list to its image file; the error text otherwise.
    auto render = [&](std::size_t n, const std::filesystem::path& image) -> Status {
        // n is the place in the list, not the page number: with pages {4, 7}, n = 1 renders page
        // index 7.
        const int index = pages[n];
        if (index < 0 || index >= document.page_count()) {
            return Status::failure("Không đọc được trang PDF: " + pdf_error_text(6));
        }
        FPDF_PAGE page = f.FPDF_LoadPage(d.doc, index);
        if (!page)
            return Status::failure("Không đọc được trang PDF: " + pdf_error_text(f.FPDF_GetLastError()));
        PageCloser page_closer{&f, page};

        const float w = f.FPDF_GetPageWidthF(page);
        const float h = f.FPDF_GetPageHeightF(page);
        // An A4 page of 595 x 842 pt gets scale 3.361 and becomes 2000 x 2830 pixels. A zero width
        // gives an infinite scale, then NaN, which to_pixels turns into 0 for the check below to
        // refuse.
        const float scale = static_cast<float>(OCR_RENDER_WIDTH) / w;
        const int width = to_pixels(w * scale);
        const int height = to_pixels(h * scale);
        if (width <= 0 || height <= 0 || width > OCR_RENDER_WIDTH || height > OCR_RENDER_MAX_HEIGHT) {
            return Status::failure("Không chuyển trang PDF thành ảnh: cỡ trang bất thường (" +
                                   std::to_string(w) + " x " + std::to_string(h) + " pt)");
        }
        FPDF_BITMAP bitmap = f.FPDFBitmap_CreateEx(width, height, FPDFBitmap_BGRA, nullptr, 0);
        if (!bitmap)
            return Status::failure("Không chuyển trang PDF thành ảnh: không đủ bộ nhớ cho ảnh trang");
        // Declared after page_closer, so the bitmap is destroyed before the page is closed, on
        // early returns too.
        BitmapCloser bitmap_closer{&f, bitmap};

        // Starts from opaque white: write_page_image ignores alpha, so places the page leaves
        // unpainted must already hold paper colour.
        f.FPDFBitmap_FillRect(bitmap, 0, 0, width, height, 0xFFFFFFFFul);
        f.FPDF_RenderPageBitmap(bitmap, page, 0, 0, width, height, 0, RENDER_FLAGS);
        // Form fields go on after the page so that their filled-in content lies on top of it.
        if (d.form) f.FPDF_FFLDraw(d.form, bitmap, page, 0, 0, width, height, 0, RENDER_FLAGS);

        const int out_width = f.FPDFBitmap_GetWidth(bitmap);
        const int out_height = f.FPDFBitmap_GetHeight(bitmap);
        const int stride = f.FPDFBitmap_GetStride(bitmap);
        const auto* pixels = static_cast<const unsigned char*>(f.FPDFBitmap_GetBuffer(bitmap));
        // A row may be padded beyond 4 bytes per pixel but not shorter, or write_page_image would
        // read past its end.
        if (!pixels || out_width <= 0 || out_height <= 0 || stride < 4 * out_width) {
            return Status::failure("Không chuyển trang PDF thành ảnh: ảnh trang trống");
        }
        return write_page_image(image, pixels, out_width, out_height, stride, RGBA_PIXELS);
    };
    // PDFium serves one caller at a time: pages are rendered one after another, each one
    // while the pages before it are recognised.
    std::mutex render_lock;
    // The mutex is local because the caller already holds pdfium_lock(): page threads waiting for
    // that one would never finish, and this call waits for them. That wait also keeps render and
    // the lock alive while threads use them.
    return ocr_rendered_pages(setup, pages.size(), render, &render_lock);
}

}  // namespace kavelo::extract
