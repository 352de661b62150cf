#include "extract/extract.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "extract/docx_reader.h"
#include "extract/input_limits.h"
#include "extract/pdf_renderer.h"
#include "extract/pdf_text_layer.h"
#include "extract/poppler_renderer.h"
#include "extract/text_counts.h"
#include "model/attachments.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "text/legacy_vietnamese.h"
#include "text/unicode.h"

namespace kavelo::extract {

namespace {

// Makes text valid UTF-8 in NFC piece by piece, so that a large text costs its own size and a
// small piece rather than the several whole copies a repair and a normalisation would make.
// A piece ends just after an ASCII byte that is neither a letter nor one of "<=>": such a
// character never combines with what follows, is never combined with what precedes, and is
// never inside a multi-byte sequence, so the pieces cleaned one by one and joined equal the
// whole text cleaned at once.
class TextCleaner {
public:
    void feed(std::string_view bytes) {
        pending_.append(bytes);
        if (pending_.size() < PIECE) return;
        std::size_t cut = pending_.size();
        while (cut > 0 && !ends_piece(static_cast<unsigned char>(pending_[cut - 1]))) --cut;
        if (cut == 0) return;  // no place to cut yet: wait for more
        clean(std::string_view(pending_).substr(0, cut));
        pending_.erase(0, cut);
    }
    std::string finish() {
        clean(pending_);
        pending_.clear();
        pending_.shrink_to_fit();
        return std::move(out_);
    }

private:
    static constexpr std::size_t PIECE = 1u << 20;
    static bool ends_piece(unsigned char c) {
        if (c >= 0x80) return false;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return false;
        return c != '<' && c != '=' && c != '>';
    }
    void clean(std::string_view piece) {
        if (text::is_valid_utf8(piece))
            out_ += text::to_nfc(piece);
        else
            out_ += text::to_nfc(text::make_valid_utf8(piece));
    }
    std::string pending_;
    std::string out_;
};

// The one place every extracted text passes, of every file type, once it is valid UTF-8 in
// NFC and before its letters are counted: changes to the text as a whole (for instance
// converting a text in a legacy 8-bit Vietnamese encoding, shown as Latin letters, to
// Unicode) belong here, so that recognition and search texts both gain.
// Every extracted text passes here once it is valid NFC: a text typed in one of the old 8-bit
// Vietnamese encodings (it shows as Latin-1 letters) becomes Unicode, so that recognition and
// search see its words.
std::string finish_text(std::string text) {
    if (!text::looks_like_legacy_vietnamese(text)) return text;
    return text::to_nfc(text::legacy_vietnamese_to_unicode(text));
}

// Whether a TXT file's first bytes are 8-bit text rather than UTF-8: bytes that are no UTF-8
// and not one multi-byte sequence that is. Old Vietnamese encodings are such files; a UTF-8
// file with a damaged byte still has its other letters as valid sequences.
bool looks_eight_bit(std::string_view head) {
    std::size_t valid_multi = 0, invalid = 0;
    for (std::size_t i = 0; i < head.size();) {
        const auto c = static_cast<unsigned char>(head[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (len != 0 && i + len > head.size()) break;  // a sequence cut at the piece's end
        if (len != 0 && text::is_valid_utf8(head.substr(i, len))) {
            ++valid_multi;
            i += len;
        } else {
            ++invalid;
            ++i;
        }
    }
    return invalid > 0 && valid_multi == 0;
}

// Each byte as the Latin-1 character of its value, in UTF-8.
std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string clean_text(std::string_view raw) {
    TextCleaner cleaner;
    for (std::size_t at = 0; at < raw.size(); at += 1u << 20) cleaner.feed(raw.substr(at, 1u << 20));
    return cleaner.finish();
}

// A TXT file's text, cleaned as it is read; refused when larger than TXT_SIZE_LIMIT (also one
// that grows while it is read, or that is no regular file). The error is the system's text.
Result<std::string> read_txt_file(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > TXT_SIZE_LIMIT) return Result<std::string>::failure(std::string(TXT_TOO_LARGE));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Result<std::string>::failure(
            platform::error_message(std::error_code(errno, std::generic_category())));
    TextCleaner cleaner;
    std::vector<char> chunk(1u << 20);
    std::size_t total = 0;
    std::optional<bool> eight_bit;  // decided on the first piece, for the whole file
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        const auto n = static_cast<std::size_t>(in.gcount());
        total += n;
        if (total > TXT_SIZE_LIMIT) return Result<std::string>::failure(std::string(TXT_TOO_LARGE));
        const std::string_view piece(chunk.data(), n);
        if (!eight_bit) eight_bit = looks_eight_bit(piece);
        if (*eight_bit)
            cleaner.feed(latin1_to_utf8(piece));
        else
            cleaner.feed(piece);
    }
    if (in.bad())
        return Result<std::string>::failure(
            platform::error_message(std::error_code(EIO, std::generic_category())));
    return cleaner.finish();
}

Status check_pdf_file(const std::filesystem::path& path) {
    auto bytes = platform::read_file(path);
    if (!bytes.ok()) return Status::failure(bytes.error());
    return check_pdf_limits(*bytes);
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Words joined with single blanks, lower-cased, in NFC so that a layer in decomposed form
// compares equal to OCR output in composed form.
std::string collapse_key(std::string_view line) {
    std::string joined;
    std::string word;
    auto flush = [&] {
        if (word.empty()) return;
        if (!joined.empty()) joined += ' ';
        joined += word;
        word.clear();
    };
    for (std::size_t pos = 0; pos < line.size();) {
        std::size_t start = pos;
        char32_t cp = text::next_code_point(line, pos);
        if (text::is_white_space(cp))
            flush();
        else
            word.append(line.substr(start, pos - start));
    }
    flush();
    return text::to_nfc(text::to_lower(joined));
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool has_header_clue(std::string_view lowered) {
    return (contains(lowered, "ngày") && contains(lowered, "tháng")) || contains(lowered, "cộng hòa") ||
           contains(lowered, "cộng hoà");
}

// The pages to read of a document of `n` pages: the first, and the last too when asked.
Result<std::vector<int>> pages_to_read(int n, bool first_and_last) {
    std::vector<int> pages = {0};
    if (first_and_last) {
        if (n == 0) return Result<std::vector<int>>::failure(std::string(PDF_NO_PAGES));
        if (n > 1) pages.push_back(n - 1);
    }
    return pages;
}

// The OCR text of the listed pages through poppler.
Result<std::string> ocr_pages_with_poppler(const TesseractSetup& setup, const std::filesystem::path& path,
                                           bool first_and_last) {
    auto document = PopplerPdf::open(path);
    if (!document.ok()) return Result<std::string>::failure(document.error());
    auto pages = pages_to_read((*document)->page_count(), first_and_last);
    if (!pages.ok()) return Result<std::string>::failure(pages.error());
    return (*document)->ocr_pages(setup, *pages);
}

// The OCR text of the listed pages, through PDFium when it is wanted and can be loaded,
// through poppler otherwise. Holds the process-wide PDFium lock while PDFium is in use:
// the binding is made, used and released inside it.
Result<std::string> ocr_pages(const TesseractSetup& setup, const std::filesystem::path& path,
                              bool first_and_last, PdfRenderer renderer) {
    if (renderer == PdfRenderer::pdfium_or_poppler) {
        std::lock_guard lock(pdfium_lock());
        auto pdfium = bind_pdfium();
        if (pdfium.ok()) {
            auto document = (*pdfium)->open(path);
            if (!document.ok()) return Result<std::string>::failure("Không mở được PDF: " + document.error());
            auto pages = pages_to_read((*document)->page_count(), first_and_last);
            if (!pages.ok()) return Result<std::string>::failure(pages.error());
            auto text = ocr_pdf_pages(setup, **document, *pages);
            document->reset();  // the document goes before its library
            return text;
        }
    }
    return ocr_pages_with_poppler(setup, path, first_and_last);
}

std::string extension_of(const std::filesystem::path& path) {
    std::string ext = text::make_valid_utf8(platform::path_to_utf8(path.filename().extension()));
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    return text::to_lower(ext);
}

bool is_image_extension(std::string_view ext) {
    const model::FileType* type = model::find_file_type(ext);
    return type && type->group == model::FileGroup::IMAGE && type->readable;
}

}  // namespace

PdfRenderer renderer_from_environment() {
    const char* value = std::getenv("KAVELO_PDF_RENDERER");
    if (value && std::string_view(value) == "poppler") return PdfRenderer::poppler;
    return PdfRenderer::pdfium_or_poppler;
}

std::string merge_header_lines(std::string_view ocr_text, std::string_view layer) {
    std::unordered_set<std::string> layer_keys;
    for (std::string_view line : split_lines(layer)) layer_keys.insert(collapse_key(line));
    std::string kept;
    for (std::string_view line : split_lines(ocr_text)) {
        std::string trimmed = text::trim(line);
        if (trimmed.empty()) continue;
        std::string key = collapse_key(trimmed);
        bool header =
            contains(key, "số:") || contains(key, "so:") || (contains(key, "ngày") && contains(key, "tháng"));
        if (!header || layer_keys.count(key) != 0) continue;
        kept += trimmed;
        kept += '\n';
    }
    if (kept.empty()) return std::string(layer);
    return kept + std::string(layer);
}

Result<std::string> choose_pdf_text(const std::filesystem::path& path,
                                    const std::optional<std::string>& layer, const ExtractOptions& options) {
    if (layer) {
        std::string lowered = text::to_nfc(text::to_lower(*layer));
        if (count_letters(lowered) >= MIN_LAYER_LETTERS && has_header_clue(lowered)) return *layer;
        if (count_letters_or_digits(*layer) >= MIN_LAYER_LETTERS) {
            // Header lines from OCR are a bonus: any failure on the way keeps the layer as it is.
            auto setup = options.locate();
            if (!setup.ok()) return *layer;
            auto ocr = ocr_pages(*setup, path, false, options.renderer);
            if (!ocr.ok()) return *layer;
            return merge_header_lines(*ocr, *layer);
        }
    }
    // The OCR program is looked for first, so a machine lacking both gets its message.
    auto setup = options.locate();
    if (!setup.ok()) return Result<std::string>::failure(setup.error());
    return ocr_pages(*setup, path, true, options.renderer);
}

Result<std::string> extract_text(const std::filesystem::path& path, const ExtractOptions& options) {
    const std::string ext = extension_of(path);
    Result<std::string> text = Result<std::string>::failure(std::string(UNSUPPORTED_FORMAT));
    if (ext == "txt") {
        text = read_txt_file(path);  // cleaned as it is read
    } else {
        Result<std::string> raw = Result<std::string>::failure(std::string(UNSUPPORTED_FORMAT));
        if (ext == "pdf") {
            // Checked before either PDF library sees the file: a few kilobytes can inflate to
            // gigabytes.
            if (Status limits = check_pdf_file(path); !limits.ok())
                return Result<std::string>::failure(limits.error());
            raw = choose_pdf_text(path, read_pdf_text_layer(path), options);
        } else if (ext == "docx") {
            raw = read_docx_text(path);
        } else if (is_image_extension(ext)) {
            auto setup = options.locate();
            if (!setup.ok()) return Result<std::string>::failure(setup.error());
            if (Status size = check_image_file(path); !size.ok())
                return Result<std::string>::failure(size.error());
            raw = ocr_image_file(*setup, path);
            // The program fails on an image only when it cannot decode it; its own text is
            // the image library's English.
            if (!raw.ok() && raw.error().rfind(TESSERACT_REPORTED, 0) == 0)
                return Result<std::string>::failure(std::string(IMAGE_DAMAGED));
        }
        if (!raw.ok()) return raw;
        text = clean_text(*raw);
    }
    if (!text.ok()) return text;
    std::string finished = finish_text(std::move(*text));
    if (count_letters_or_digits(finished) < MIN_TEXT_ALNUM)
        return Result<std::string>::failure(std::string(TOO_LITTLE_TEXT));
    return finished;
}

Result<parse::RecognitionResult> extract_and_recognize(const std::filesystem::path& path,
                                                       const std::vector<std::string>& known_types,
                                                       const std::vector<std::string>& known_issuers) {
    try {
        auto text = extract_text(path);
        if (!text.ok()) return Result<parse::RecognitionResult>::failure(text.error());
        return parse::recognize_fields(*text, known_types, known_issuers);
    } catch (const std::exception& e) {
        // Out of memory on a huge file, for instance: a message, never a crash of the worker.
        return Result<parse::RecognitionResult>::failure(std::string("Không đọc được nội dung từ file: ") +
                                                         e.what());
    }
}

}  // namespace kavelo::extract
