#include "parse/layout.h"

#include <algorithm>
#include <array>

#include "model/categories.h"
#include "parse/patterns.h"
#include "parse/text_ops.h"
#include "parse/type_title.h"
#include "text/legacy_vietnamese.h"
#include "text/pattern.h"
#include "text/unicode.h"

namespace kavelo::parse {
namespace {

constexpr char CUT = '\x1F';  // marks where a line is cut into cells
constexpr std::size_t HEADER_MAX_LINES = 25;
constexpr std::size_t FURNITURE_LINES = 6;
constexpr std::size_t REPAIRED_CELL_BYTES = 160;

// Words of the template's fixed texts and of common bodies and positions, in capitals:
// pieces of one of them split by blanks are rejoined, and two of them glued are set apart.
constexpr std::array<std::string_view, 101> TEMPLATE_WORDS{
    "UBND",  "HĐND",  "ỦY",     "UỶ",    "BAN",  "NHÂN",  "DÂN",  "TỈNH",   "HUYỆN", "THÀNH", "PHỐ",
    "QUẬN",  "XÃ",    "PHƯỜNG", "CHỦ",   "TỊCH", "PHÓ",   "BỘ",   "TRƯỞNG", "THỨ",   "SỞ",    "GIÁM",
    "ĐỐC",   "CỤC",   "TỔNG",   "VIỆN",  "KIỂM", "SÁT",   "TÒA",  "TOÀ",    "ÁN",    "HỘI",   "ĐỒNG",
    "QUYẾT", "ĐỊNH",  "NGHỊ",   "THÔNG", "TƯ",   "CHỈ",   "THỊ",  "CÔNG",   "VĂN",   "BÁO",   "CÁO",
    "KẾ",    "HOẠCH", "CỘNG",   "HÒA",   "HOÀ",  "NGHĨA", "VIỆT", "NAM",    "ĐỘC",   "LẬP",   "TỰ",
    "HẠNH",  "PHÚC",  "VỀ",     "VIỆC",  "NƠI",  "NHẬN",  "BÍ",   "THƯ",    "ĐOÀN",  "ĐẢNG",  "CHÍNH",
    "PHỦ",   "TƯỚNG", "PHÒNG",  "GIÁO",  "DỤC",  "ĐÀO",   "TẠO",  "TẾ",     "TÀI",   "QUỐC",  "NHIỆM",
    "TRUNG", "ƯƠNG",  "THƯỜNG", "VỤ",    "TRỰC", "KHOA",  "HỌC",  "TRƯỜNG", "LAO",   "ĐỘNG",  "THƯƠNG",
    "BINH",  "LIÊN",  "TỊCH",   "SỐ",    "NGÀY", "THÁNG", "NĂM",  "KÝ",     "VÀ",    "CHÍ",   "MINH",
    "HỒ",    "DỰNG",
};

bool is_template_word(std::string_view upper) {
    return std::find(TEMPLATE_WORDS.begin(), TEMPLATE_WORDS.end(), upper) != TEMPLATE_WORDS.end();
}

bool all_upper_letters(std::string_view word) {
    if (word.empty()) return false;
    for (std::size_t i = 0; i < word.size();) {
        const char32_t cp = text::next_code_point(word, i);
        if (!is_letter(cp) || !is_upper_letter(cp)) return false;
    }
    return true;
}

// Rejoins pieces of a template word split by blanks ("B AN", "D Â N", "U B ND").
std::vector<std::string> rejoin_split_words(const std::vector<std::string_view>& words) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < words.size();) {
        std::size_t joined = 0;
        for (std::size_t k = std::min<std::size_t>(4, words.size() - i); k >= 2 && joined == 0; --k) {
            std::string whole;
            bool short_piece = false, ok = true;
            for (std::size_t j = i; j < i + k && ok; ++j) {
                ok = all_upper_letters(words[j]);
                short_piece = short_piece || text::code_point_count(words[j]) <= 2;
                whole += words[j];
            }
            // A piece that is a word of its own ("ỦY", "ÁN") is no piece, unless a one-letter
            // piece follows it ("TỊ CH" stays a candidate only as a whole).
            if (ok && short_piece && is_template_word(whole) && !is_template_word(words[i])) joined = k;
        }
        if (joined == 0) {
            out.emplace_back(words[i]);
            ++i;
            continue;
        }
        std::string whole;
        for (std::size_t j = i; j < i + joined; ++j) whole += words[j];
        out.push_back(std::move(whole));
        i += joined;
    }
    return out;
}

