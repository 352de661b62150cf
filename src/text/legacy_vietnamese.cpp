#include "text/legacy_vietnamese.h"

#include <array>
#include <cstdint>
#include <utility>

#include "text/unicode.h"

namespace kavelo::text {
namespace {

// TCVN3 (ABC): the code of each byte from 0xA1 on, as the Latin-1 character shows it.
// Capital letters with tones are drawn by the capital fonts from the same codes.
constexpr std::array<std::pair<char32_t, char32_t>, 67> TCVN3{{
    {0xA1, U'Ă'}, {0xA2, U'Â'}, {0xA3, U'Ê'}, {0xA4, U'Ô'}, {0xA5, U'Ơ'}, {0xA6, U'Ư'}, {0xA7, U'Đ'},
    {0xA8, U'ă'}, {0xA9, U'â'}, {0xAA, U'ê'}, {0xAB, U'ô'}, {0xAC, U'ơ'}, {0xAD, U'ư'}, {0xAE, U'đ'},
    {0xB5, U'à'}, {0xB6, U'ả'}, {0xB7, U'ã'}, {0xB8, U'á'}, {0xB9, U'ạ'}, {0xBB, U'ằ'}, {0xBC, U'ẳ'},
    {0xBD, U'ẵ'}, {0xBE, U'ắ'}, {0xC6, U'ặ'}, {0xC7, U'ầ'}, {0xC8, U'ẩ'}, {0xC9, U'ẫ'}, {0xCA, U'ấ'},
    {0xCB, U'ậ'}, {0xCC, U'è'}, {0xCE, U'ẻ'}, {0xCF, U'ẽ'}, {0xD0, U'é'}, {0xD1, U'ẹ'}, {0xD2, U'ề'},
    {0xD3, U'ể'}, {0xD4, U'ễ'}, {0xD5, U'ế'}, {0xD6, U'ệ'}, {0xD7, U'ì'}, {0xD8, U'ỉ'}, {0xDC, U'ĩ'},
    {0xDD, U'í'}, {0xDE, U'ị'}, {0xDF, U'ò'}, {0xE1, U'ỏ'}, {0xE2, U'õ'}, {0xE3, U'ó'}, {0xE4, U'ọ'},
    {0xE5, U'ồ'}, {0xE6, U'ổ'}, {0xE7, U'ỗ'}, {0xE8, U'ố'}, {0xE9, U'ộ'}, {0xEA, U'ờ'}, {0xEB, U'ở'},
    {0xEC, U'ỡ'}, {0xED, U'ớ'}, {0xEE, U'ợ'}, {0xEF, U'ù'}, {0xF1, U'ủ'}, {0xF2, U'ũ'}, {0xF3, U'ú'},
    {0xF4, U'ụ'}, {0xF5, U'ừ'}, {0xF6, U'ử'}, {0xF7, U'ữ'},
}};
constexpr std::array<std::pair<char32_t, char32_t>, 7> TCVN3_TAIL{{
    {0xF8, U'ứ'},
    {0xF9, U'ự'},
    {0xFA, U'ỳ'},
    {0xFB, U'ỷ'},
    {0xFC, U'ỹ'},
    {0xFD, U'ý'},
    {0xFE, U'ỵ'},
}};

char32_t tcvn3_letter(char32_t cp) {
    if (cp == 0x3BC || cp == 0x39C) cp = 0xB5;  // the micro sign shown as a Greek mu
    for (const auto& [code, letter] : TCVN3)
        if (code == cp) return letter;
    for (const auto& [code, letter] : TCVN3_TAIL)
        if (code == cp) return letter;
    return 0;
}

// The characters that only TCVN3 puts inside words: they are rare in any other text.
bool is_tcvn3_mark(char32_t cp) {
    switch (cp) {
        case 0xAB:
        case 0xAD:
        case 0xAA:
        case 0xAC:
        case 0xA8:
        case 0xAE:
        case 0xB8:
        case 0xB9:
        case 0xB5:
        case 0xB6:
        case 0xA9:
        case 0xDE:
        case 0xDF:
            return true;
        default:
            return false;
    }
}

// VNI: a letter followed by the byte of its marks. Each entry: the mark byte as Latin-1
// shows it (lower case) and, for a, e, o, u, y, i, the mark it adds.
enum Mark : std::uint8_t {
    none,
    grave,
    acute,
    hook,
    tilde,
    dot,
    circ,
    breve,
    circ_grave,
    circ_acute,
    circ_hook,
    circ_tilde,
    circ_dot,
    breve_grave,
    breve_acute,
    breve_hook,
    breve_tilde,
    breve_dot
};

Mark vni_mark(char32_t cp) {
    switch (cp) {
        case 0xF8:
        case 0xD8:
            return grave;  // ø
        case 0xF9:
        case 0xD9:
            return acute;  // ù
        case 0xFB:
        case 0xDB:
            return hook;  // û
        case 0xF5:
        case 0xD5:
            return tilde;  // õ
        case 0xEF:
        case 0xCF:
            return dot;  // ï
        case 0xE2:
        case 0xC2:
            return circ;  // â
        case 0xEA:
        case 0xCA:
            return breve;  // ê
        case 0xE0:
        case 0xC0:
            return circ_grave;  // à
        case 0xE1:
        case 0xC1:
            return circ_acute;  // á
        case 0xE5:
        case 0xC5:
            return circ_hook;  // å
        case 0xE3:
        case 0xC3:
            return circ_tilde;  // ã
        case 0xE4:
        case 0xC4:
            return circ_dot;  // ä
        case 0xE8:
        case 0xC8:
            return breve_grave;  // è
        case 0xE9:
        case 0xC9:
            return breve_acute;  // é
        case 0xFA:
        case 0xDA:
            return breve_hook;  // ú
        case 0xFC:
        case 0xDC:
            return breve_tilde;  // ü
        case 0xEB:
        case 0xCB:
            return breve_dot;  // ë
        default:
            return none;
    }
}

// The combining marks of a VNI mark on a base vowel, or nothing when that vowel cannot
// take it.
std::u32string vni_combining(char32_t base, Mark mark) {
    const char32_t lower = base | 0x20;
    const bool hat_vowel = lower == U'a' || lower == U'e' || lower == U'o';
    std::u32string out;
    auto tone = [&](Mark m) {
        switch (m) {
            case grave:
            case circ_grave:
            case breve_grave:
                return char32_t{0x300};
            case acute:
            case circ_acute:
            case breve_acute:
                return char32_t{0x301};
            case hook:
            case circ_hook:
            case breve_hook:
                return char32_t{0x309};
            case tilde:
            case circ_tilde:
            case breve_tilde:
                return char32_t{0x303};
            case dot:
            case circ_dot:
            case breve_dot:
                return char32_t{0x323};
            default:
                return char32_t{0};
        }
    };
    const bool circumflex = mark == circ || (mark >= circ_grave && mark <= circ_dot);
    const bool breve_mark = mark == breve || mark >= breve_grave;
    if (circumflex) {
        if (!hat_vowel) return {};
        out.push_back(0x302);
    } else if (breve_mark) {
        // In VNI "ê" after a, and the breve tones, give ă; after e and o it is no letter.
        if (lower != U'a') return {};
        out.push_back(0x306);
    } else if (lower != U'a' && lower != U'e' && lower != U'o' && lower != U'u' && lower != U'y' &&
               lower != U'i') {
        return {};
    }
    if (const char32_t t = tone(mark)) out.push_back(t);
    return out;
}

bool is_ascii_vowel(char32_t cp) {
    switch (cp | 0x20) {
        case U'a':
        case U'e':
        case U'i':
        case U'o':
        case U'u':
        case U'y':
            return true;
        default:
            return false;
    }
}

bool is_vietnamese_letter(char32_t cp) {
    return (cp >= 0x1EA0 && cp <= 0x1EF9) || cp == 0x111 || cp == 0x110 || cp == 0x1A1 || cp == 0x1B0 ||
           cp == 0x103;
}

}  // namespace

LegacyEncoding detect_legacy_vietnamese(std::string_view text) {
    if (!is_valid_utf8(text)) return LegacyEncoding::none;
    std::size_t tcvn = 0, vni = 0, unicode = 0;
    char32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            previous = byte;
            ++i;
            continue;
        }
        const char32_t cp = next_code_point(text, i);
        if (is_vietnamese_letter(cp)) ++unicode;
        if (is_tcvn3_mark(cp)) ++tcvn;
        if (is_ascii_vowel(previous) && vni_mark(cp) != none) ++vni;
        previous = cp;
    }
    constexpr std::size_t MIN_HITS = 5;
    if (tcvn >= MIN_HITS && tcvn > 2 * unicode && tcvn >= vni) return LegacyEncoding::tcvn3;
    if (vni >= MIN_HITS && vni > 2 * unicode) return LegacyEncoding::vni;
    return LegacyEncoding::none;
}

