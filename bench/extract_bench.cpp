// Prints how long text extraction takes for large files of each kind; the peak memory and
// time of hostile inputs (a PDF inflating to 2 GiB, a valid PNG of 30000 x 30000 pixels, a
// TXT at its limit); and a scanned two-page PDF of real Vietnamese text end to end against
// rendering its pages with pdftoppm and running the same OCR command on them one by one,
// in alternating pairs, with the load average beside the figures.
//
//   extract_bench
//
// The scan fixture was made from text rendered by text2image (DejaVu Serif, 12 pt, 200 dpi),
// turned into a PDF by tesseract, rendered back to one-bit images by pdftoppm and written
// as an image-only PDF.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "extract/docx_reader.h"
#include "extract/extract.h"
#include "extract/tesseract.h"
#include "platform/files.h"
#include "platform/new_file.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "text/unicode.h"

namespace {

using namespace kavelo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const PARAGRAPH =
    "Căn cứ Luật Tổ chức chính quyền địa phương ngày 19 tháng 6 năm 2015; xét đề nghị của Giám đốc Sở Tài "
    "chính "
    "tại Tờ trình số 125/TTr-STC, Ủy ban nhân dân tỉnh quyết định phê duyệt kế hoạch thực hiện nhiệm vụ năm "
    "2024.";
const char* const ASCII_LINE =
    "Can cu Luat To chuc chinh quyen dia phuong ngay 19 thang 6 nam 2015; xet de nghi cua Giam doc So Tai "
    "chinh.";

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

template <class Fn>
double best_of(int runs, Fn fn) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto t = Clock::now();
        fn();
        best = std::min(best, seconds_since(t));
    }
    return best;
}

// A PDF with `pages` pages of text in a standard font, written object by object.
std::string make_text_pdf(int pages) {
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int p = 0; p < pages; ++p) kids += std::to_string(4 + 2 * p) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (int p = 0; p < pages; ++p) {
        // A dated header line in WinAnsi bytes (\340 = à, \341 = á), as a real decision carries.
        std::string content =
            "BT /F1 10 Tf 50 780 Td 12 TL\n(Ha Noi, ng\\340y 05 th\\341ng 3 nam 2024) Tj T*\n";
        for (int line = 0; line < 60; ++line) content += "(" + std::string(ASCII_LINE) + ") Tj T*\n";
        content += "ET";
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
            "/Contents " +
            std::to_string(5 + 2 * p) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                          "\nendstream");
    }
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (auto off : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

bool make_docx(const fs::path& path, int paragraphs) {
    std::string body;
    for (int i = 0; i < paragraphs; ++i)
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + std::string(PARAGRAPH) + "</w:t></w:r></w:p>";
    static std::string document;
    document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
        body + "</w:body></w:document>";
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    zip_source_t* src = zip_source_buffer(z, document.data(), document.size(), 0);
    if (!src || zip_file_add(z, "word/document.xml", src, ZIP_FL_OVERWRITE) < 0) {
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

// Deflates `total` zero bytes into `z` chunk by chunk, never holding them all.
std::string deflate_zeros(std::uint64_t total) {
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<unsigned char> in(1u << 20, 0), out(1u << 16);
    std::string packed;
    std::uint64_t left = total;
    int flush = Z_NO_FLUSH;
    do {
        if (z.avail_in == 0 && left > 0) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, in.size()));
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(n);
            left -= n;
        }
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, flush);
        packed.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
    } while (!(flush == Z_FINISH && z.avail_out != 0));
    deflateEnd(&z);
    return packed;
}

// A one-page PDF whose content stream inflates to `inflated` bytes.
void write_inflating_pdf(const fs::path& path, std::uint64_t inflated) {
    const std::string data = deflate_zeros(inflated);
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
        "<< /Filter /FlateDecode /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
            "\nendstream"};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (auto off : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    (void)platform::write_new_file_synced(path, pdf);
}

