/*
 * Compiles a regular expression once and then searches or rewrites UTF-8 text with it. The
 * constructor leaves either compiled code or an error text in Impl, and the search and replace
 * calls test valid() before they touch the engine. Plain tests go through find, and both public
 * replacing calls go through replace. Each call makes its own match data, so concurrent calls
 * share nothing that is written. When the JIT runs out of stack, the same call is repeated with
 * the interpreter.
 */
#include "text/pattern.h"

// Must stand before the include: pcre2.h uses it to map the generic names, such as pcre2_match, to
// the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>

namespace kavelo::text {
namespace {

// PCRE2_NO_UTF_CHECK is left out on purpose of the rules here: the engine then checks each subject
// itself and answers ill-formed UTF-8 with a negative code, which find turns into "no match".
constexpr uint32_t COMPILE_OPTIONS = PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY;

// Gives error_text() and source() something to refer to when a moved-from Pattern has no Impl; a
// temporary would dangle.
const std::string EMPTY_TEXT;

// PCRE2 wants a non-null subject pointer even for an empty subject.
PCRE2_SPTR subject_pointer(std::string_view s) {
    return reinterpret_cast<PCRE2_SPTR>(s.data() != nullptr ? s.data() : "");
}

struct MatchDataDeleter {
    void operator()(pcre2_match_data* md) const { pcre2_match_data_free(md); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

}  // namespace

// Sole owner of the compiled code. Copying is deleted because two copies would free the same code
// twice.
struct Pattern::Impl {
    pcre2_code* code = nullptr;
    bool jit = false;
    std::string source;
    std::string error;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() { pcre2_code_free(code); }
};

// Group g has its start at offsets_[2 * g] and its end right after it, so three groups take six
// entries.
bool PatternMatch::matched(std::size_t group) const {
    return group < size() && offsets_[2 * group] != std::string_view::npos;
}

std::string_view PatternMatch::group(std::size_t group) const {
    if (!matched(group)) return {};
    const std::size_t b = offsets_[2 * group], e = offsets_[2 * group + 1];
    // Without this test e - b would wrap round to a huge length, and substr would return the rest
    // of the subject.
    if (e < b) return {};  // only possible with \K in a lookahead
    return subject_.substr(b, e - b);
}

// No test for an unset group is needed: find fills the offsets with npos first, so such a group
// gives npos just like one that does not exist.
std::size_t PatternMatch::begin(std::size_t group) const {
    return group < size() ? offsets_[2 * group] : std::string_view::npos;
}

std::size_t PatternMatch::end(std::size_t group) const {
    return group < size() ? offsets_[2 * group + 1] : std::string_view::npos;
}

Pattern::Pattern(std::string_view source, PatternOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->source = std::string(source);
    uint32_t flags = COMPILE_OPTIONS;
    if (options.case_insensitive) flags |= PCRE2_CASELESS;
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    impl_->code =
        pcre2_compile(subject_pointer(source), source.size(), flags, &error_code, &error_offset, nullptr);
    if (impl_->code == nullptr) {
        PCRE2_UCHAR buffer[256];
        // The result is the message length without its terminating zero, or a negative code, for
        // which a fixed text stands in.
        int n = pcre2_get_error_message(error_code, buffer, sizeof buffer);
        std::string message =
            n > 0 ? std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n))
                  : std::string("compile error");
        impl_->error = message + " at offset " + std::to_string(error_offset);
        // The code stays null, which is what valid() reports as a failed compilation.
        return;
    }
    // Machine code for the pattern where the library has a JIT compiler; matching falls
    // back to the interpreter when it is missing or runs out of its stack.
    impl_->jit = pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE) == 0;
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Pattern::~Pattern() = default;
Pattern::Pattern(Pattern&& other) noexcept = default;
Pattern& Pattern::operator=(Pattern&& other) noexcept = default;

// The first test covers a moved-from Pattern, whose impl_ is null.
bool Pattern::valid() const { return impl_ && impl_->code != nullptr; }

const std::string& Pattern::error_text() const { return impl_ ? impl_->error : EMPTY_TEXT; }

const std::string& Pattern::source() const { return impl_ ? impl_->source : EMPTY_TEXT; }

bool Pattern::matches(std::string_view subject) const { return find(subject).has_value(); }

// A start equal to the subject's size is allowed, since an empty match can lie there: "$" on "abc"
// from 3 matches at 3.
std::optional<PatternMatch> Pattern::find(std::string_view subject, std::size_t start) const {
    if (!valid() || start > subject.size()) return std::nullopt;
    MatchData md(pcre2_match_data_create_from_pattern(impl_->code, nullptr));
    if (!md) return std::nullopt;
    // The whole subject goes in with an offset instead of a shortened view, so "\b" and
    // lookbehinds see the text before start, and "^" does not match in the middle.
    int rc = pcre2_match(impl_->code, subject_pointer(subject), subject.size(), start, 0, md.get(), nullptr);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(impl_->code, subject_pointer(subject), subject.size(), start, PCRE2_NO_JIT, md.get(),
                         nullptr);
    if (rc <= 0) return std::nullopt;  // no match, an engine error, or (impossible here) a short ovector
    // Pairs counts all groups of the pattern, while rc is one more than the highest group that was
    // set. For "(a)|(b)|(c)" on "b", pairs is 4 and rc is 3: group 1 is skipped as unset, group 2
    // gets 0 and 1, and group 3 keeps npos.
    const uint32_t pairs = pcre2_get_ovector_count(md.get());
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
    PatternMatch m;
    m.subject_ = subject;
    m.offsets_.resize(2 * static_cast<std::size_t>(pairs), std::string_view::npos);
    // Groups beyond the highest one that took part are left unset by the engine as well.
    for (uint32_t i = 0; i < pairs && i < static_cast<uint32_t>(rc); ++i) {
        if (ov[2 * i] == PCRE2_UNSET) continue;
        m.offsets_[2 * i] = ov[2 * i];
        m.offsets_[2 * i + 1] = ov[2 * i + 1];
    }
    return m;
}

std::string Pattern::replace_first(std::string_view subject, std::string_view replacement) const {
    return replace(subject, replacement, false);
}

std::string Pattern::replace_all(std::string_view subject, std::string_view replacement) const {
    return replace(subject, replacement, true);
}

std::string Pattern::replace(std::string_view subject, std::string_view replacement, bool all) const {
    if (!valid()) return std::string(subject);
    MatchData md(pcre2_match_data_create_from_pattern(impl_->code, nullptr));
    if (!md) return std::string(subject);
    // UNSET_EMPTY makes a group that took no part insert nothing; by default the engine would
    // report an error for it.
    uint32_t options = PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY;
    if (all) options |= PCRE2_SUBSTITUTE_GLOBAL;
    std::string out(subject.size() + replacement.size() + 64, '\0');
    // Three tries cover the worst case: one lost to the JIT stack, one to a short buffer, and one
    // that succeeds.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Set anew for each try, because the engine reads the capacity from it and writes the
        // resulting length back.
        PCRE2_SIZE length = out.size();
        int rc = pcre2_substitute(impl_->code, subject_pointer(subject), subject.size(), 0, options, md.get(),
                                  nullptr, subject_pointer(replacement), replacement.size(),
                                  reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
        if (rc == 0) return std::string(subject);
        if (rc > 0) {
            // On success the length leaves out the terminating zero, so this cuts off just the
            // unused tail.
            out.resize(length);
            return out;
        }
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT && !(options & PCRE2_NO_JIT)) {
            options |= PCRE2_NO_JIT;
            continue;
        }
        if (rc != PCRE2_ERROR_NOMEMORY) return std::string(subject);
        // With OVERFLOW_LENGTH the engine reports the size it needs (terminating zero included).
        out.assign(length, '\0');
    }
    return std::string(subject);
}

}  // namespace kavelo::text
