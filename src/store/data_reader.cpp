// The data-file reader is hand-written rather than built on a DOM parser: it must refuse
// repeated keys, a byte-order mark, trailing text and deep nesting, and it reads straight
// into the records so a large store loads without an intermediate tree.
#include "store/data_file.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "model/chunks.h"
#include "store/json_text.h"
#include "text/unicode.h"

namespace kavelo::store {
namespace {

using model::Data;
using model::Doc;
using model::Relation;

// Document lists at least this long (in bytes from their start) are read on several threads.
constexpr std::size_t PARALLEL_READ_MIN_BYTES = 4u << 20;
constexpr std::size_t PARALLEL_READ_MIN_DOCS = 4096;

struct ParseError {
    std::string message;
};

class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    Data read_document() {
        if (s_.size() >= 3 && std::memcmp(s_.data(), "\xEF\xBB\xBF", 3) == 0)
            fail("unexpected byte-order mark");
        skip_ws();
        Data data = read_data();
        skip_ws();
        if (pos_ != s_.size()) fail("trailing characters");
        return data;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        std::size_t line = 1, column = 0;
        std::size_t end = std::min(pos_, s_.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (s_[i] == '\n') {
                ++line;
                column = 0;
            } else {
                ++column;
            }
        }
        if (pos_ < s_.size()) ++column;
        throw ParseError{what + " at line " + std::to_string(line) + " column " + std::to_string(column)};
    }

