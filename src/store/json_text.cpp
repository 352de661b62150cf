// The data file is written into a buffer sized in advance from the lengths of the texts
// (escapes are rare, and the buffer grows when they need more room). A store of 100,000
// documents is tens of megabytes, and growing a string by appends costs more than the write
// to disk. The save itself writes the text in slices (DataJsonSlices) into buffers it keeps
// for the length of one save: there the buffers grow once and are then reused, so no size
// pass is taken.
#include "store/json_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace kavelo::store {
namespace {

constexpr char HEX[] = "0123456789abcdef";

// Extra bytes each byte needs when escaped: 0, 1 (\x) or 5 (\u00xx).
constexpr auto ESCAPE_EXTRA = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = 5;
    for (unsigned char c : {'\b', '\t', '\n', '\f', '\r', '"', '\\'}) t[c] = 1;
    return t;
}();

// The first byte at or after `p` that needs an escape, or `end`. Scans sixteen bytes at a
// time where the processor has SSE2 (every x86-64 one), eight elsewhere: almost every text in
// a store has nothing to escape, and this scan is most of the cost of a save's text.
const char* find_escape(const char* p, const char* end) {
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i last_control = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // A byte is a control character when its unsigned minimum with 0x1F is itself.
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                         _mm_cmpeq_epi8(_mm_min_epu8(v, last_control), v));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0) return p + std::countr_zero(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    constexpr std::uint64_t ONES = 0x0101010101010101ull;
    constexpr std::uint64_t HIGHS = 0x8080808080808080ull;
    while (end - p >= 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        std::uint64_t control = (x - ONES * 0x20) & ~x;
        std::uint64_t q = x ^ (ONES * '"');
        std::uint64_t quote_bits = (q - ONES) & ~q;
        std::uint64_t b = x ^ (ONES * '\\');
        std::uint64_t backslash_bits = (b - ONES) & ~b;
        if ((control | quote_bits | backslash_bits) & HIGHS) break;
        p += 8;
    }
    while (p != end && !ESCAPE_EXTRA[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// The length of the text with no escapes: a close lower bound, cheap to take.
struct SizeSink {
    std::size_t n = 0;
    void put(const char*, std::size_t len) { n += len; }
    void put(char) { ++n; }
    void put_string(std::string_view s) { n += s.size() + 2; }
};

// Writes into `out` from `start`, growing it when a write may not fit; `finish` trims it.
struct BufferSink {
    std::string& out;
    char* p;
    char* end;

    BufferSink(std::string& target, std::size_t start)
        : out(target), p(target.data() + start), end(target.data() + target.size()) {}
    void room(std::size_t n) {
        if (static_cast<std::size_t>(end - p) < n) grow(n);
    }
    // Out of line: the buffers are sized ahead, so growing is rare and the check above stays small.
#if defined(__GNUC__)
    [[gnu::noinline]]
#endif
    void
    grow(std::size_t n) {
        std::size_t used = static_cast<std::size_t>(p - out.data());
        out.resize(std::max(out.size() * 2, used + n));
        p = out.data() + used;
        end = out.data() + out.size();
    }
    std::size_t used() const { return static_cast<std::size_t>(p - out.data()); }
    void finish() { out.resize(used()); }
    void put(const char* s, std::size_t len) {
        room(len);
        std::memcpy(p, s, len);
        p += len;
    }
    void put(char c) {
        room(1);
        *p++ = c;
    }
    void put_string(std::string_view s) {
        room(6 * s.size() + 2);  // every byte escaped as \u00xx at the most
        *p++ = '"';
        const char* run = s.data();
        const char* stop = run + s.size();
        for (const char* q = find_escape(run, stop); q != stop; q = find_escape(q + 1, stop)) {
            unsigned char c = static_cast<unsigned char>(*q);
            std::memcpy(p, run, static_cast<std::size_t>(q - run));
            p += q - run;
            run = q + 1;
            *p++ = '\\';
            switch (c) {
                case '"':
                    *p++ = '"';
                    break;
                case '\\':
                    *p++ = '\\';
                    break;
                case '\b':
                    *p++ = 'b';
                    break;
                case '\t':
                    *p++ = 't';
                    break;
                case '\n':
                    *p++ = 'n';
                    break;
                case '\f':
                    *p++ = 'f';
                    break;
                case '\r':
                    *p++ = 'r';
                    break;
                default:
                    *p++ = 'u';
                    *p++ = '0';
                    *p++ = '0';
                    *p++ = HEX[c >> 4];
                    *p++ = HEX[c & 15];
            }
        }
        std::memcpy(p, run, static_cast<std::size_t>(stop - run));
        p += stop - run;
        *p++ = '"';
    }
};

template <class Sink, std::size_t N>
void key(Sink& out, const char (&literal)[N]) {
    out.put(literal, N - 1);
}

template <class Sink>
void optional_string(Sink& out, const model::OptionalText& s) {
    if (s)
        out.put_string(*s);
    else
        out.put("null", 4);
}

template <class Sink>
void flag(Sink& out, bool b) {
    if (b)
        out.put("true", 4);
    else
        out.put("false", 5);
}

template <class Sink>
void doc(Sink& out, const model::Doc& d) {
    key(out, "{\"id\":");
    out.put_string(d.id);
    key(out, ",\"code\":");
    out.put_string(d.code);
    key(out, ",\"title\":");
    out.put_string(d.title);
    key(out, ",\"type\":");
    out.put_string(d.type);
    key(out, ",\"field\":");
    out.put_string(d.field);
    key(out, ",\"issuer\":");
    out.put_string(d.issuer);
    key(out, ",\"signer\":");
    out.put_string(d.signer);
    key(out, ",\"position\":");
    out.put_string(d.position);
    key(out, ",\"date\":");
    out.put_string(d.date);
    key(out, ",\"note\":");
    out.put_string(d.note);
    key(out, ",\"starred\":");
    flag(out, d.starred);
    key(out, ",\"frequent\":");
    flag(out, d.frequent);
    key(out, ",\"hasFile\":");
    flag(out, d.hasFile);
    key(out, ",\"fileName\":");
    optional_string(out, d.fileName);
    key(out, ",\"fileType\":");
    optional_string(out, d.fileType);
    key(out, ",\"updatedAt\":");
    out.put_string(d.updatedAt);
    if (d.deletedAt) {
        key(out, ",\"deletedAt\":");
        out.put_string(*d.deletedAt);
    }
    out.put('}');
}

template <class Sink>
void relation(Sink& out, const model::Relation& r) {
    key(out, "{\"id\":");
    out.put_string(r.id);
    key(out, ",\"from\":");
    out.put_string(r.from);
    key(out, ",\"to\":");
    out.put_string(r.to);
    key(out, ",\"type\":");
    out.put_string(r.type);
    key(out, ",\"createdAt\":");
    out.put_string(r.createdAt);
    out.put('}');
}

template <class Sink, class T, class Fn>
void list(Sink& out, const std::vector<T>& items, Fn each) {
    out.put('[');
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out.put(',');
        each(out, items[i]);
    }
    out.put(']');
}

template <class Sink>
void relations(Sink& out, const std::vector<model::Relation>& items) {
    list(out, items, [](Sink& o, const model::Relation& r) { relation(o, r); });
}

template <class Sink>
void data(Sink& out, const model::Data& d) {
    auto docs = [](Sink& o, const model::Doc& x) { doc(o, x); };
    auto texts = [](Sink& o, const std::string& s) { o.put_string(s); };
    key(out, "{\"docs\":");
    list(out, d.docs, docs);
    key(out, ",\"trash\":");
    list(out, d.trash, docs);
    key(out, ",\"types\":");
    list(out, d.types, texts);
    key(out, ",\"fields\":");
    list(out, d.fields, texts);
    key(out, ",\"relations\":");
    relations(out, d.relations);
    out.put('}');
}

// Appends what `write` produces to `out`.
template <class Write>
void append_counted(std::string& out, Write write) {
    SizeSink size;
    write(size);
    std::size_t start = out.size();
    out.resize(start + size.n + size.n / 16 + 64);
    BufferSink sink(out, start);
    write(sink);
    sink.finish();
}

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
    append_counted(out, [&](auto& sink) { sink.put_string(s); });
}

void append_doc_json(std::string& out, const model::Doc& d) {
    append_counted(out, [&](auto& sink) { doc(sink, d); });
}

void append_relation_json(std::string& out, const model::Relation& r) {
    append_counted(out, [&](auto& sink) { relation(sink, r); });
}

void write_relations(std::string& out, const std::vector<model::Relation>& items) {
    append_counted(out, [&](auto& sink) { relations(sink, items); });
}

void append_data_json(std::string& out, const model::Data& d) {
    append_counted(out, [&](auto& sink) { data(sink, d); });
}

namespace {

// The lists of the data file in file order, each with the text that opens it.
constexpr int LIST_COUNT = 5;
constexpr std::string_view LIST_OPENERS[LIST_COUNT] = {"{\"docs\":[", ",\"trash\":[", ",\"types\":[",
                                                       ",\"fields\":[", ",\"relations\":["};

std::size_t list_size(const model::Data& d, int list) {
    switch (list) {
        case 0:
            return d.docs.size();
        case 1:
            return d.trash.size();
        case 2:
            return d.types.size();
        case 3:
            return d.fields.size();
        default:
            return d.relations.size();
    }
}

}  // namespace

DataJsonSlices::DataJsonSlices(const model::Data& data, std::size_t items_per_slice) : data_(data) {
    if (items_per_slice == 0) items_per_slice = 1;
    for (int list = 0; list < LIST_COUNT; ++list) {
        const std::size_t n = list_size(data, list);
        std::size_t begin = 0;
        do {
            const std::size_t end = std::min(n, begin + items_per_slice);
            slices_.push_back({list, begin, end});
            begin = end;
        } while (begin < n);
    }
}

std::size_t DataJsonSlices::write(std::size_t index, std::string& out) const {
    const Slice& slice = slices_[index];
    if (out.empty()) out.resize(4096);
    BufferSink sink(out, 0);
    if (slice.begin == 0) {
        const std::string_view opener = LIST_OPENERS[slice.list];
        sink.put(opener.data(), opener.size());
    }
    for (std::size_t i = slice.begin; i < slice.end; ++i) {
        if (i) sink.put(',');
        switch (slice.list) {
            case 0:
                doc(sink, data_.docs[i]);
                break;
            case 1:
                doc(sink, data_.trash[i]);
                break;
            case 2:
                sink.put_string(data_.types[i]);
                break;
            case 3:
                sink.put_string(data_.fields[i]);
                break;
            default:
                relation(sink, data_.relations[i]);
                break;
        }
    }
    if (slice.end == list_size(data_, slice.list)) {
        sink.put(']');
        if (slice.list == LIST_COUNT - 1) sink.put('}');
    }
    return sink.used();
}

std::string data_to_json(const model::Data& d) {
    std::string out;
    append_data_json(out, d);
    return out;
}

}  // namespace kavelo::store
