// The manifest is read through nlohmann's SAX interface rather than its DOM: the DOM
// silently keeps the last of two repeated keys and has no nesting limit, both of which
// this reader must refuse. The input runs through a counting iterator so that errors
// found here (wrong type, missing or repeated member) carry a line and column too.
#include "updater/release.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace kavelo::updater {
namespace {

// Nesting depth at which the program's JSON readers refuse their input.
constexpr int JSON_DEPTH_LIMIT = 128;

// A const char* iterator that reports how far the parser has read.
class CountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* p, const char** furthest) : p_(p), furthest_(furthest) {}
    reference operator*() const { return *p_; }
    CountingIterator& operator++() {
        ++p_;
        if (furthest_ && p_ > *furthest_) *furthest_ = p_;
        return *this;
    }
    CountingIterator operator++(int) {
        auto copy = *this;
        ++*this;
        return copy;
    }
    bool operator==(const CountingIterator& other) const { return p_ == other.p_; }

private:
    const char* p_ = nullptr;
    const char** furthest_ = nullptr;
};

bool is_json_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

enum class Kind { latest_release, platforms, platform_entry, text, ignored };

const char* record_name(Kind kind) {
    switch (kind) {
        case Kind::latest_release:
            return "struct LatestRelease";
        case Kind::platforms:
            return "struct Platforms";
        case Kind::platform_entry:
            return "struct PlatformEntry";
        case Kind::text:
            return "a string";
        case Kind::ignored:
            break;
    }
    return "any value";
}

struct Frame {
    Kind kind = Kind::ignored;
    bool is_array = false;
    std::set<std::string> seen;
    std::string key;  // member whose value comes next
    PlatformEntry* entry = nullptr;
};

class ManifestSax {
public:
    ManifestSax(std::string_view text, const char** furthest) : text_(text), furthest_(furthest) {}

    const std::string& error() const { return error_; }
    const LatestRelease& release() const { return release_; }

    bool null() { return scalar("null"); }
    bool boolean(bool v) { return scalar(v ? "boolean `true`" : "boolean `false`"); }
    bool number_integer(nlohmann::json::number_integer_t v) {
        return scalar("integer `" + std::to_string(v) + "`");
    }
    bool number_unsigned(nlohmann::json::number_unsigned_t v) {
        return scalar("integer `" + std::to_string(v) + "`");
    }
    bool number_float(nlohmann::json::number_float_t, const std::string& s) {
        return scalar("floating point `" + s + "`");
    }
    bool binary(nlohmann::json::binary_t&) { return scalar("bytes"); }

    bool string(std::string& s) {
        Kind expected = expected_kind();
        if (expected == Kind::ignored) return true;
        if (expected != Kind::text) return fail_type("string \"" + s + "\"", expected);
        std::string* target = text_target();
        if (target) *target = s;
        return true;
    }

    bool start_object(std::size_t) {
        if (!enter()) return false;
        Kind expected = expected_kind();
        if (expected == Kind::text) return fail_type("map", expected);
        Frame frame;
        frame.kind = expected;
        if (expected == Kind::platform_entry) frame.entry = &release_.platforms.windows_x86_64;
        stack_.push_back(std::move(frame));
        return true;
    }

    bool key(std::string& k) {
        Frame& top = stack_.back();
        if (top.kind != Kind::ignored && !top.seen.insert(k).second)
            return fail("duplicate field `" + k + "`");
        top.key = k;
        return true;
    }

    bool end_object() {
        const Frame& top = stack_.back();
        auto require = [&](const char* name) {
            return top.seen.count(name) != 0 || fail(std::string("missing field `") + name + "`");
        };
        switch (top.kind) {
            case Kind::latest_release:
                if (!require("version") || !require("platforms")) return false;
                break;
            case Kind::platforms:
                if (!require("windows-x86_64")) return false;
                break;
            case Kind::platform_entry:
                if (!require("url") || !require("signature")) return false;
                break;
            default:
                break;
        }
        stack_.pop_back();
        --depth_;
        return true;
    }

