/*
 * Classifies code points and converts UTF-8 text, with ICU supplying the Unicode data. The text
 * conversions try the cheap routes first: ASCII is handled directly, case mapping then goes code
 * point by code point, and the round trip through ICU's UTF-16 strings comes last. Trimming and
 * repair instead decode into code points and encode again. No state is kept between calls.
 */
#include "text/unicode.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <optional>

namespace kavelo::text {
namespace {

// Ill-formed sequences become U+FFFD here, which is how the ICU routes repair their input. ICU
// counts in int32_t, so the text must be shorter than 2^31 bytes.
icu::UnicodeString to_icu(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string from_icu(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

// The loop variable is unsigned because plain char may be signed, and then no byte would compare
// as 0x80 or more. Empty text counts as ASCII.
bool is_ascii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Code points whose full case mappings in the root locale are their simple (one-to-one)
// mappings and do not depend on context: the Latin blocks, the combining diacritics and
// Latin Extended Additional, less the few entries of SpecialCasing.txt among them.
// Vietnamese text lies wholly inside; a text with any other code point takes ICU's path.
bool has_simple_case_mapping(UChar32 c) {
    // The four exceptions change length in a full mapping: U+00DF becomes "SS" in upper case, and
    // U+0130 becomes "i" with a combining dot in lower case.
    if (c < 0x250) return c != 0xDF && c != 0x130 && c != 0x149 && c != 0x1F0;
    if (c >= 0x300 && c < 0x370) return true;
    // U+1E96 to U+1E9A have no single upper-case letter; U+1E96, for instance, becomes "H" and a
    // combining macron below.
    if (c >= 0x1E00 && c < 0x1F00) return c < 0x1E96 || c > 0x1E9A;
    return false;
}

// The text case-mapped code point by code point, or nothing when it holds a code point
// outside has_simple_case_mapping or an ill-formed sequence.
std::optional<std::string> map_case_simply(std::string_view s, bool upper) {
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    std::size_t i = 0;
    while (i < s.size()) {
        if (p[i] < 0x80) {
            char ch = static_cast<char>(p[i++]);
            if (upper && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
            if (!upper && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
            out.push_back(ch);
            continue;
        }
        const std::size_t rest = s.size() - i;
        // A sequence takes at most four bytes, so a window of eight holds it whole and keeps the
        // offsets within int32_t however long the text is.
        const auto n = static_cast<int32_t>(rest < 8 ? rest : 8);
        int32_t k = 0;
        UChar32 c;
        U8_NEXT(p + i, k, n, c);
        // The partial result is dropped and the caller starts again with ICU, which repairs bad
        // sequences and applies the longer mappings.
        if (c < 0 || !has_simple_case_mapping(c)) return std::nullopt;
        i += static_cast<std::size_t>(k);
        // The mapped letter may need a different number of bytes: U+0131 takes two, its upper case
        // "I" one. The reserved size is therefore only an estimate.
        append_utf8(out, static_cast<char32_t>(upper ? u_toupper(c) : u_tolower(c)));
    }
    return out;
}

// Both normalizers are shared instances owned by ICU and must not be deleted. If ICU reports a
// failure, the input comes back as it was, without repair.
std::string normalize(std::string_view s, bool composed) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n =
        composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return std::string(s);
    icu::UnicodeString out = n->normalize(to_icu(s), status);
    if (U_FAILURE(status)) return std::string(s);
    return from_icu(out);
}

}  // namespace

bool is_nfc(std::string_view s) {
    if (is_ascii(s)) return true;
    if (!is_valid_utf8(s)) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    // The order matters: the first test guards the use of n, and the last catches an error raised
    // by the check itself.
    return U_SUCCESS(status) &&
           n->isNormalizedUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), status) &&
           U_SUCCESS(status);
}

std::string to_nfc(std::string_view s) {
    // Most texts arrive composed already: a quick check on the UTF-8 saves the round trip
    // through UTF-16. Ill-formed input keeps the path that repairs it.
    if (is_nfc(s)) return std::string(s);
    return normalize(s, true);
}

// ASCII has no decompositions, so it can be returned at once. Anything else is normalized: U+00E9
// becomes "e" followed by U+0301.
std::string to_nfd(std::string_view s) {
    if (is_ascii(s)) return std::string(s);
    return normalize(s, false);
}

std::string to_lower(std::string_view s) {
    if (is_ascii(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return out;
    }
    // Non-ASCII text inside the simple ranges ends here. A Greek capital sigma falls outside them
    // and goes on to ICU, which chooses its lower-case form by its place in the word.
    if (auto simple = map_case_simply(s, false)) return std::move(*simple);
    icu::UnicodeString u = to_icu(s);
    u.toLower(icu::Locale::getRoot());
    return from_icu(u);
}

std::string to_upper(std::string_view s) {
    if (is_ascii(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return out;
    }
    // For "ß" this gives nothing, and ICU below returns "SS".
    if (auto simple = map_case_simply(s, true)) return std::move(*simple);
    icu::UnicodeString u = to_icu(s);
    u.toUpper(icu::Locale::getRoot());
    return from_icu(u);
}

bool is_white_space(char32_t cp) { return u_isUWhiteSpace(static_cast<UChar32>(cp)); }
bool is_alphabetic(char32_t cp) { return u_isUAlphabetic(static_cast<UChar32>(cp)); }
// Covers more than decimal digits: the Roman numeral U+2163 is a letter number and "½" is an other
// number.
bool is_numeric(char32_t cp) {
    auto cat = u_charType(static_cast<UChar32>(cp));
    return cat == U_DECIMAL_DIGIT_NUMBER || cat == U_LETTER_NUMBER || cat == U_OTHER_NUMBER;
}
bool is_alphanumeric(char32_t cp) { return is_alphabetic(cp) || is_numeric(cp); }
bool is_uppercase(char32_t cp) { return u_isUUppercase(static_cast<UChar32>(cp)); }
// The macro turns the category into a single bit, so one AND tests for nonspacing, spacing and
// enclosing marks together.
bool is_mark(char32_t cp) { return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & U_GC_M_MASK) != 0; }

char32_t next_code_point(std::string_view s, std::size_t& pos) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    if (p[pos] < 0x80) return p[pos++];
    // U8_NEXT works on int32_t offsets: decode from a window that starts at pos.
    const std::size_t rest = s.size() - pos;
    const auto n = static_cast<int32_t>(rest < 8 ? rest : 8);
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(p + pos, i, n, c);
    // U8_NEXT moves on by at least one byte even for a bad sequence, so loops over this function
    // always end. For the bytes C3 A9 the position moves by two and the result is U+00E9.
    pos += static_cast<std::size_t>(i);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

bool is_valid_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    std::size_t i = 0;
    while (i < s.size()) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t rest = s.size() - i;
        const auto n = static_cast<int32_t>(rest < 8 ? rest : 8);
        int32_t k = 0;
        UChar32 c;
        U8_NEXT(p + i, k, n, c);
        // A sequence cut off by the end of the text fails here too, since the window never reaches
        // past it.
        if (c < 0) return false;
        i += static_cast<std::size_t>(k);
    }
    return true;
}

int canonical_combining_class(char32_t cp) { return u_getCombiningClass(static_cast<UChar32>(cp)); }

std::size_t code_point_count(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++count) next_code_point(s, i);
    return count;
}

std::u32string to_code_points(std::string_view s) {
    std::u32string out;
    // Each code point comes from at least one byte, so the string never has to grow.
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t i = 0;
    const auto n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

// Expects a Unicode scalar value. The lead byte tells the length and each later byte carries six
// bits: U+1EA1 gives E1 from its top bits, then BA and A1.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string from_code_points(std::u32string_view cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) append_utf8(out, cp);
    return out;
}

// The result can be longer than the input, as each U+FFFD takes three bytes.
std::string make_valid_utf8(std::string_view s) { return from_code_points(to_code_points(s)); }

// Works on code points so that a multi-byte space such as U+3000 is removed whole. Bad sequences
// inside the text come back as U+FFFD. For " a " b ends at 1 and e at 2, leaving one code point;
// text of white space alone gives b == e and an empty result.
std::string trim(std::string_view s) {
    std::u32string cps = to_code_points(s);
    std::size_t b = 0, e = cps.size();
    while (b < e && is_white_space(cps[b])) ++b;
    while (e > b && is_white_space(cps[e - 1])) --e;
    return from_code_points(std::u32string_view(cps).substr(b, e - b));
}

}  // namespace kavelo::text