// Sets apart two template words glued into one ("VỀVIỆC", "ĐOÀNBÍ"), and an upper-case run
// glued to a capitalised name ("NHIỆMTrần").
std::string split_glued(std::string_view word) {
    // A number and symbol keeps its mixed case ("GDTrH").
    if (word.find_first_of("0123456789/-&") != std::string_view::npos) return std::string(word);
    const std::u32string cps = text::to_code_points(word);
    // An upper-case run of at least two letters, then a capital and a small letter.
    for (std::size_t j = 2; j + 1 < cps.size(); ++j) {
        if (is_upper_letter(cps[j]) && is_letter(cps[j + 1]) && !is_upper_letter(cps[j + 1]) &&
            is_upper_letter(cps[j - 1]) && is_upper_letter(cps[j - 2]) && is_letter(cps[j - 1])) {
            return text::from_code_points(cps.substr(0, j)) + " " + text::from_code_points(cps.substr(j));
        }
    }
    if (cps.size() < 4 || !all_upper_letters(word)) return std::string(word);
    for (std::size_t j = 2; j + 1 < cps.size(); ++j) {
        const std::string left = text::from_code_points(cps.substr(0, j));
        const std::string right = text::from_code_points(cps.substr(j));
        if (is_template_word(left) && is_template_word(right)) return left + " " + right;
    }
    return std::string(word);
}

constexpr std::string_view RE_COLUMN_GAP = R"~((?:\|+|[ \t]{3,}))~";
constexpr std::string_view RE_RULE = R"~((?:[-_=*~–—]\s*){3,})~";
constexpr std::string_view RE_SIGNING_MARK_INSIDE =
    R"~((?<=\s)(?=(?:TM|KT|TL|TUQ|T/M|K/T|T/L)\s*\.\s*\p{Lu}{2}))~";
constexpr std::string_view RE_RECIPIENTS_INSIDE = R"~((?<=\S)\s+(?=(?i:n[ơo]i\s+nh[ậa]n)\s*:))~";
constexpr std::string_view RE_NUMBER_INSIDE =
    R"~((?<=\S)\s+(?=(?:S[ốỐ]|SỐ|S6)\s*[:.]?\s*\d|(?:S[ốỐ]|SỐ)\s*:))~";
constexpr std::string_view RE_SUBJECT_INSIDE = R"~((?<=\S)\s+(?=[Vv]\s*/\s*[Vv]\b))~";
// A place and date phrase, matched from its first word on.
constexpr std::string_view RE_PLACE_DATE_INSIDE =
    R"~((?:^|(?<=[\s\x{1F}]))(?:(?:TP|TX)\.\s*|\p{Lu}[\p{Ll}\p{M}]*(?:-\p{Lu}[\p{Ll}\p{M}]*)?\s+){0,4}\p{Lu}[\p{Ll}\p{M}]*(?:-\p{Lu}[\p{Ll}\p{M}]*)?\s*,\s*ng[àa]y\s*\d)~";
constexpr std::string_view RE_MOTTO_ANY =
    R"~(((?i)c[ộo]ng\s+h(?:[òo]a|o[àa])\s+x[ãa]\s+h[ộo]i\s+ch[ủu]\s+ngh[ĩi]a\s+vi[ệe]t\s+nam|[đd][ộo]c\s+l[ậa]p\s*[-–—]\s*t[ựu]\s+do\s*[-–—]\s*h[ạa]nh\s+ph[úu]c|đ[ảa]ng\s+c[ộo]ng\s+s[ảa]n\s+vi[ệe]t\s+nam))~";

