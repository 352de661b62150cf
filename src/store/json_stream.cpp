#include "store/json_stream.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "store/json_text.h"

namespace kavelo::store {
namespace {

// The source seen one byte at a time, with the line and column of the last byte taken. The
// JSON library sees the bytes handed to it through advance(); a long run of blanks and the
// text of a diverted string are taken here without being handed over, and `true_position`
// gives back the position in the whole text of a position the library counted.
class Cursor {
public:
    Cursor(ByteSource& source, StringDivert* divert) : source_(source), buffer_(1 << 16), divert_(divert) {}

    bool at_end() {
        if (pos_ < len_) return false;
        if (ended_) return true;
        auto n = source_.pull(buffer_.data(), buffer_.size());
        if (!n) {
            failed_ = true;
            error_ = n.error();
            ended_ = true;
            return true;
        }
        pos_ = 0;
        len_ = *n;
        if (len_ == 0) ended_ = true;
        return len_ == 0;
    }
    const char& current() const { return buffer_[pos_]; }
    void advance() {
        const char c = take();
        handed_.step(c);
        if (in_string_) {
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c == '"') {
                in_string_ = false;
                after_string_ = short_string_.size() <= SHORT_STRING;
                return;
            }
            if (short_string_.size() <= SHORT_STRING) short_string_ += c;
        } else if (c == '"') {
            in_string_ = true;
            blank_run_ = 0;
            const bool value_of_key = awaiting_value_;
            awaiting_value_ = after_string_ = false;
            short_string_.clear();
            if (value_of_key && divert_ && divert_->wants({key_, depth_, top_is_array_, top_key_}))
                divert_string();
        } else if (is_blank(c)) {
            if (++blank_run_ >= BLANK_RUN_LIMIT) {
                // The JSON library keeps every byte between two tokens; a long run of blanks
                // between tokens means nothing, so the rest of it is never handed over.
                bool skipped = false;
                while (!at_end() && is_blank(buffer_[pos_])) {
                    take();
                    skipped = true;
                }
                if (skipped) jumped();
            }
        } else {
            blank_run_ = 0;
            awaiting_value_ = c == ':' && after_string_;
            if (c == ':') {
                // A key too long to keep is none that anyone asks for.
                key_ = after_string_ ? short_string_ : std::string(1, '\x01');
                if (depth_ == 1) top_key_ = key_;
            }
            after_string_ = false;
            if (c == '{' || c == '[') {
                if (depth_ == 0) top_is_array_ = c == '[';
                ++depth_;
            } else if ((c == '}' || c == ']') && depth_ > 0) {
                --depth_;
            }
        }
    }
    std::size_t line() const { return line_; }
    std::size_t column() const { return column_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    // A fault the cursor found itself in a diverted string; empty when none.
    const std::string& syntax_error() const { return syntax_error_; }

    // The position in the whole text of the library's (line, column).
    std::pair<std::size_t, std::size_t> true_position(std::size_t line, std::size_t column) const {
        for (std::size_t k = 0; k < std::min<std::size_t>(jump_count_, 2); ++k) {
            const Jump& j = jumps_[(jump_count_ - 1 - k) % 2];
            if (line < j.handed_line || (line == j.handed_line && column < j.handed_column)) continue;
            if (line == j.handed_line) return {j.true_line, j.true_column + (column - j.handed_column)};
            return {line - j.handed_line + j.true_line, column};
        }
        return {line, column};
    }

private:
    static constexpr std::size_t BLANK_RUN_LIMIT = 4096;
    static constexpr std::size_t SHORT_STRING = 32;  // longer strings are never keys of interest
    static bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    // A line and column counted the way the JSON library counts them.
    struct Position {
        std::size_t line = 1;
        std::size_t column = 0;
        void step(char c) {
            if (c == '\n') {
                ++line;
                column = 0;
            } else {
                ++column;
            }
        }
    };
    // Bytes taken without being handed over: from just after the library's (handed) position,
    // the whole text went on to the true one.
    struct Jump {
        std::size_t handed_line, handed_column, true_line, true_column;
    };

    char take() {
        const char c = buffer_[pos_++];
        if (c == '\n') {
            ++line_;
            column_ = 0;
        } else {
            ++column_;
        }
        return c;
    }
    void jumped() {
        jumps_[jump_count_ % 2] = {handed_.line, handed_.column, line_, column_};
        ++jump_count_;
    }
    void fail_syntax(const char* what) {
        syntax_error_ = "[json.exception.parse_error.101] parse error at line " + std::to_string(line_) +
                        ", column " + std::to_string(column_) +
                        ": syntax error while parsing value - invalid string: " + what;
        ended_ = true;
        pos_ = len_;
    }
    // Takes an escape's character (the backslash already taken) and gives it decoded.
    bool take_escape(std::string& out) {
        if (at_end()) return false;
        const char e = take();
        switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                fail_syntax("forbidden character after backslash");
                return false;
        }
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_end()) return false;
            const char h = take();
            unsigned digit = 0;
            if (h >= '0' && h <= '9') {
                digit = static_cast<unsigned>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                digit = static_cast<unsigned>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                digit = static_cast<unsigned>(h - 'A' + 10);
            } else {
                fail_syntax("'\\u' must be followed by 4 hex digits");
                return false;
            }
            code = code * 16 + digit;
        }
        // Only plain characters matter to what takes diverted text; others pass as UTF-8.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }
    // The opening quote was handed over: the text up to the closing quote goes to the divert,
    // and the closing quote is left for the library, which sees an empty string. A control
    // character or the end of the text is left for the library too, which refuses it.
    void divert_string() {
        divert_->begin();
        std::string escape;
        while (!at_end()) {
            std::size_t run = pos_;
            while (run < len_ && buffer_[run] != '"' && buffer_[run] != '\\' &&
                   static_cast<unsigned char>(buffer_[run]) >= 0x20)
                ++run;
            if (run > pos_) {
                divert_->feed(std::string_view(buffer_.data() + pos_, run - pos_));
                column_ += run - pos_;
                pos_ = run;
                continue;
            }
            if (buffer_[pos_] != '\\') break;
            take();
            escape.clear();
            if (!take_escape(escape)) break;
            divert_->feed(escape);
        }
        divert_->end();
        jumped();
    }

