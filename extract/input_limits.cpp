/*
 * Measures how large a PDF's streams or an image would be once decoded, and turns what exceeds the
 * header's limits into a failure with a user text. For a PDF, the text is searched for stream
 * keywords, the dictionary before each one decides which limit applies, and Flate data is inflated
 * in small pieces that are counted and dropped. For an image, the leading bytes choose a format
 * and only the header fields holding width and height are read. Both paths meet in
 * check_pixel_count, so one pixel limit governs image files and images inside PDFs. No state
 * outlives a call.
 */
#include "extract/input_limits.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace kavelo::extract {

using namespace std::string_view_literals;

namespace {

// ---- PDF streams ----

// How much of the text before a stream keyword is searched for its dictionary.
constexpr std::size_t DICT_WINDOW = 64u << 10;
// A chain of more Flate filters than this on one stream is not something a writer makes.
constexpr int MAX_FLATE_CHAIN = 4;

// The six white-space characters of PDF. std::isspace would not do: it misses NUL and accepts
// vertical tab.
bool is_pdf_space(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// Lets one search match both "/Subtype /Image" and "/Subtype/Image". Numbers must be read from the
// original text instead, because here "5 0 R" becomes "50R".
std::string without_spaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!is_pdf_space(c)) out += c;
    return out;
}

std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Whether the dictionary has the name `key` itself, not a longer name starting with it.
bool has_key(std::string_view dict, std::string_view key) {
    for (std::size_t at = dict.find(key); at != std::string_view::npos; at = dict.find(key, at + 1)) {
        // "/Length1 2048" matches "/Length1" because a space follows it, while "/Length12" does
        // not and the search moves on.
        const std::size_t end = at + key.size();
        if (end == dict.size() || std::isalnum(static_cast<unsigned char>(dict[end])) == 0) return true;
    }
    return false;
}

// The direct integer after `key` in a dictionary; none when missing or an indirect reference.
std::optional<std::uint64_t> integer_after(std::string_view dict, std::string_view key) {
    std::size_t at = dict.find(key);
    while (at != std::string_view::npos) {
        std::size_t pos = at + key.size();
        // "/Width" must not be the start of a longer name.
        if (pos < dict.size() && (std::isalpha(static_cast<unsigned char>(dict[pos])) != 0)) {
            at = dict.find(key, pos);
            continue;
        }
        while (pos < dict.size() && is_pdf_space(dict[pos])) ++pos;
        std::uint64_t value = 0;
        std::size_t digits = 0;
        // Twelve digits at most keep the value far below the 64-bit range. With a thirteenth digit
        // the loop stops early, and the digit check below then returns none.
        while (pos < dict.size() && dict[pos] >= '0' && dict[pos] <= '9' && digits < 12) {
            value = value * 10 + static_cast<std::uint64_t>(dict[pos] - '0');
            ++pos;
            ++digits;
        }
        // A sign, a bracket or the end of the text right after the key counts as no integer.
        if (digits == 0) return std::nullopt;
        // For "/Width 1240 /Height" the next character is a slash and 1240 is returned. For
        // "/Width 5 0 R" it is the digit 0, so the 5 is an object number and not a width.
        std::size_t after = pos;
        while (after < dict.size() && is_pdf_space(dict[after])) ++after;
        if (after < dict.size() && dict[after] >= '0' && dict[after] <= '9') return std::nullopt;  // "5 0 R"
        return value;
    }
    return std::nullopt;
}

// Inflates `data` through `chain` Flate stages, counting the output of the last and
// keeping none of it. Stops once the count passes `limit`; returns the count (which is
// above the limit then) and the input bytes consumed by the first stage.
struct Inflated {
    std::uint64_t out = 0;
    std::size_t consumed = 0;
};