std::string cut_at(const text::Pattern& p, std::string_view text, std::string_view replacement) {
    return p.replace_all(text, replacement);
}

bool is_rule_cell(std::string_view cell) { return cell == "---"; }

bool is_furniture(std::string_view line) {
    const std::string_view t = trim_view(line);
    if (t.starts_with("*Source:") || t.starts_with("Source:")) return true;
    // A page's own heading above the document ("# Về việc …"); the document's own lines
    // in capitals stay.
    if (t.starts_with("#")) {
        const std::string_view rest = trim_view(t.substr(
            t.find_first_not_of('#') == std::string_view::npos ? t.size() : t.find_first_not_of('#')));
        return !is_upper_line(rest);
    }
    return false;
}

}  // namespace

// Whether a cell names the type on its own ("QUYẾT ĐỊNH", "BẢN ÁN 60/2024/DS-PT …").
bool is_type_line(std::string_view cell) {
    if (!is_upper_line(cell)) return false;
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (std::string_view t : model::DEFAULT_DOC_TYPES) out.push_back(fold_and_collapse(t));
        for (std::string_view t : LEGAL_TYPE_NAMES) out.push_back(fold_and_collapse(t));
        out.emplace_back("nghi dinh");
        out.emplace_back("sac lenh");
        out.emplace_back("phap lenh");
        return out;
    }();
    const std::string folded = fold_and_collapse(cell);
    for (const std::string& name : names) {
        if (folded == name) return true;
        if (folded.starts_with(name + " ") && folded.size() > name.size() + 1) {
            const char next = folded[name.size() + 1];
            if ((next >= '0' && next <= '9') || folded.compare(name.size() + 1, 2, "so") == 0) return true;
        }
    }
    return false;
}

std::optional<TitledNumber> number_in_type_line(const std::vector<std::string>& lines) {
    constexpr std::size_t TYPE_LINES = 10;
    static const text::Pattern number{R"~((?i)^\s*(?:s[ốô]\s*:?\s*)?(\d+[\p{L}\d\-/.&]*))~"};
    for (std::size_t i = 0; i < std::min(lines.size(), TYPE_LINES); ++i) {
        if (!is_type_line(lines[i])) continue;
        // The type's name is the words before the first digit or "SỐ".
        const std::vector<std::string_view> words = split_at_blanks(lines[i]);
        std::size_t at = 0;
        for (std::size_t w = 0; w < words.size(); ++w) {
            const std::string f = fold_and_collapse(words[w]);
            if (!f.empty() && ((f[0] >= '0' && f[0] <= '9') || f == "so" || f == "so:")) break;
            at += words[w].size() + 1;
        }
        if (at >= lines[i].size()) continue;
        auto m = number.find(std::string_view(lines[i]).substr(at));
        if (!m) continue;
        std::string code(m->group(1));
        if (code.find('/') == std::string::npos && code.find('-') == std::string::npos) continue;
        return TitledNumber{strip_glued_date_word(code), i};
    }
    return std::nullopt;
}

std::string strip_glued_date_word(std::string_view code) {
    for (std::string_view word : {"NGÀY", "NGAY", "ngày"})
        if (code.size() > word.size() + 1 && code.ends_with(word)) code.remove_suffix(word.size());
    return std::string(code);
}

bool is_running_head(std::string_view line) {
    static const text::Pattern head{R"~((?i)^\s*c[ôo]ng\s*b[áa]o\s*/\s*s[ốô]|/\s*c[ôo]ng\s*b[áa]o\s*$)~"};
    return head.matches(line);
}