std::string legacy_vietnamese_to_unicode(std::string_view text, LegacyEncoding encoding) {
    if (encoding == LegacyEncoding::none || !is_valid_utf8(text)) return std::string(text);
    const std::u32string cps = to_code_points(text);
    std::u32string out;
    out.reserve(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t cp = cps[i];
        if (encoding == LegacyEncoding::tcvn3) {
            const char32_t letter = cp >= 0xA0 ? tcvn3_letter(cp) : 0;
            out.push_back(letter != 0 ? letter : cp);
            continue;
        }
        // VNI: đ and Đ, ơ and ư are bytes of their own; the rest are marks after a vowel.
        if (cp == 0xF1) {
            out.push_back(U'đ');
            continue;
        }
        if (cp == 0xD1) {
            out.push_back(U'Đ');
            continue;
        }
        if (cp == 0xF4 || cp == 0xD4 || cp == 0xF6 || cp == 0xD6) {
            const bool upper = cp == 0xD4 || cp == 0xD6;
            const bool horn_o = cp == 0xF4 || cp == 0xD4;
            // "ô"/"ö" stand for ơ/ư; their tones follow as marks.
            out.push_back(horn_o ? (upper ? U'Ơ' : U'ơ') : (upper ? U'Ư' : U'ư'));
            continue;
        }
        if (cp == 0xED || cp == 0xCD) {
            out.push_back(cp == 0xED ? U'í' : U'Í');
            continue;
        }
        if (cp == 0xEC || cp == 0xCC) {
            out.push_back(cp == 0xEC ? U'ì' : U'Ì');
            continue;
        }
        if (cp == 0xE6 || cp == 0xC6) {
            out.push_back(cp == 0xE6 ? U'ỉ' : U'Ỉ');
            continue;
        }
        if (cp == 0xF3 || cp == 0xD3) {
            out.push_back(cp == 0xF3 ? U'ĩ' : U'Ĩ');
            continue;
        }
        if (cp == 0xF2 || cp == 0xD2) {
            out.push_back(cp == 0xF2 ? U'ị' : U'Ị');
            continue;
        }
        if (cp == 0xEE || cp == 0xCE) {
            out.push_back(cp == 0xEE ? U'ỵ' : U'Ỵ');
            continue;
        }
        const Mark mark = vni_mark(cp);
        if (mark != none && !out.empty()) {
            const char32_t base = out.back();
            const bool horn = base == U'ơ' || base == U'Ơ' || base == U'ư' || base == U'Ư';
            std::u32string marks;
            if (horn) {
                if (mark <= dot) marks = vni_combining(U'a', mark);  // only a tone on ơ and ư
            } else if (is_ascii_vowel(base)) {
                marks = vni_combining(base, mark);
            }
            if (!marks.empty()) {
                out += marks;
                continue;
            }
        }
        out.push_back(cp);
    }
    return to_nfc(from_code_points(out));
}

std::string legacy_vietnamese_to_unicode(std::string_view text) {
    return legacy_vietnamese_to_unicode(text, detect_legacy_vietnamese(text));
}

}  // namespace kavelo::text