// Needs a chain of at least 1, since stage 0 is used unconditionally; the caller passes 1 to 4.
// Memory stays at one 64 KiB buffer per stage plus zlib's own state, whatever the stream expands
// to. The count can pass the limit by at most one buffer.
Inflated inflate_bounded(std::string_view data, int chain, std::uint64_t limit) {
    // Sized once and never resized: zlib keeps a pointer from its internal state back to the
    // z_stream, so an element must not move after inflateInit.
    std::vector<z_stream> stages(static_cast<std::size_t>(chain));
    std::vector<bool> open(stages.size(), false);
    for (std::size_t i = 0; i < stages.size(); ++i) {
        // Zeroed allocator fields make zlib use its default allocation functions.
        stages[i] = z_stream{};
        open[i] = inflateInit(&stages[i]) == Z_OK;
    }
    std::vector<std::array<unsigned char, 1u << 16>> buffers(stages.size());
    Inflated result;
    bool done = false;
    // Feeds `in` into stage `i`; the last stage's output is only counted.
    auto feed = [&](auto& self, std::size_t i, const unsigned char* in, std::size_t size) -> void {
        z_stream& z = stages[i];
        // Input for a stage that has ended or never opened cannot add to the count, so the whole
        // run stops.
        if (!open[i]) {
            done = true;
            return;
        }
        // zlib declares next_in without const unless told otherwise, but inflate does not write to
        // its input.
        z.next_in = const_cast<unsigned char*>(in);
        z.avail_in = static_cast<uInt>(size);
        // Until the input is used up and the last call left room in the output: inflate may
        // hold back output that a full buffer had no room for.
        while (!done) {
            z.next_out = buffers[i].data();
            z.avail_out = static_cast<uInt>(buffers[i].size());
            int rc = inflate(&z, Z_NO_FLUSH);
            std::size_t produced = buffers[i].size() - z.avail_out;
            if (i + 1 < stages.size()) {
                // Each piece goes through all later stages before this buffer is filled again, so
                // one buffer per stage is enough. The lambda receives itself as `self` because it
                // cannot name itself.
                if (produced > 0) self(self, i + 1, buffers[i].data(), produced);
            } else {
                // Only the last stage is counted; what an earlier stage produces is merely input
                // for the next one.
                result.out += produced;
                if (result.out > limit) done = true;
            }
            if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR) ||
                (rc == Z_BUF_ERROR && produced == 0)) {
                if (i == 0) done = true;
                open[i] = false;
                return;
            }
            if (z.avail_in == 0 && z.avail_out != 0) return;
        }
    };
    constexpr std::size_t STEP = 1u << 16;
    std::size_t at = 0;
    while (!done && at < data.size()) {
        std::size_t n = std::min(STEP, data.size() - at);
        const std::size_t before = stages[0].total_in;
        feed(feed, 0, reinterpret_cast<const unsigned char*>(data.data() + at), n);
        // Advances by what zlib really took, which is less than `n` when the compressed data ends
        // inside this piece.
        at += static_cast<std::size_t>(stages[0].total_in - before);
        if (stages[0].total_in - before < n) break;  // the first stage ended or failed
    }
    result.consumed = static_cast<std::size_t>(stages[0].total_in);
    // Runs for every stage, also one whose inflateInit failed: its state pointer is null, and
    // inflateEnd then just returns an error code.
    for (std::size_t i = 0; i < stages.size(); ++i) inflateEnd(&stages[i]);
    return result;
}

Status refuse_pdf() { return Status::failure(std::string(PDF_TOO_LARGE_INSIDE)); }

}  // namespace

// Zero in either dimension counts as damage. Exactly 40,000,000 pixels, such as 8000 × 5000, still
// passes; 8000 × 5001 does not.
Status check_pixel_count(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) return Status::failure(std::string(IMAGE_DAMAGED));
    // Each side is tested before the product, so the multiplication only sees values up to
    // 40,000,000 and cannot overflow 64 bits.
    if (width > IMAGE_PIXEL_LIMIT || height > IMAGE_PIXEL_LIMIT || width * height > IMAGE_PIXEL_LIMIT) {
        return Status::failure("Ảnh quá lớn để nhận diện: " + std::to_string(width) + " × " +
                               std::to_string(height) + " điểm ảnh (tối đa " +
                               std::to_string(IMAGE_PIXEL_LIMIT / 1'000'000) + " triệu điểm ảnh).");
    }
    return Status();
}