std::string repair_code_symbols(std::string_view code) {
    constexpr std::array<std::pair<std::string_view, std::string_view>, 14> parts{{
        {"QD", "QĐ"},
        {"HDND", "HĐND"},
        {"GDDT", "GDĐT"},
        {"SGDDT", "SGDĐT"},
        {"BGDDT", "BGDĐT"},
        {"LDLD", "LĐLĐ"},
        {"ND", "NĐ"},
        {"BLDTBXH", "BLĐTBXH"},
        {"LDTBXH", "LĐTBXH"},
        {"SLDTBXH", "SLĐTBXH"},
        {"PGDDT", "PGDĐT"},
        {"UBTVQH", "UBTVQH"},
        {"TLD", "TLĐ"},
        {"DHQG", "ĐHQG"},
    }};
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= code.size(); ++i) {
        if (i < code.size() && code[i] != '/' && code[i] != '-' && code[i] != ' ') continue;
        std::string part(code.substr(start, i - start));
        for (const auto& [from, to] : parts)
            if (part == from) part = std::string(to);
        out += part;
        if (i < code.size()) out += code[i];
        start = i + 1;
    }
    return out;
}

std::string repair_line(std::string_view line) {
    std::string s(line);
    // "Ð" (U+00D0, Latin Eth) for "Đ"; "ĐÐ" and "ĐĐ" for one "Đ".
    for (std::string_view bad : {"\xC4\x90\xC3\x90", "\xC3\x90\xC3\x90", "\xC4\x90\xC4\x90", "\xC3\x90"})
        for (std::size_t at; (at = s.find(bad)) != std::string::npos;) s.replace(at, bad.size(), "\xC4\x90");
    for (std::size_t at; (at = s.find("\xC3\xB0")) != std::string::npos;) s.replace(at, 2, "\xC4\x91");
    const std::vector<std::string_view> words = split_at_blanks(s);
    if (words.size() < 2 && s.size() < 6) return s;
    std::vector<std::string> out;
    for (std::string& word : rejoin_split_words(words)) out.push_back(split_glued(word));
    return join(out, " ");
}

