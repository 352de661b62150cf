#pragma once

// The fixed regular expressions of field recognition,
// written exactly as the engine receives them, and `compiled<RE_…>()`, which compiles one
// of them once per process at its first use. Function-local statics make the one-time
// compilation safe when two recognition runs reach it at once; afterwards the compiled
// patterns are only read (text::Pattern makes match data per call).

#include <array>
#include <string_view>

#include "text/pattern.h"

namespace kavelo::parse {

// Number, symbol and date
inline constexpr std::string_view RE_CODE_LINE_START = R"~((?i)^(?:S|5)[ốôộoỐÔỘO])~";
// A number may also carry blanks around a hyphen ("367 - QĐ/TWĐTN-VP") when what follows
// the hyphen is a capital letter or digit and the symbol's part there ends before any
// small letter (so the "- Hà Nội" of a merged place line is never taken). Symbols of
// education bodies hold "&" ("278/PGD&ĐT-THCS").
inline constexpr std::string_view RE_CODE =
    R"~((?i)\b(?:S[ốôộoỐÔỘO]|5[ốôộoỐÔỘO])\s*[:.]?\s*(\d[\p{L}\d\-/.&]*(?:\s*/\s*[\p{L}\d\-&]+|\s*-\s*(?-i:[\p{Lu}\d][\p{Lu}\d\-/.]*)(?!\p{Ll}))*))~";
inline constexpr std::string_view RE_CODE_LABEL_ONLY = R"~((?i)^(?:S|5)[ốôộoỐÔỘO]\s*[:.]?\s*$)~";
inline constexpr std::string_view RE_CODE_AT_START =
    R"~(^(\d[\p{L}\d\-/.&]*(?:\s*/\s*[\p{L}\d\-&]+|\s*-\s*(?-i:[\p{Lu}\d][\p{Lu}\d\-/.]*)(?!\p{Ll}))*))~";
inline constexpr std::string_view RE_SLASH_SPACES = R"~(\s*/\s*)~";
inline constexpr std::string_view RE_HYPHEN_SPACES = R"~(\s*-\s*)~";
inline constexpr std::string_view RE_BODY_START =
    R"~((?i)^(?:k[íi]nh\s*g[ửu]i|c[ăa]n\s*c[ứu]|th[ựư]c\s*hi[ệe]n|theo\s*đ[ềe]\s*ngh[ịi]|đ[ểe]\s*đ[ảa]m\s*b[ảa]o|x[ée]t\s*đ[ềe]\s*ngh[ịi]|n[ơo]i\s*nh[ậa]n|[I1]\.\s|[ĐD]i[ềe]u\s*1\b))~";
inline constexpr std::string_view RE_DATE_NOISE =
    R"~((?i)(?:c[ăa]n\s*c[ứu]|th[ôo]ng\s*t[ưư]\s*s[ốô]|ngh[ịi]\s*đ[ịi]nh\s*s[ốô]|quy[ếe]t\s*đ[ịi]nh\s*s[ốô]|k[ếe]\s*ho[ạa]ch\s*s[ốô]|c[ôo]ng\s*v[ăa]n\s*s[ốô]|ch[ỉi]\s*th[ịi]\s*s[ốô]|ngh[ịi]\s*quy[ếe]t\s*s[ốô]|th[ôo]ng\s*b[áa]o\s*s[ốô]|tr[ưư][ớo]c\s*ng[aà]y|t[ừu]\s*ng[aà]y|đ[ếe]n\s*ng[aà]y|\b\d{1,2}:\d{2}\b))~";
inline constexpr std::string_view RE_DATE_WORDS =
    R"~((?i)ng[àa]y\s*(\d{1,2})\s*th[áa]ng\s*(\d{1,2})\s*n[ăa]m\s*(\d{4}))~";
inline constexpr std::string_view RE_DATE_NUMERIC =
    R"~((?i)ng[àa]y\s+(\d{1,2})[/.\-](\d{1,2})[/.\-](\d{4}))~";

// Type and title
inline constexpr std::string_view RE_NUMBERED_ITEM = R"~(^\d+[.)])~";
inline constexpr std::string_view RE_NUMBER_FRACTION = R"~(\d+/\d+)~";
inline constexpr std::string_view RE_SUBJECT_LINE = R"~((?i)^\(?\s*(v/v|về việc)\b)~";
inline constexpr std::string_view RE_ADDRESSEE = R"~((?i)k[íi]nh\s*g[ửu]i)~";
inline constexpr std::string_view RE_SUBJECT_PREFIX = R"~((?i)^v/v\s*[:.]?\s*)~";
inline constexpr std::string_view RE_CSCD = R"~((?i)CSCD)~";
// A capitalised line that begins with the name of an authority: under a title it is the
// issuing body's line, not part of the title.
inline constexpr std::string_view RE_AUTHORITY_LINE =
    R"~(^(?:ỦY BAN|UỶ BAN|UBND|HỘI ĐỒNG NHÂN DÂN|HĐND|CHÍNH PHỦ|QUỐC HỘI|BAN THƯỜNG VỤ|BAN CHẤP HÀNH|TỈNH ỦY|THÀNH ỦY|HUYỆN ỦY|ĐẢNG ỦY|TÒA ÁN|TOÀ ÁN|VIỆN KIỂM SÁT))~";

// Issuing body
// "CỘNG HÒA" and "CỘNG HOÀ" (the accent on the A) are both in use.
inline constexpr std::string_view RE_MOTTO_NATION =
    R"~((?i)c[ộo]ng\s+h(?:[òo]a|o[àa])\s+x[ãa]\s+h[ộo]i\s+ch[ủu]\s+ngh[ĩi]a\s+vi[ệe]t\s+nam)~";
// The party's name, which party documents put where others put the national motto.
inline constexpr std::string_view RE_MOTTO_PARTY = R"~((?i)đ[ảa]ng\s+c[ộo]ng\s+s[ảa]n\s+vi[ệe]t\s+nam)~";
inline constexpr std::string_view RE_MOTTO_SLOGAN =
    R"~((?i)[đd][ộo]c\s+l[ậa]p\s*[-–—]\s*t[ựu]\s+do\s*[-–—]\s*h[ạa]nh\s+ph[úu]c)~";
inline constexpr std::string_view RE_LEADING_NONLETTERS = R"~(^[^A-Za-zÀ-ỹ]+)~";
inline constexpr std::string_view RE_HEADER_START =
    R"~((?i)^(s[ốôoổộ]|v\s*[/\\.,]\s*v|k[íi]nh\s*g[ửu]i|c[ộo]ng\s*h(?:[òo]a|o[àa])|[đd][ộo]c\s*l[ậa]p))~";
inline constexpr std::string_view RE_NOISE_MARKS = R"~([|_~*=`]+)~";
inline constexpr std::string_view RE_PLACE_LINE =
    R"~(^(TỈNH|THÀNH PHỐ|HUYỆN|QUẬN|XÃ|PHƯỜNG|THỊ XÃ|THỊ TRẤN)\b)~";
// A level followed by "ỦY" names a party committee (TỈNH ỦY, HUYỆN ỦY), not a place.
inline constexpr std::string_view RE_PARTY_COMMITTEE =
    R"~(^(TỈNH|THÀNH|HUYỆN|QUẬN|THỊ|XÃ|PHƯỜNG)\s+(ỦY|UỶ)\b)~";
// The label of a number at the start of a line: "Số:", "Số 12", also with the number
// left blank as in a draft ("Số: /KH-UBND").
inline constexpr std::string_view RE_NUMBER_LABEL = R"~((?i)^(?:S|5)[ốôộoỐÔỘO]\s*(?:[:.]|\d|$))~";
// A place and date line of the header ("Hà Nội, ngày ..."), also when its first words
// were cut onto the line above.
inline constexpr std::string_view RE_PLACE_DATE_LINE =
    R"~((?i)^(?:[^\d,;:.]{1,40},\s*)?ng[àa]y(?:\s|\d|[lI|]|$))~";

// Signer and position
inline constexpr std::string_view RE_RECIPIENTS = R"~((?i)^n[ơo]i\s+nh[ậa]n\s*:?\s*)~";
inline constexpr std::string_view RE_PERSON_NAME = R"~(^\p{L}[\p{L}\p{M}]+(?: \p{L}[\p{L}\p{M}]+){1,4}$)~";

// Academic and professional titles written with their points before a signer's name
// ("TS. Nguyễn Văn An", "PGS.TS Trần Bình", "BSCKII. Lê Hoa"); the last may go without
// its point when one with a point comes before it.
inline constexpr std::string_view RE_NAME_TITLES =
    R"~((?i)^(?:(?:gs|pgs|tskh|ts|ths|bsckii|bscki|bsck|bs|ckii|cki|ds|ks|kts|ls)\s*\.\s*)+(?:(?:tskh|ts|ths|bsckii|bscki|bs|ckii|cki)\s+)?)~";

// Shared text operations
// The mark may be written without its point ("KT THỦ TƯỚNG") and, in party documents,
// with a slash ("T/M BAN THƯỜNG VỤ").
inline constexpr std::string_view RE_SIGNING_PREFIX = R"~((?i)^(TM|KT|TL|TUQ|Q|T/M|K/T|T/L)(?:\.\s*|\s+))~";

// A pattern with the replacement template that every match of it gets.
struct PatternRepair {
    std::string_view pattern;
    std::string_view replacement;
};

// the six repairs of the digit one misread as l, I or |, in order.
inline constexpr std::array<PatternRepair, 6> RE_OCR_FIXES{{
    {R"~((?i)([a-zà-ỹ])([lI|])(\d))~", "$1 1$3"},
    {R"~((\d)([lI|])(\s|$))~", "${1}1$3"},
    {R"~(([lI|])(\d))~", "1$2"},
    {R"~(\b[lI|]{2}\b)~", "11"},
    {R"~((?i)(th[aàáảãạăằắẳẵặâầấẩẫậoô]{1,3}n?g?)\s*([lI|])(\s|$))~", "$1 1$3"},
    {R"~((?i)(ng[aàáảãạăằắẳẵặâầấẩẫậeêoôơuưyý]{1,4}y?)(\d))~", "$1 $2"},
}};

// the patterns that mark a header line as naming an authority, in order.
inline constexpr std::array<std::string_view, 11> ISSUER_PATTERNS{
    R"~((?i)bộ\s*tư\s*lệnh)~",
    R"~((?i)bộ\s*công\s*an)~",
    R"~((?i)trung\s*đoàn)~",
    R"~((?i)tiểu\s*đoàn)~",
    R"~((?i)cảnh\s*sát)~",
    R"~((?i)cscđ|cscd)~",
    R"~((?i)công\s*an)~",
    R"~((?i)ủy\s*ban|uỷ\s*ban|ubnd)~",
    R"~((?i)tỉnh\s*ủy|thành\s*ủy|đảng\s*ủy|huyện\s*ủy)~",
    R"~((?i)cục\s+|phòng\s+|ban\s+|sở\s+|viện\s+|học\s*viện|trường\s+)~",
    R"~((?i)chính\s*phủ|quốc\s*hội|bộ\s+[a-zà-ỹ]{2,})~",
};

// spelling fixes of a re-cased issuing body, applied in order.
inline constexpr std::array<PatternRepair, 6> ISSUER_SPELLING_FIXES{{
    {R"~((?i)\bBộ Tư lệnh\b)~", "Bộ Tư lệnh"},
    {R"~((?i)\bBộ Công an\b)~", "Bộ Công an"},
    {R"~((?i)\bCảnh sát cơ động\b)~", "Cảnh sát cơ động"},
    {R"~((?i)\bTrung đoàn\b)~", "Trung đoàn"},
    {R"~((?i)\bTiểu đoàn\b)~", "Tiểu đoàn"},
    {R"~((?i)\bỦy ban nhân dân\b)~", "Ủy ban nhân dân"},
}};

// Every fixed pattern named RE_ above, for the test that each one compiles.
inline constexpr std::array<std::string_view, 30> ALL_FIXED_PATTERNS{
    RE_MOTTO_PARTY,
    RE_PARTY_COMMITTEE,
    RE_NUMBER_LABEL,
    RE_PLACE_DATE_LINE,
    RE_AUTHORITY_LINE,
    RE_CODE_LINE_START,
    RE_CODE,
    RE_CODE_LABEL_ONLY,
    RE_CODE_AT_START,
    RE_SLASH_SPACES,
    RE_HYPHEN_SPACES,
    RE_BODY_START,
    RE_DATE_NOISE,
    RE_DATE_WORDS,
    RE_DATE_NUMERIC,
    RE_NUMBERED_ITEM,
    RE_NUMBER_FRACTION,
    RE_SUBJECT_LINE,
    RE_ADDRESSEE,
    RE_SUBJECT_PREFIX,
    RE_CSCD,
    RE_MOTTO_NATION,
    RE_MOTTO_SLOGAN,
    RE_LEADING_NONLETTERS,
    RE_HEADER_START,
    RE_NOISE_MARKS,
    RE_PLACE_LINE,
    RE_RECIPIENTS,
    RE_PERSON_NAME,
    RE_SIGNING_PREFIX,
};

// The compiled form of a fixed pattern, made at the first call and shared by every thread.
template <const std::string_view& Source>
const text::Pattern& compiled() {
    static const text::Pattern pattern{Source};
    return pattern;
}

}  // namespace kavelo::parse