// One forward pass over the raw bytes, without using the cross-reference table. Reaching the end
// without a refusal is success, so bytes with no stream keyword pass.
Status check_pdf_limits(std::string_view bytes) {
    std::uint64_t content_total = 0;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = bytes.find("stream", from);
        if (at == std::string_view::npos) return Status();
        from = at + 6;
        // Skips the "stream" inside "endstream", which has no dictionary or data of its own.
        if (at >= 3 && bytes.substr(at - 3, 3) == "end") continue;
        // The data starts after the end of the keyword's line.
        std::size_t data = at + 6;
        if (data < bytes.size() && bytes[data] == '\r') ++data;
        if (data < bytes.size() && bytes[data] == '\n') ++data;
        // Its dictionary: from the last "obj" before it.
        const std::size_t window_start = at > DICT_WINDOW ? at - DICT_WINDOW : 0;
        std::string_view window = bytes.substr(window_start, at - window_start);
        std::size_t obj = window.rfind("obj");
        // Starting after the last "obj" keeps keys of earlier objects out of the decision. Without
        // an "obj" in the window, the whole window is taken as the dictionary.
        std::string_view dict = obj == std::string_view::npos ? window : window.substr(obj + 3);
        const std::string compact = without_spaces(dict);
        const bool image = compact.find("/Subtype/Image") != std::string::npos;
        if (image) {
            // Reads from `dict` rather than `compact`, because the spaces are what tell an
            // indirect reference from a number.
            auto width = integer_after(dict, "/Width");
            auto height = integer_after(dict, "/Height");
            if (width && height) {
                if (!check_pixel_count(*width, *height).ok()) return refuse_pdf();
                continue;  // the decoders stop at the size the image declares
            }
        }
        // Each occurrence of the filter name is one inflate stage, so [/FlateDecode /FlateDecode]
        // gives 2.
        const int flates = static_cast<int>(count_of(compact, "/FlateDecode"));
        if (flates == 0) continue;
        if (flates > MAX_FLATE_CHAIN) return refuse_pdf();
        // Fonts get the larger limit, as does an image whose size could not be read above.
        // Whatever is recognised as neither is treated as content.
        const bool font = has_key(dict, "/Length1") || compact.find("/Subtype/Type1C") != std::string::npos ||
                          compact.find("/Subtype/CIDFontType0C") != std::string::npos ||
                          compact.find("/Subtype/OpenType") != std::string::npos;
        const bool content = !image && !font;
        const std::uint64_t limit = content ? PDF_CONTENT_STREAM_LIMIT : PDF_OTHER_STREAM_LIMIT;
        Inflated inflated = inflate_bounded(bytes.substr(data), flates, limit);
        if (inflated.out > limit) return refuse_pdf();
        if (content) {
            content_total += inflated.out;
            // Four content streams of 16 MiB each reach the 64 MiB total exactly and pass; one
            // more byte of content is refused. Fonts and images do not add to this total.
            if (content_total > PDF_CONTENT_TOTAL_LIMIT) return refuse_pdf();
        }
        // Resumes after the compressed bytes already consumed, so a chance "stream" among them is
        // not taken for a keyword.
        from = std::max(from, data + inflated.consumed);
    }
}

// ---- image headers ----