std::vector<std::string> split_cells(std::string_view line, bool header) {
    static const text::Pattern gap{RE_COLUMN_GAP};
    static const text::Pattern rule{RE_RULE};
    static const text::Pattern mark{RE_SIGNING_MARK_INSIDE};
    static const text::Pattern recipients{RE_RECIPIENTS_INSIDE};
    static const text::Pattern number{RE_NUMBER_INSIDE};
    static const text::Pattern subject{RE_SUBJECT_INSIDE};
    static const text::Pattern place_date{RE_PLACE_DATE_INSIDE};
    static const text::Pattern motto{RE_MOTTO_ANY};
    const std::string cut_mark(1, CUT);
    // Each cut runs only on a line that can hold its marker: most body lines hold none.
    auto has = [&](std::string_view needle) { return line.find(needle) != std::string_view::npos; };
    std::string s(line);
    if (has("|") || has("   ") || has("\t")) s = cut_at(gap, s, cut_mark);
    if (has("--") || has("__") || has("**") || has("==") || has("~~") || has("–") || has("—") || has("- -") ||
        has("* *"))
        s = cut_at(rule, s, std::string(1, CUT) + "---" + std::string(1, CUT));
    if (has("TM") || has("KT") || has("TL") || has("TUQ") || has("T/M") || has("K/T") || has("T/L"))
        s = cut_at(mark, s, cut_mark);
    if (has("nhận") || has("NHẬN") || has("nhan") || has("NHAN")) s = cut_at(recipients, s, cut_mark);
    if (header) {
        s = cut_at(motto, s, std::string(1, CUT) + "$1" + std::string(1, CUT));
        s = cut_at(number, s, cut_mark);
        s = cut_at(subject, s, cut_mark);
        // The phrase's own first word is where the cut goes, not inside the place's name.
        for (std::size_t from = 0; auto m = place_date.find(s, from);) {
            const std::size_t at = m->begin();
            from = m->end();
            if (at > 0 && s[at - 1] != CUT) {
                s.insert(at, cut_mark);
                from += 1;
            }
        }
    }
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(CUT, start);
        std::string cell =
            join_words(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (!cell.empty() && !(is_rule_cell(cell) && !cells.empty() && is_rule_cell(cells.back())))
            // Long cells are the body's sentences; the markers that copies break stand in
            // the short cells of the header and the signing block.
            cells.push_back(cell.size() <= REPAIRED_CELL_BYTES ? repair_line(cell) : std::move(cell));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return cells;
}

bool is_right_header_cell(std::string_view cell) {
    if (compiled<RE_PLACE_DATE_LINE>().matches(cell)) return true;
    const std::string folded = fold_and_collapse(cell);
    for (std::string_view part :
         {"cong hoa", "chu nghia viet nam", "doc lap", "hanh phuc", "dang cong san viet nam"})
        if (folded.find(part) != std::string::npos) return true;
    return folded.starts_with("chu nghia viet nam") || folded == "cong hoa" || folded == "cong hoa xa hoi" ||
           folded.starts_with("tu do -");
}

std::vector<std::string> layout_lines(std::string_view normalized) {
    std::string converted;
    const text::LegacyEncoding legacy = text::detect_legacy_vietnamese(normalized);
    if (legacy != text::LegacyEncoding::none) {
        converted = text::to_nfc(text::legacy_vietnamese_to_unicode(normalized, legacy));
        normalized = converted;
    }
    std::vector<std::string_view> raw;
    for (std::size_t pos = 0; pos < normalized.size();) {
        std::size_t feed = normalized.find('\n', pos);
        std::string_view piece =
            feed == std::string_view::npos ? normalized.substr(pos) : normalized.substr(pos, feed - pos);
        pos = feed == std::string_view::npos ? normalized.size() : feed + 1;
        if (piece.ends_with('\r')) piece.remove_suffix(1);
        if (!trim_view(piece).empty()) raw.push_back(piece);
    }

    // TCVN3 has no codes for capitals with tones: capital fonts draw them from the small
    // letters' codes, so the header's and the signing block's lines in capitals come out in
    // small letters. A short line there without any capital was written in capitals.
    std::vector<std::string> recased;
    if (legacy == text::LegacyEncoding::tcvn3) {
        constexpr std::size_t SHORT_LINE = 60, EDGE_LINES = 25, TAIL_LINES = 40;
        recased.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const bool edge = i < EDGE_LINES || i + TAIL_LINES >= raw.size();
            bool capital = false;
            for (std::size_t k = 0; k < raw[i].size() && !capital;)
                capital = is_upper_letter(text::next_code_point(raw[i], k));
            recased.push_back(edge && !capital && text::code_point_count(raw[i]) <= SHORT_LINE
                                  ? text::to_upper(raw[i])
                                  : std::string(raw[i]));
        }
        for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = recased[i];
    }
    std::vector<std::string> out, right;
    bool in_header = true;
    const text::Pattern& body = compiled<RE_BODY_START>();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (i < FURNITURE_LINES && out.empty() && right.empty() && is_furniture(raw[i])) continue;
        // The gazette's page number under its running head goes with it.
        if (const std::size_t skip = running_head_lines(raw, i)) {
            i += skip - 1;
            continue;
        }
        if (in_header && i >= HEADER_MAX_LINES) in_header = false;
        std::vector<std::string> cells = split_cells(raw[i], in_header);
        if (in_header) {
            for (const std::string& cell : cells)
                if (is_type_line(cell) || body.matches(cell)) in_header = false;
        }
        if (!in_header) {
            if (!right.empty()) {
                for (std::string& cell : right) out.push_back(std::move(cell));
                right.clear();
            }
            for (std::string& cell : cells) out.push_back(std::move(cell));
            continue;
        }
        bool after_right = false;
        for (std::string& cell : cells) {
            const bool is_right = is_right_header_cell(cell) || (after_right && is_rule_cell(cell));
            after_right = is_right;
            (is_right ? right : out).push_back(std::move(cell));
        }
    }
    for (std::string& cell : right) out.push_back(std::move(cell));
    return out;
}

}  // namespace kavelo::parse