    ByteSource& source_;
    std::vector<char> buffer_;
    StringDivert* divert_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    std::string error_;
    std::string syntax_error_;
    std::size_t line_ = 1;
    std::size_t column_ = 0;
    Position handed_;
    Jump jumps_[2] = {};
    std::size_t jump_count_ = 0;
    bool in_string_ = false;
    bool escaped_ = false;
    std::size_t blank_run_ = 0;
    std::size_t depth_ = 0;
    std::string short_string_;
    bool after_string_ = false;
    bool awaiting_value_ = false;
    std::string key_;
    std::string top_key_;
    bool top_is_array_ = false;
};

// The library's message with its position replaced by the one in the whole text.
std::string with_true_position(std::string message, const Cursor& cursor) {
    static constexpr std::string_view LINE = "at line ", COLUMN = ", column ";
    const std::size_t at = message.find(LINE);
    if (at == std::string::npos) return message;
    const std::size_t line_at = at + LINE.size();
    const std::size_t column_mark = message.find(COLUMN, line_at);
    if (column_mark == std::string::npos) return message;
    const std::size_t column_at = column_mark + COLUMN.size();
    std::size_t column_end = column_at;
    while (column_end < message.size() && message[column_end] >= '0' && message[column_end] <= '9')
        ++column_end;
    try {
        const std::size_t line = std::stoul(message.substr(line_at, column_mark - line_at));
        const std::size_t column = std::stoul(message.substr(column_at, column_end - column_at));
        auto [true_line, true_column] = cursor.true_position(line, column);
        return message.substr(0, line_at) + std::to_string(true_line) + std::string(COLUMN) +
               std::to_string(true_column) + message.substr(column_end);
    } catch (const std::exception&) {
        return message;
    }
}

// The input iterator the JSON library reads through; equal iterators are both at the end.
class CursorIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CursorIterator() = default;
    explicit CursorIterator(Cursor* cursor) : cursor_(cursor) {}
    reference operator*() const { return cursor_->current(); }
    CursorIterator& operator++() {
        cursor_->advance();
        return *this;
    }
    CursorIterator operator++(int) {
        CursorIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const CursorIterator& a, const CursorIterator& b) { return a.done() == b.done(); }
    friend bool operator!=(const CursorIterator& a, const CursorIterator& b) { return !(a == b); }

private:
    bool done() const { return !cursor_ || cursor_->at_end(); }
    Cursor* cursor_ = nullptr;
};

// Builds values from the parser's events as the library's own reader would (a repeated key
// keeps its last value), refusing deep nesting, and hands out the elements of a top-level
// array, or of the chosen arrays of a top-level object, one at a time when asked to.
class Builder : public nlohmann::json_sax<JsonValue> {
public:
    Builder(const Cursor& cursor, const JsonStreamHandlers& handlers)
        : cursor_(cursor), handlers_(handlers) {}