    void skip_ws() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos_;
        }
    }

    char peek() {
        skip_ws();
        if (pos_ >= s_.size()) fail("EOF while parsing a value");
        return s_[pos_];
    }

    void enter() {
        if (++depth_ >= JSON_DEPTH_LIMIT) fail("recursion limit exceeded");
    }
    void leave() { --depth_; }

    std::string describe_unexpected(const char* expected) {
        char c = peek();
        std::string kind;
        switch (c) {
            case 'n':
                kind = "null";
                break;
            case 't':
                kind = "boolean `true`";
                break;
            case 'f':
                kind = "boolean `false`";
                break;
            case '"':
                kind = "string";
                break;
            case '[':
                kind = "sequence";
                break;
            case '{':
                kind = "map";
                break;
            default:
                kind = (c == '-' || (c >= '0' && c <= '9')) ? "number" : "";
        }
        if (kind.empty()) return "expected value";
        return "invalid type: " + kind + ", expected " + expected;
    }

    [[noreturn]] void wrong_type(const char* expected) {
        std::string msg = describe_unexpected(expected);
        fail(msg);
    }

    void expect_literal(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word) fail("expected value");
        pos_ += word.size();
    }

    // A JSON string at pos_ (which holds '"').
    std::string read_string_token() { return std::string(read_string_view()); }

    // The same, as a view: of the text itself when the string holds no escape, else of this
    // reader's scratch buffer, valid until the next string is read. Records keep their texts
    // without a temporary copy on the heap for each.
    std::string_view read_string_view() {
        ++pos_;
        const std::size_t start = pos_;
        std::string& out = scratch_;
        bool escaped = false;
        std::size_t run = pos_;
        while (true) {
            skip_plain_ascii();
            if (pos_ >= s_.size()) fail("EOF while parsing a string");
            unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                if (!escaped) return s_.substr(start, pos_ - 1 - start);
                out.append(s_.data() + run, pos_ - 1 - run);
                return out;
            }
            if (c == '\\') {
                if (!escaped) out.clear();
                escaped = true;
                out.append(s_.data() + run, pos_ - run);
                ++pos_;
                read_escape(out);
                run = pos_;
                continue;
            }
            if (c < 0x20) fail("control character (\\u0000-\\u001F) found while parsing a string");
            if (c >= 0x80) {
                // The two- and three-byte forms Vietnamese text is made of need no range checks
                // beyond their continuation bytes.
                const auto* p = reinterpret_cast<const unsigned char*>(s_.data()) + pos_;
                const std::size_t left = s_.size() - pos_;
                if (c >= 0xC2 && c <= 0xDF && left >= 2 && (p[1] & 0xC0) == 0x80) {
                    pos_ += 2;
                    continue;
                }
                if (c >= 0xE1 && c <= 0xEC && left >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
                    pos_ += 3;
                    continue;
                }
                std::size_t len = utf8_length(c);
                if (len == 0 || !valid_utf8_at(pos_, len)) fail("invalid unicode code point");
                pos_ += len;
                continue;
            }
            ++pos_;
        }
    }

    // Moves past the bytes that need no look inside a string, eight at a time: printable
    // ASCII other than the quote and the backslash. Stops in front of the first other byte
    // (or of the last few bytes of the text), which the caller then reads one by one.
    void skip_plain_ascii() {
        constexpr std::uint64_t ONES = 0x0101010101010101ull;
        constexpr std::uint64_t HIGHS = 0x8080808080808080ull;
        auto has_byte_below = [](std::uint64_t w, std::uint64_t n) { return (w - ONES * n) & ~w & HIGHS; };
        auto has_byte = [&](std::uint64_t w, std::uint64_t b) { return has_byte_below(w ^ (ONES * b), 1); };
        while (pos_ + 8 <= s_.size()) {
            std::uint64_t w;
            std::memcpy(&w, s_.data() + pos_, 8);
            if ((w & HIGHS) | has_byte_below(w, 0x20) | has_byte(w, '"') | has_byte(w, '\\')) return;
            pos_ += 8;
        }
    }

    static std::size_t utf8_length(unsigned char c) {
        if (c >= 0xC2 && c <= 0xDF) return 2;
        if (c >= 0xE0 && c <= 0xEF) return 3;
        if (c >= 0xF0 && c <= 0xF4) return 4;
        return 0;
    }

    bool valid_utf8_at(std::size_t at, std::size_t len) const {
        if (at + len > s_.size()) return false;
        auto b = [&](std::size_t k) { return static_cast<unsigned char>(s_[at + k]); };
        for (std::size_t k = 1; k < len; ++k)
            if ((b(k) & 0xC0) != 0x80) return false;
        unsigned char c0 = b(0);
        if (len == 3) {
            if (c0 == 0xE0 && b(1) < 0xA0) return false;   // overlong
            if (c0 == 0xED && b(1) >= 0xA0) return false;  // surrogate
        } else if (len == 4) {
            if (c0 == 0xF0 && b(1) < 0x90) return false;
            if (c0 == 0xF4 && b(1) >= 0x90) return false;
        }
        return true;
    }

    unsigned read_hex4() {
        if (pos_ + 4 > s_.size()) {
            pos_ = s_.size();
            fail("EOF while parsing a string");
        }
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = s_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                fail("invalid escape");
        }
        return v;
    }

    void read_escape(std::string& out) {
        if (pos_ >= s_.size()) fail("EOF while parsing a string");
        char c = s_[pos_++];
        switch (c) {
            case '"':
                out += '"';
                return;
            case '\\':
                out += '\\';
                return;
            case '/':
                out += '/';
                return;
            case 'b':
                out += '\b';
                return;
            case 'f':
                out += '\f';
                return;
            case 'n':
                out += '\n';
                return;
            case 'r':
                out += '\r';
                return;
            case 't':
                out += '\t';
                return;
            case 'u': {
                unsigned cp = read_hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (s_.substr(pos_, 2) != "\\u") fail("unexpected end of hex escape");
                    pos_ += 2;
                    unsigned low = read_hex4();
                    if (low < 0xDC00 || low > 0xDFFF) fail("lone leading surrogate in hex escape");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    fail("lone trailing surrogate in hex escape");
                }
                text::append_utf8(out, static_cast<char32_t>(cp));
                return;
            }
            default:
                fail("invalid escape");
        }
    }

    void skip_number() {
        std::size_t start = pos_;
        if (s_[pos_] == '-') ++pos_;
        auto digits = [&] {
            std::size_t b = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            return pos_ - b;
        };
        if (pos_ < s_.size() && s_[pos_] == '0') {
            ++pos_;
        } else if (digits() == 0) {
            fail("invalid number");
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (digits() == 0) fail("invalid number");
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (digits() == 0) fail("invalid number");
        }
        (void)start;
    }

    // Skips any value, checking its syntax and nesting.
    void skip_value() {
        char c = peek();
        switch (c) {
            case '"':
                (void)read_string_token();
                return;
            case 'n':
                expect_literal("null");
                return;
            case 't':
                expect_literal("true");
                return;
            case 'f':
                expect_literal("false");
                return;
            case '[':
                read_array([&] { skip_value(); });
                return;
            case '{':
                read_object([&](const std::string&) { skip_value(); });
                return;
            default:
                if (c == '-' || (c >= '0' && c <= '9')) {
                    skip_number();
                    return;
                }
                fail("expected value");
        }
    }

    std::string read_text() { return std::string(read_text_view()); }

    std::string_view read_text_view() {
        if (peek() != '"') wrong_type("a string");
        return read_string_view();
    }

    model::SharedText read_shared_text() { return slab_.make(read_text_view()); }

    // Moves past a `null` when one is next.
    bool read_null() {
        if (peek() != 'n') return false;
        expect_literal("null");
        return true;
    }

    // A text many documents repeat (a type, an issuer, a date), held once in memory.
    model::SharedText read_pooled_text() { return pooled_.get(read_text_view()); }

    // A time stamp: mostly one of its own, but documents saved or trashed together share one,
    // so a stamp equal to the previous document's is that one's text.
    model::SharedText read_stamp(model::SharedText& last) {
        const std::string_view s = read_text_view();
        if (s != last.view()) last = slab_.make(s);
        return last;
    }

    bool read_bool() {
        char c = peek();
        if (c == 't') {
            expect_literal("true");
            return true;
        }
        if (c == 'f') {
            expect_literal("false");
            return false;
        }
        wrong_type("a boolean");
    }

    // Reads a record given either as an object (keys in any order, unknown keys skipped,
    // repeats refused) or as an array of at most `names.size()` values in field order.
    // `field(i)` reads the value of field i at the current position.
    template <class FieldFn>
    void read_record(const char* record_name, const std::string_view* names, std::size_t count,
                     FieldFn field) {
        char c = peek();
        if (c == '{') {
            std::uint32_t seen = 0;
            read_object([&](const std::string& key) {
                std::size_t index = count;
                for (std::size_t i = 0; i < count; ++i)
                    if (names[i] == key) {
                        index = i;
                        break;
                    }
                if (index == count) return skip_value();
                if (seen & (1u << index)) fail("duplicate field `" + key + "`");
                seen |= 1u << index;
                field(index);
            });
            return;
        }
        if (c == '[') {
            std::size_t index = 0;
            read_array([&] {
                if (index >= count)
                    fail("invalid length " + std::to_string(index + 1) + ", expected " + record_name +
                         " with " + std::to_string(count) + " elements");
                field(index++);
            });
            return;
        }
        wrong_type(record_name);
    }

    // An object at the current position: `member(key)` reads each member's value.
    template <class MemberFn>
    void read_object(MemberFn member) {
        enter();
        ++pos_;
        if (peek() == '}') {
            ++pos_;
        } else {
            while (true) {
                if (peek() != '"') fail("key must be a string");
                std::string key = read_string_token();
                if (peek() != ':') fail("expected `:`");
                ++pos_;
                member(key);
                char d = peek();
                ++pos_;
                if (d == '}') break;
                if (d != ',') fail("expected `,` or `}`");
            }
        }
        leave();
    }

    // An array at the current position: `element()` reads each element.
    template <class ElementFn>
    void read_array(ElementFn element) {
        if (peek() != '[') wrong_type("a sequence");
        enter();
        ++pos_;
        if (peek() == ']') {
            ++pos_;
        } else {
            while (true) {
                element();
                char d = peek();
                ++pos_;
                if (d == ']') break;
                if (d != ',') fail("expected `,` or `]`");
            }
        }
        leave();
    }

    Doc read_doc() {
        static constexpr std::string_view NAMES[] = {
            "id",   "code",    "title",    "type",    "field",    "issuer",   "signer",    "position", "date",
            "note", "starred", "frequent", "hasFile", "fileName", "fileType", "updatedAt", "deletedAt"};
        Doc d;
        read_record("struct Doc", NAMES, 17, [&](std::size_t i) {
            switch (i) {
                case 0:
                    d.id = read_shared_text();
                    break;
                case 1:
                    d.code = read_shared_text();
                    break;
                case 2:
                    d.title = read_shared_text();
                    break;
                case 3:
                    d.type = read_pooled_text();
                    break;
                case 4:
                    d.field = read_pooled_text();
                    break;
                case 5:
                    d.issuer = read_pooled_text();
                    break;
                case 6:
                    d.signer = read_pooled_text();
                    break;
                case 7:
                    d.position = read_pooled_text();
                    break;
                case 8:
                    d.date = read_pooled_text();
                    break;
                case 9:
                    d.note = read_shared_text();
                    break;
                case 10:
                    d.starred = read_bool();
                    break;
                case 11:
                    d.frequent = read_bool();
                    break;
                case 12:
                    d.hasFile = read_bool();
                    break;
                case 13:
                    d.fileName = read_null() ? model::OptionalText() : read_shared_text();
                    break;
                case 14:
                    d.fileType = read_null() ? model::OptionalText() : read_pooled_text();
                    break;
                case 15:
                    d.updatedAt = read_stamp(last_updated_);
                    break;
                case 16:
                    d.deletedAt = read_null() ? model::OptionalText() : read_stamp(last_deleted_);
                    break;
            }
        });
        return d;
    }

    Relation read_relation() {
        static constexpr std::string_view NAMES[] = {"id", "from", "to", "type", "createdAt"};
        Relation r;
        read_record("struct Relation", NAMES, 5, [&](std::size_t i) {
            switch (i) {
                case 3:
                    r.type = read_pooled_text();
                    break;
                case 4:
                    r.createdAt = read_stamp(last_created_);
                    break;
                default: {
                    model::SharedText* texts[] = {&r.id, &r.from, &r.to};
                    *texts[i] = read_shared_text();
                }
            }
        });
        return r;
    }

    // A list of documents. A large one is read on several threads: a scan of the array's
    // structure finds its elements, readers of their own read them in parts, and the parts
    // fill the list in order. On any doubt (a part that fails, a structure the scan cannot
    // follow) the list is read again the plain way, so the records and every error are those
    // of the plain reading.
    void read_doc_list(std::vector<Doc>& list) {
        const std::size_t start = pos_;
        const std::size_t before = list.size();
        if (s_.size() - pos_ >= PARALLEL_READ_MIN_BYTES && read_doc_list_in_parts(list)) return;
        list.resize(before);
        pos_ = start;
        read_array([&] { list.push_back(read_doc()); });
    }

    // The elements of the array at pos_ as [begin, end) spans, each ending at its ',' or the
    // closing ']', and the position of that ']'; none when the scan does not reach it.
    std::optional<std::size_t> scan_array(std::vector<std::pair<std::size_t, std::size_t>>& spans) const {
        const char* d = s_.data();
        const std::size_t n = s_.size();
        std::size_t i = pos_;
        while (i < n && (d[i] == ' ' || d[i] == '\t' || d[i] == '\n' || d[i] == '\r')) ++i;
        if (i >= n || d[i] != '[') return std::nullopt;
        std::size_t element = ++i;
        int depth = 0;
        for (; i < n; ++i) {
            const char c = d[i];
            if (c == '"') {
                for (++i; i < n && d[i] != '"'; ++i) {
                    i = next_quote_or_backslash(i);
                    if (i >= n || d[i] == '"') break;
                    ++i;  // past the backslash; the loop steps past the escaped byte
                }
                if (i >= n) return std::nullopt;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0) {
                    if (c != ']') return std::nullopt;
                    spans.emplace_back(element, i);
                    return i;
                }
                --depth;
            } else if (c == ',' && depth == 0) {
                spans.emplace_back(element, i);
                element = i + 1;
            }
        }
        return std::nullopt;
    }

    // The first position at or after `i` holding a quote or a backslash (or the text's end),
    // looked for eight bytes at a time.
    std::size_t next_quote_or_backslash(std::size_t i) const {
        constexpr std::uint64_t ONES = 0x0101010101010101ull;
        constexpr std::uint64_t HIGHS = 0x8080808080808080ull;
        auto has_zero = [](std::uint64_t w) { return (w - ONES) & ~w & HIGHS; };
        const char* d = s_.data();
        while (i + 8 <= s_.size()) {
            std::uint64_t w;
            std::memcpy(&w, d + i, 8);
            if (has_zero(w ^ (ONES * '"')) | has_zero(w ^ (ONES * '\\'))) break;
            i += 8;
        }
        while (i < s_.size() && d[i] != '"' && d[i] != '\\') ++i;
        return i;
    }

    bool read_doc_list_in_parts(std::vector<Doc>& list) {
        if (depth_ + 1 >= JSON_DEPTH_LIMIT) return false;
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        const std::optional<std::size_t> close = scan_array(spans);
        if (!close || spans.size() < PARALLEL_READ_MIN_DOCS) return false;
        const std::size_t before = list.size();
        list.resize(before + spans.size());
        std::atomic<bool> failed{false};
        model::run_in_chunks(spans.size(), model::chunk_count(spans.size(), PARALLEL_READ_MIN_DOCS),
                             [&](std::size_t, std::size_t begin, std::size_t end) {
                                 try {
                                     Reader part(s_);
                                     part.depth_ = depth_ + 1;  // inside the array, as read_array reads
                                     for (std::size_t k = begin; k < end && !failed.load(); ++k) {
                                         part.pos_ = spans[k].first;
                                         list[before + k] = part.read_doc();
                                         part.skip_ws();
                                         if (part.pos_ != spans[k].second) failed = true;
                                     }
                                 } catch (...) {
                                     failed = true;
                                 }
                             });
        if (failed) return false;
        pos_ = *close + 1;
        return true;
    }

    Data read_data() {
        static constexpr std::string_view NAMES[] = {"docs", "trash", "types", "fields", "relations"};
        Data data;
        read_record("struct Data", NAMES, 5, [&](std::size_t i) {
            switch (i) {
                case 0:
                case 1:
                    read_doc_list(i == 0 ? data.docs : data.trash);
                    break;
                case 2:
                case 3: {
                    auto& list = i == 2 ? data.types : data.fields;
                    read_array([&] { list.push_back(read_text()); });
                    break;
                }
                case 4:
                    read_array([&] { data.relations.push_back(read_relation()); });
                    break;
            }
        });
        return data;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    model::SharedTextMemo pooled_;  // this reader's repeated texts
    model::SharedTextSlab slab_;    // where its other texts go
    model::SharedText last_updated_, last_deleted_, last_created_;
    std::string scratch_;  // a string with escapes, as read
    int depth_ = 0;
};

}  // namespace

Result<Data> parse_data(std::string_view bytes) {
    try {
        Reader reader(bytes);
        return reader.read_document();
    } catch (const ParseError& e) {
        return Result<Data>::failure(e.message);
    } catch (const std::bad_alloc&) {
        return Result<Data>::failure("out of memory");
    }
}

}  // namespace kavelo::store