namespace {

class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& path) : in_(path, std::ios::binary) {}
    // Reports the stream state, so it tells about opening only before the first read; a short read
    // in `at` also makes it false.
    bool is_open() const { return static_cast<bool>(in_); }
    // Up to `n` bytes at `offset`; fewer at the end of the file.
    std::string at(std::uint64_t offset, std::size_t n) {
        std::string out(n, '\0');
        // A read that met the end of the file leaves fail and eof set, and seekg would fail
        // without this reset.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        if (!in_) return {};
        in_.read(out.data(), static_cast<std::streamsize>(n));
        out.resize(static_cast<std::size_t>(in_.gcount()));
        return out;
    }

private:
    std::ifstream in_;
};

// Big-endian number of `n` bytes, at most 4; bytes 01 02 give 258. The index is unchecked, so
// callers make sure first that the bytes exist.
std::uint32_t be(std::string_view b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
// Little-endian counterpart with the same precondition; bytes 01 02 give 513.
std::uint32_t le(std::string_view b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

Status damaged() { return Status::failure(std::string(IMAGE_DAMAGED)); }

// Walks the marker segments from just after the two-byte start marker until a frame header gives
// the size. Every pass moves `pos` forward, and the pass count is capped as well.
Status check_jpeg(FileBytes& file) {
    std::uint64_t pos = 2;
    for (int markers = 0; markers < 10000; ++markers) {
        std::string m = file.at(pos, 4);
        if (m.size() < 4 || static_cast<unsigned char>(m[0]) != 0xFF) return damaged();
        const unsigned char type = static_cast<unsigned char>(m[1]);
        if (type == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (type == 0xD8 || (type >= 0xD0 && type <= 0xD7) || type == 0x01) {  // no length
            pos += 2;
            continue;
        }
        const std::uint32_t length = be(m, 2, 2);
        if (length < 2) return damaged();
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding conditions).
        const bool sof = type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC;
        if (sof) {
            std::string f = file.at(pos + 4, 5);
            if (f.size() < 5) return damaged();
            // The five bytes are sample precision, then height, then width, so width is the later
            // pair.
            return check_pixel_count(be(f, 3, 2), be(f, 1, 2));
        }
        if (type == 0xD9 || type == 0xDA) return damaged();  // image data before any frame header
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // puts the next marker at 20.
        pos += 2 + length;
    }
    return damaged();
}

// Follows the chain of page directories and checks each page, so one oversized page refuses the
// file. The caller has already made sure that the 8 header bytes exist.
Status check_tiff(FileBytes& file, bool little) {
    auto num = [little](std::string_view b, std::size_t at, int n) {
        return little ? le(b, at, n) : be(b, at, n);
    };
    std::string head = file.at(0, 8);
    std::uint64_t ifd = num(head, 4, 4);
    int pages = 0;
    while (ifd != 0) {
        if (++pages > 10000) return damaged();
        std::string count_bytes = file.at(ifd, 2);
        if (count_bytes.size() < 2) return damaged();
        const std::uint32_t count = num(count_bytes, 0, 2);
        // A directory is `count` entries of 12 bytes and then the 4-byte offset of the next one.
        // The count has 16 bits, which bounds this read to under 800 KB.
        std::string entries = file.at(ifd + 2, static_cast<std::size_t>(count) * 12 + 4);
        if (entries.size() < static_cast<std::size_t>(count) * 12 + 4) return damaged();
        std::uint64_t width = 0, height = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t e = static_cast<std::size_t>(i) * 12;
            const std::uint32_t tag = num(entries, e, 2);
            const std::uint32_t type = num(entries, e + 2, 2);
            // Type 3 is a 16-bit value held in the first two bytes of the field. Read as four
            // bytes in a big-endian file, a width of 2480 would come out multiplied by 65536.
            const std::uint32_t value = type == 3 ? num(entries, e + 8, 2) : num(entries, e + 8, 4);
            if (tag == 256) width = value;
            if (tag == 257) height = value;
        }
        // A page lacking either tag still has a zero here and is refused as damaged.
        if (Status st = check_pixel_count(width, height); !st.ok()) return st;
        const std::uint64_t next = num(entries, static_cast<std::size_t>(count) * 12, 4);
        if (next != 0 && next <= ifd) return damaged();  // pages point forward or loop
        ifd = next;
    }
    // A first offset of zero means there are no pages, which counts as damage.
    return pages > 0 ? Status() : damaged();
}

Status check_webp(FileBytes& file) {
    // Starts at the first chunk, after the 12-byte RIFF header: its name is at 0, its size at 4
    // and its payload at 8.
    std::string h = file.at(12, 18);
    if (h.size() < 18) return damaged();
    std::string_view chunk = std::string_view(h).substr(0, 4);
    // The extended header stores canvas width and height minus one, in 24 bits each.
    if (chunk == "VP8X") return check_pixel_count(le(h, 12, 3) + 1u, le(h, 15, 3) + 1u);
    if (chunk == "VP8L") {
        std::string b = file.at(21, 4);
        if (b.size() < 4) return damaged();
        // After a signature byte come 14 bits of width minus one and 14 bits of height minus one,
        // packed from the low end.
        const std::uint32_t bits = le(b, 0, 4);
        return check_pixel_count((bits & 0x3FFF) + 1u, ((bits >> 14) & 0x3FFF) + 1u);
    }
    if (chunk == "VP8 ") {
        std::string b = file.at(26, 4);
        if (b.size() < 4) return damaged();
        // The lower 14 bits are the size itself, with no one to add; the top two bits are a
        // scaling hint and are masked off.
        return check_pixel_count(le(b, 0, 2) & 0x3FFF, le(b, 2, 2) & 0x3FFF);
    }
    return damaged();
}

}  // namespace