    bool null() override { return scalar(JsonValue(nullptr)); }
    bool boolean(bool v) override { return scalar(JsonValue(v)); }
    bool number_integer(number_integer_t v) override { return scalar(JsonValue(v)); }
    bool number_unsigned(number_unsigned_t v) override { return scalar(JsonValue(v)); }
    bool number_float(number_float_t v, const string_t&) override { return scalar(JsonValue(v)); }
    bool string(string_t& v) override { return scalar(JsonValue(std::move(v))); }
    bool binary(binary_t& v) override { return scalar(JsonValue::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(JsonValue::object()); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(JsonValue::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error_ = with_true_position(e.what(), cursor_);
        return false;
    }

    JsonValue& root() { return root_; }
    std::string& error() { return error_; }

private:
    // True when the value about to be placed is an element of the streamed array.
    bool in_streamed_list() const { return streamed_level_ != 0 && stack_.size() == streamed_level_; }
    JsonValue* place(JsonValue v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        if (in_streamed_list()) {
            element_ = std::move(v);
            return &element_;
        }
        JsonValue* parent = stack_.back();
        if (parent->is_array()) {
            parent->push_back(std::move(v));
            return &parent->back();
        }
        JsonValue& slot = (*parent)[key_];
        slot = std::move(v);
        return &slot;
    }
    // A value directly inside the streamed array is complete: hand it out.
    bool completed_at(std::size_t depth) {
        if (streamed_level_ == 0 || depth != streamed_level_) return true;
        JsonValue element = std::move(element_);
        element_ = JsonValue();
        return handlers_.each_element(list_, std::move(element), index_++);
    }
    bool scalar(JsonValue v) {
        place(std::move(v));
        return completed_at(stack_.size());
    }
    bool streams(const JsonValue& opened) const {
        if (!handlers_.each_element || !opened.is_array() || streamed_level_ != 0) return false;
        if (stack_.empty()) return true;
        return stack_.size() == 1 && root_.is_object() &&
               std::find(handlers_.lists.begin(), handlers_.lists.end(), key_) != handlers_.lists.end();
    }
    bool open(JsonValue v) {
        if (stack_.size() + 1 >= static_cast<std::size_t>(JSON_DEPTH_LIMIT)) {
            error_ = "JSON nested too deeply (" + std::to_string(JSON_DEPTH_LIMIT) +
                     " levels or more) at line " + std::to_string(cursor_.line()) + ", column " +
                     std::to_string(cursor_.column());
            return false;
        }
        const bool streamed = streams(v);
        if (streamed) list_ = stack_.empty() ? std::string() : key_;
        JsonValue* slot = place(std::move(v));
        stack_.push_back(slot);
        if (streamed) {
            streamed_level_ = stack_.size();
            index_ = 0;
        }
        return true;
    }
    bool close() {
        if (stack_.size() == streamed_level_) streamed_level_ = 0;
        stack_.pop_back();
        return completed_at(stack_.size());
    }

    const Cursor& cursor_;
    const JsonStreamHandlers& handlers_;
    JsonValue root_;
    JsonValue element_;
    std::vector<JsonValue*> stack_;
    std::string key_;
    std::string list_;
    std::string error_;
    std::size_t streamed_level_ = 0;  // the stack's size inside the streamed array; 0 when none
    std::size_t index_ = 0;
};

}  // namespace

StreamedJson parse_json_stream(ByteSource& source, const JsonStreamHandlers& handlers) {
    StreamedJson out;
    Cursor cursor(source, handlers.divert);
    Builder builder(cursor, handlers);
    bool ok = false;
    try {
        ok = JsonValue::sax_parse(CursorIterator(&cursor), CursorIterator(), &builder);
    } catch (const std::exception& e) {
        builder.error() = with_true_position(json_error_text(e), cursor);
    }
    // Whatever the parser made of it, a text the source could not deliver whole is not one.
    // A parse that stopped early (a fault, or the caller's wish) reads no further.
    if (ok && !cursor.failed()) {
        while (!cursor.at_end()) cursor.advance();  // never reached after a strict parse
    }
    if (cursor.failed()) {
        out.read_failed = true;
        out.read_error = cursor.error();
        out.error = cursor.error();
        return out;
    }
    if (!cursor.syntax_error().empty()) {
        out.error = cursor.syntax_error();
    } else if (ok) {
        out.value = std::move(builder.root());
    } else {
        out.error = std::move(builder.error());
    }
    return out;
}

StreamedJson parse_json_stream(ByteSource& source, const JsonElementFn& each_element) {
    JsonStreamHandlers handlers;
    if (each_element)
        handlers.each_element = [&](std::string_view, JsonValue&& element, std::size_t index) {
            return each_element(std::move(element), index);
        };
    return parse_json_stream(source, handlers);
}

}  // namespace kavelo::store