// A valid one-bit PNG of the given size, all black (rows of zero bytes after a zero filter byte).
void write_bilevel_png(const fs::path& path, std::uint32_t width, std::uint32_t height) {
    auto be32 = [](std::uint32_t v) {
        std::string b(4, '\0');
        for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
        return b;
    };
    auto chunk = [&](const std::string& type, const std::string& body) {
        std::string typed = type + body;
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
        return be32(static_cast<std::uint32_t>(body.size())) + typed + be32(static_cast<std::uint32_t>(crc));
    };
    const std::uint64_t raw = static_cast<std::uint64_t>(1 + (width + 7) / 8) * height;
    const std::string ihdr = be32(width) + be32(height) + std::string("\x01\x00\x00\x00\x00", 5);
    (void)platform::write_new_file_synced(path, std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
                                                    chunk("IDAT", deflate_zeros(raw)) + chunk("IEND", ""));
}

void report(const char* name, std::uintmax_t bytes, double secs, double target) {
    std::printf("%-28s %10.2f MB %10.4f s   target < %.3f s  %s\n", name,
                static_cast<double>(bytes) / (1 << 20), secs, target, secs < target ? "ok" : "SLOW");
}

// Peak memory of extract_and_recognize on `path`, in a child of its own so that the figure
// belongs to that one extraction; -1 when the child fails.
double peak_mb_of_extraction(const fs::path& path, bool& ok) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        auto r = extract::extract_and_recognize(path, {}, {});
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children);  // the OCR program's own peak
        const long peak_kb = std::max(after.ru_maxrss - before.ru_maxrss, children.ru_maxrss);
        double out[2] = {r.ok() ? 1.0 : 0.0, static_cast<double>(peak_kb) / 1024.0};
        if (write(pipefd[1], out, sizeof out) != sizeof out) _exit(1);
        _exit(0);
    }
    close(pipefd[1]);
    double in[2] = {0, -1};
    if (read(pipefd[0], in, sizeof in) != sizeof in) in[1] = -1;
    close(pipefd[0]);
    waitpid(pid, nullptr, 0);
    ok = in[0] > 0;
    return in[1];
}

}  // namespace