Status check_image_file(const std::filesystem::path& path) {
    FileBytes file(path);
    if (!file.is_open()) return Status::failure(std::string(IMAGE_DAMAGED));
    std::string h = file.at(0, 32);
    auto starts = [&h](std::string_view magic) {
        // With fewer bytes than the magic, substr yields a shorter view that compares unequal, so
        // an empty or tiny file falls through to the final refusal.
        return std::string_view(h).substr(0, magic.size()) == magic;
    };
    if (starts("\x89PNG\r\n\x1a\n"sv)) {
        if (h.size() < 24 || std::string_view(h).substr(12, 4) != "IHDR") return damaged();
        // IHDR must be the first chunk, which fixes width at byte 16 and height at byte 20, both
        // big-endian.
        return check_pixel_count(be(h, 16, 4), be(h, 20, 4));
    }
    if (starts("\xFF\xD8")) return check_jpeg(file);
    if (starts("GIF87a") || starts("GIF89a")) {
        if (h.size() < 10) return damaged();
        return check_pixel_count(le(h, 6, 2), le(h, 8, 2));
    }
    if (starts("BM")) {
        if (h.size() < 26) return damaged();
        const auto width = static_cast<std::int32_t>(le(h, 18, 4));
        const auto height = static_cast<std::int32_t>(le(h, 22, 4));
        // A negative height marks a BMP stored top row first, so the size is its magnitude.
        // Widening before negating keeps the smallest 32-bit value from overflowing.
        auto magnitude = [](std::int32_t v) { return v < 0 ? -static_cast<std::int64_t>(v) : v; };
        return check_pixel_count(static_cast<std::uint64_t>(magnitude(width)),
                                 static_cast<std::uint64_t>(magnitude(height)));
    }
    // The sv suffix keeps the NUL as part of the magic; a plain literal would be cut off there
    // when converted to a string_view.
    if (starts("II*\0"sv) && h.size() >= 8) return check_tiff(file, true);
    if (starts("MM\0*"sv) && h.size() >= 8) return check_tiff(file, false);
    if (starts("RIFF") && h.size() >= 12 && std::string_view(h).substr(8, 4) == "WEBP")
        return check_webp(file);
    return damaged();
}

}  // namespace kavelo::extract
