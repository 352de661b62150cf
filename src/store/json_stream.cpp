#include "store/json_stream.h"

#include <iterator>
#include <utility>
#include <vector>

#include "store/json_text.h"

namespace kavelo::store {
namespace {

// The source seen one byte at a time, with the line and column of the last byte taken.
class Cursor {
public:
    explicit Cursor(ByteSource& source) : source_(source), buffer_(1 << 16) {}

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
        if (in_string_) {
            if (escaped_)
                escaped_ = false;
            else if (c == '\\')
                escaped_ = true;
            else if (c == '"')
                in_string_ = false;
        } else if (c == '"') {
            in_string_ = true;
            blank_run_ = 0;
        } else if (is_blank(c)) {
            if (++blank_run_ >= BLANK_RUN_LIMIT) {
                // The JSON library keeps every byte between two tokens; a long run of blanks
                // between tokens means nothing, so the rest of it is never handed over.
                while (!at_end() && is_blank(buffer_[pos_])) take();
            }
        } else {
            blank_run_ = 0;
        }
    }
    std::size_t line() const { return line_; }
    std::size_t column() const { return column_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

private:
    static constexpr std::size_t BLANK_RUN_LIMIT = 4096;
    static bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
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

    ByteSource& source_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    std::string error_;
    std::size_t line_ = 1;
    std::size_t column_ = 0;
    bool in_string_ = false;
    bool escaped_ = false;
    std::size_t blank_run_ = 0;
};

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
// array one at a time when asked to.
class Builder : public nlohmann::json_sax<JsonValue> {
public:
    Builder(const Cursor& cursor, const JsonElementFn& each) : cursor_(cursor), each_(each) {}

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
        error_ = e.what();
        return false;
    }

    JsonValue& root() { return root_; }
    std::string& error() { return error_; }

private:
    JsonValue* place(JsonValue v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        if (streaming_ && stack_.size() == 1) {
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
    // A value directly inside a streamed top-level array is complete: hand it out.
    bool completed_at(std::size_t depth) {
        if (!streaming_ || depth != 1) return true;
        JsonValue element = std::move(element_);
        element_ = JsonValue();
        return each_(std::move(element), index_++);
    }
    bool scalar(JsonValue v) {
        place(std::move(v));
        return completed_at(stack_.size());
    }
    bool open(JsonValue v) {
        if (stack_.size() + 1 >= static_cast<std::size_t>(JSON_DEPTH_LIMIT)) {
            error_ = "JSON nested too deeply (" + std::to_string(JSON_DEPTH_LIMIT) +
                     " levels or more) at line " + std::to_string(cursor_.line()) + ", column " +
                     std::to_string(cursor_.column());
            return false;
        }
        const bool top = stack_.empty();
        JsonValue* slot = place(std::move(v));
        if (top && each_ && slot->is_array()) streaming_ = true;
        stack_.push_back(slot);
        return true;
    }
    bool close() {
        stack_.pop_back();
        return completed_at(stack_.size());
    }

    const Cursor& cursor_;
    const JsonElementFn& each_;
    JsonValue root_;
    JsonValue element_;
    std::vector<JsonValue*> stack_;
    std::string key_;
    std::string error_;
    bool streaming_ = false;
    std::size_t index_ = 0;
};

}  // namespace

StreamedJson parse_json_stream(ByteSource& source, const JsonElementFn& each_element) {
    StreamedJson out;
    Cursor cursor(source);
    Builder builder(cursor, each_element);
    bool ok = false;
    try {
        ok = JsonValue::sax_parse(CursorIterator(&cursor), CursorIterator(), &builder);
    } catch (const std::exception& e) {
        builder.error() = json_error_text(e);
    }
    // Whatever the parser made of it, a text the source could not deliver whole is not one.
    if (!cursor.failed()) {
        while (!cursor.at_end()) cursor.advance();  // never reached after a strict parse
    }
    if (cursor.failed()) {
        out.read_failed = true;
        out.read_error = cursor.error();
        out.error = cursor.error();
        return out;
    }
    if (ok) {
        out.value = std::move(builder.root());
    } else {
        out.error = std::move(builder.error());
    }
    return out;
}

}  // namespace kavelo::store
