#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavelo::text {

// Regular expressions over UTF-8 text (PCRE2, 8-bit library, behind this header).
//
// Every pattern runs in UTF mode with Unicode properties: "\d" is any decimal digit, "\s"
// any Unicode white space, "\w" and "\b" use Unicode letters and digits, "\p{L}" and
// "\p{M}" work, and "(?i)" (or the case_insensitive option) folds case by Unicode rules.
// "^" and "$" mean the start and the very end of the subject (no multi-line mode, and
// "$" does not match before a final line feed). Alternatives are tried leftmost-first.
// Subjects are passed with explicit lengths and may hold U+0000. A subject that is not
// valid UTF-8, or a match that hits an engine limit, is treated as "no match".

struct PatternOptions {
    bool case_insensitive = false;
};

// One successful match: byte offsets of the whole match (group 0) and of each capture
// group into the subject it was found in. The subject must outlive the match.
class PatternMatch {
public:
    // Number of groups, group 0 included.
    std::size_t size() const { return offsets_.size() / 2; }
    // Whether the group took part in the match.
    bool matched(std::size_t group) const;
    // The text of the group; empty when the group did not take part or does not exist.
    std::string_view group(std::size_t group) const;
    // Byte offsets of the group in the subject; std::string_view::npos when unset.
    std::size_t begin(std::size_t group = 0) const;
    std::size_t end(std::size_t group = 0) const;

private:
    friend class Pattern;
    std::string_view subject_;
    std::vector<std::size_t> offsets_;
};

// A compiled pattern. Compilation happens once, in the constructor; afterwards the object
// is only read, so one Pattern may be used by any number of threads at once (each call
// makes its own match data). For a fixed pattern compiled at first use, keep it in a
// function-local static. A pattern that does not compile is invalid: it never matches,
// and the replacing operations return the subject unchanged.
class Pattern {
public:
    explicit Pattern(std::string_view source, PatternOptions options = {});
    ~Pattern();
    Pattern(Pattern&& other) noexcept;
    Pattern& operator=(Pattern&& other) noexcept;
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    bool valid() const;
    // The engine's compile error with its offset, or the empty text for a valid pattern.
    const std::string& error_text() const;
    const std::string& source() const;

    // Whether the pattern matches anywhere in the subject (anchors are the pattern's own).
    bool matches(std::string_view subject) const;

    // The first match at or after byte `start` (which should be a character boundary),
    // or nothing.
    std::optional<PatternMatch> find(std::string_view subject, std::size_t start = 0) const;

    // The subject with its first match, or every match, replaced by the template. In the
    // template "$1" and "${1}" stand for group 1 (braces set the number apart from a
    // following digit), "$$" for a "$"; a group that did not take part gives the empty
    // text. Returns the subject unchanged when nothing matches, or on a malformed
    // template or an engine error.
    std::string replace_first(std::string_view subject, std::string_view replacement) const;
    std::string replace_all(std::string_view subject, std::string_view replacement) const;

private:
    std::string replace(std::string_view subject, std::string_view replacement, bool all) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kavelo::text