    bool start_array(std::size_t) {
        if (!enter()) return false;
        Kind expected = expected_kind();
        if (expected != Kind::ignored) return fail_type("sequence", expected);
        Frame frame;
        frame.kind = Kind::ignored;
        frame.is_array = true;
        stack_.push_back(std::move(frame));
        return true;
    }

    bool end_array() {
        stack_.pop_back();
        --depth_;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        // nlohmann's text already names the line and column.
        if (error_.empty()) error_ = ex.what();
        return false;
    }

private:
    bool enter() {
        if (++depth_ >= JSON_DEPTH_LIMIT) return fail("recursion limit exceeded");
        return true;
    }

    // What the value about to be read must be.
    Kind expected_kind() const {
        if (stack_.empty()) return Kind::latest_release;
        const Frame& top = stack_.back();
        if (top.is_array) return Kind::ignored;
        switch (top.kind) {
            case Kind::latest_release:
                if (top.key == "version" || top.key == "notes" || top.key == "pub_date") return Kind::text;
                if (top.key == "platforms") return Kind::platforms;
                return Kind::ignored;
            case Kind::platforms:
                return top.key == "windows-x86_64" ? Kind::platform_entry : Kind::ignored;
            case Kind::platform_entry:
                return (top.key == "url" || top.key == "signature") ? Kind::text : Kind::ignored;
            default:
                return Kind::ignored;
        }
    }

    std::string* text_target() {
        Frame& top = stack_.back();
        if (top.kind == Kind::latest_release) {
            if (top.key == "version") return &release_.version;
            if (top.key == "notes") return &release_.notes;
            if (top.key == "pub_date") return &release_.pub_date;
        } else if (top.kind == Kind::platform_entry && top.entry) {
            if (top.key == "url") return &top.entry->url;
            if (top.key == "signature") return &top.entry->signature;
        }
        return nullptr;
    }

    bool scalar(const std::string& what) {
        Kind expected = expected_kind();
        if (expected == Kind::ignored) return true;
        return fail_type(what, expected);
    }

    bool fail_type(const std::string& what, Kind expected) {
        return fail("invalid type: " + what + ", expected " + record_name(expected));
    }

    bool fail(const std::string& message) {
        if (error_.empty()) {
            // Point at the last character read, not at the look-ahead after a number.
            std::size_t pos = std::min(static_cast<std::size_t>(*furthest_ - text_.data()), text_.size());
            while (pos > 1 && is_json_blank(text_[pos - 1])) --pos;
            std::size_t line = 1;
            std::size_t column = 0;
            for (std::size_t i = 0; i < pos; ++i) {
                if (text_[i] == '\n') {
                    ++line;
                    column = 0;
                } else {
                    ++column;
                }
            }
            error_ = message + " at line " + std::to_string(line) + " column " + std::to_string(column);
        }
        return false;
    }

    std::string_view text_;
    const char** furthest_;
    std::vector<Frame> stack_;
    int depth_ = 0;
    std::string error_;
    LatestRelease release_;
};

}  // namespace

Result<LatestRelease> parse_latest_release(std::string_view json) {
    // nlohmann skips a byte-order mark without a word; a manifest must not carry one.
    if (json.size() >= 3 && json.substr(0, 3) == "\xEF\xBB\xBF") {
        return Result<LatestRelease>::failure("expected value at line 1 column 1");
    }
    const char* furthest = json.data();
    ManifestSax sax(json, &furthest);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(CountingIterator(json.data(), &furthest),
                                       CountingIterator(json.data() + json.size(), &furthest), &sax);
    } catch (const std::exception& ex) {
        return Result<LatestRelease>::failure(ex.what());
    }
    if (!ok) {
        return Result<LatestRelease>::failure(sax.error().empty() ? std::string("invalid JSON")
                                                                  : sax.error());
    }
    return sax.release();
}

}  // namespace kavelo::updater