int main() {
    fs::path dir =
        platform::temp_dir() / ("kavelo-extract-bench-" + std::to_string(platform::current_process_id()));
    fs::create_directories(dir);

    auto pdf = dir / "trang_100.pdf";
    (void)platform::write_new_file_synced(pdf, make_text_pdf(100));
    auto docx = dir / "lon.docx";
    make_docx(docx, 20000);
    std::string txt;
    while (txt.size() < 8u << 20) txt += std::string(PARAGRAPH) + "\n";
    auto txt_path = dir / "lon.txt";
    (void)platform::write_new_file_synced(txt_path, txt);

    std::printf("%-28s %13s %12s\n", "case", "size", "best of 3");
    for (auto [name, path] : {std::pair{"pdf_text_layer_100_pages", pdf}, std::pair{"docx_large", docx},
                              std::pair{"txt_large", txt_path}}) {
        bool ok = true;
        double s = best_of(3, [&] { ok = extract::extract_text(path).ok() && ok; });
        if (!ok) std::printf("%s: extraction failed\n", name);
        report(name, fs::file_size(path), s, 0.300);
    }

    // Peak memory of the largest inputs that are read at all, against four times the TXT limit.
    {
        std::string big;
        const std::string nfd_paragraph = text::to_nfd(PARAGRAPH);
        while (big.size() + nfd_paragraph.size() + 1 <= extract::TXT_SIZE_LIMIT) big += nfd_paragraph + "\n";
        auto big_txt = dir / "gioi_han.txt";
        (void)platform::write_new_file_synced(big_txt, big);
        big.clear();
        big.shrink_to_fit();
        auto big_docx = dir / "gioi_han.docx";
        const std::size_t paragraph_xml = std::string(PARAGRAPH).size() + 60;
        make_docx(big_docx, static_cast<int>(extract::DOCX_BODY_LIMIT / paragraph_xml) - 10);
        const double bound = 4.0 * static_cast<double>(extract::TXT_SIZE_LIMIT) / (1 << 20);
        for (auto [name, path] :
             {std::pair{"txt_at_limit_decomposed", big_txt}, std::pair{"docx_body_at_limit", big_docx}}) {
            bool ok = false;
            double peak = peak_mb_of_extraction(path, ok);
            std::printf("%-28s %10.2f MB peak %8.1f MB   bound < %.0f MB  %s%s\n", name,
                        static_cast<double>(fs::file_size(path)) / (1 << 20), peak, bound,
                        peak >= 0 && peak < bound ? "ok" : "OVER", ok ? "" : " (extraction failed)");
        }
    }

    // Hostile inputs: refused or read within 300 MB and 15 s.
    {
        auto bomb = dir / "thoi_phong.pdf";
        write_inflating_pdf(bomb, std::uint64_t{2} << 30);
        auto huge_png = dir / "anh_30000.png";
        write_bilevel_png(huge_png, 30000, 30000);
        for (auto [name, path] :
             {std::pair{"pdf_inflating_to_2_GiB", bomb}, std::pair{"png_30000x30000", huge_png}}) {
            bool ok = false;
            auto t = Clock::now();
            double peak = peak_mb_of_extraction(path, ok);
            double secs = seconds_since(t);
            std::printf("%-28s %10.2f MB peak %8.1f MB %7.2f s   bound < 300 MB, < 15 s  %s (%s)\n", name,
                        static_cast<double>(fs::file_size(path)) / (1 << 20), peak, secs,
                        peak >= 0 && peak < 300 && secs < 15 ? "ok" : "OVER", ok ? "read" : "refused");
        }
    }

    // Scanned PDF of real text: ours end to end, against pdftoppm + the same OCR per page,
    // in alternating pairs.
    fs::path scan = fs::path(KAVELO_FIXTURES_DIR) / "extract" / "pdf_scan_real_text_two_pages.pdf";
    auto setup = extract::locate_tesseract();
    if (!setup) {
        std::printf("scanned PDF: no OCR program (%s)\n", setup.error().c_str());
    } else {
        constexpr int PAIRS = 9;
        // Page by page with pdftoppm and the OCR command as one would type it, in block mode;
        // `one_thread` runs it with one thread per process as ours does, which shows what the
        // parallel pages alone gain.
        auto page_by_page = [&](bool one_thread) {
            platform::ProcessOptions options;
            if (one_thread) options.extra_environment = {{"OMP_THREAD_LIMIT", "1"}};
            auto t = Clock::now();
            for (int page : {1, 2}) {
                auto base = dir / ("page" + std::to_string(page));
                (void)platform::run_process(
                    "pdftoppm", {"-f", std::to_string(page), "-l", std::to_string(page), "-scale-to-x",
                                 "2000", "-scale-to-y", "-1", "-singlefile", scan.string(), base.string()});
                (void)platform::run_process(
                    setup->exe_path, {base.string() + ".ppm", "stdout", "-l", setup->langs, "--psm", "6"},
                    options);
            }
            return seconds_since(t);
        };
        std::vector<double> ours, plain, single, plain_ratios, single_ratios;
        bool read_ok = true;
        for (int pair = 0; pair < PAIRS; ++pair) {
            auto t = Clock::now();
            auto text = extract::extract_text(scan);
            ours.push_back(seconds_since(t));
            read_ok = read_ok && text.ok() && text->find("Sở Tài chính") != std::string::npos;
            plain.push_back(page_by_page(false));
            single.push_back(page_by_page(true));
            plain_ratios.push_back(ours.back() / plain.back());
            single_ratios.push_back(ours.back() / single.back());
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        std::printf("%-28s ours min %.3f s median %.3f s%s   load %.1f %.1f %.1f\n",
                    "pdf_scanned_2_pages_text", least(ours), median(ours), read_ok ? "" : " (text not read)",
                    load[0], load[1], load[2]);
        std::printf(
            "%-28s page by page min %.3f s median %.3f s; ratio min %.2f median %.2f over %d pairs "
            "(target <= 0.60) %s\n",
            "", least(plain), median(plain), least(plain_ratios), median(plain_ratios), PAIRS,
            median(plain_ratios) <= 0.60 ? "ok" : "SLOW");
        std::printf("%-28s same, one OCR thread: min %.3f s median %.3f s; ratio min %.2f median %.2f\n", "",
                    least(single), median(single), least(single_ratios), median(single_ratios));
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
