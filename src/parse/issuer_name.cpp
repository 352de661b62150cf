/*
 * Recognises the names of Vietnamese public bodies and places in header text, and rewrites such
 * names in official capitalisation. Names are split into words and matched word by word, mostly
 * accent-free, against the constant tables below, where the first matching entry wins.
 * Abbreviations are expanded before a kind of body is looked for in a header line, so a shortened
 * name is judged by its full form. The public functions share no changing state, and apart from
 * the province lookup and the place search they first bring accent positions to one style, so the
 * tables need only that style.
 */
#include "parse/issuer_name.h"

#include <algorithm>
#include <array>

#include "parse/text_ops.h"
#include "parse/type_title.h"
#include "text/unicode.h"

namespace kavelo::parse {
namespace {

// Kinds of bodies, accent-free and lower-case, the longer forms first.
constexpr std::array<std::string_view, 64> BODY_KINDS{
    "uy ban nhan dan",
    "hoi dong nhan dan",
    "vien kiem sat nhan dan",
    "toa an nhan dan",
    "uy ban mat tran",
    "mat tran to quoc",
    "bao hiem xa hoi",
    "lien doan lao dong",
    "tong lien doan",
    "uy ban mat tran to quoc",
    "ban to chuc",
    "uy ban",
    "hoi dong",
    "ban chap hanh",
    "ban thuong vu",
    "ban chi dao",
    "ban quan ly",
    "ban",
    "bo tu lenh",
    "bo chi huy",
    "bo",
    "so",
    "phong",
    "tong cuc",
    "chi cuc",
    "cuc",
    "vu",
    "van phong",
    "vien",
    "hoc vien",
    "truong",
    "dai hoc",
    "benh vien",
    "trung tam",
    "cong ty",
    "tap doan",
    "tong cong ty",
    "ngan hang",
    "kho bac",
    "tinh uy",
    "thanh uy",
    "huyen uy",
    "quan uy",
    "thi uy",
    "dang uy",
    "dang bo",
    "chi bo",
    "doan thanh nien",
    "tinh doan",
    "thanh doan",
    "huyen doan",
    "hoi",
    "cong an",
    "thanh tra",
    "chinh phu",
    "quoc hoi",
    "thu tuong",
    "chu tich",
    "kiem toan nha nuoc",
    "toa an",
    "vien kiem sat",
    "bo chinh tri",
    "ban bi thu",
    "cuc thue",
};

// Entries are compared as whole strings, so a new one must be accent-free, lower-case and
// single-spaced. A name in use with and without its dash needs both spellings, as "ba ria - vung
// tau" has.
constexpr std::array<std::string_view, 64> PROVINCES{
    "an giang",    "ba ria - vung tau", "ba ria vung tau", "bac giang",  "bac kan",     "bac lieu",
    "bac ninh",    "ben tre",           "binh dinh",       "binh duong", "binh phuoc",  "binh thuan",
    "ca mau",      "can tho",           "cao bang",        "da nang",    "dak lak",     "dak nong",
    "dien bien",   "dong nai",          "dong thap",       "gia lai",    "ha giang",    "ha nam",
    "ha noi",      "ha tinh",           "hai duong",       "hai phong",  "hau giang",   "hoa binh",
    "hung yen",    "khanh hoa",         "kien giang",      "kon tum",    "lai chau",    "lam dong",
    "lang son",    "lao cai",           "long an",         "nam dinh",   "nghe an",     "ninh binh",
    "ninh thuan",  "phu tho",           "phu yen",         "quang binh", "quang nam",   "quang ngai",
    "quang ninh",  "quang tri",         "soc trang",       "son la",     "tay ninh",    "thai binh",
    "thai nguyen", "thanh hoa",         "thua thien hue",  "tien giang", "ho chi minh", "tra vinh",
    "tuyen quang", "vinh long",         "vinh phuc",       "yen bai",
};

// Levels of local government in capitals, the two-word ones first.
constexpr std::array<std::string_view, 10> PLACE_LEVELS{
    "THÀNH PHỐ", "THỊ XÃ", "THỊ TRẤN", "TỈNH", "HUYỆN", "QUẬN", "XÃ", "PHƯỜNG", "TP.", "TX.",
};

struct Expansion {
    // An entry ending in a full stop also matches when the name is glued to it, so the final stop
    // changes how expand_abbreviations treats the entry.
    std::string_view abbreviation;  // a whole word in capitals
    // Inserted after modern_accents has run, so it must itself use the modern accent places
    // ("TÒA", not "TOÀ").
    std::string_view expanded;
};
constexpr std::array<Expansion, 20> EXPANSIONS{{
    {"UBND", "ỦY BAN NHÂN DÂN"},
    {"HĐND", "HỘI ĐỒNG NHÂN DÂN"},
    {"HDND", "HỘI ĐỒNG NHÂN DÂN"},
    {"TP.", "THÀNH PHỐ"},
    {"TX.", "THỊ XÃ"},
    {"GD&ĐT", "GIÁO DỤC VÀ ĐÀO TẠO"},
    {"GD-ĐT", "GIÁO DỤC VÀ ĐÀO TẠO"},
    {"GDĐT", "GIÁO DỤC VÀ ĐÀO TẠO"},
    {"BHXH", "BẢO HIỂM XÃ HỘI"},
    {"LĐTBXH", "LAO ĐỘNG - THƯƠNG BINH VÀ XÃ HỘI"},
    {"LĐ-TB&XH", "LAO ĐỘNG - THƯƠNG BINH VÀ XÃ HỘI"},
    {"LĐTB&XH", "LAO ĐỘNG - THƯƠNG BINH VÀ XÃ HỘI"},
    {"THPT", "TRUNG HỌC PHỔ THÔNG"},
    {"THCS", "TRUNG HỌC CƠ SỞ"},
    {"TAND", "TÒA ÁN NHÂN DÂN"},
    {"VKSND", "VIỆN KIỂM SÁT NHÂN DÂN"},
    {"KH&ĐT", "KẾ HOẠCH VÀ ĐẦU TƯ"},
    {"TN&MT", "TÀI NGUYÊN VÀ MÔI TRƯỜNG"},
    {"NN&PTNT", "NÔNG NGHIỆP VÀ PHÁT TRIỂN NÔNG THÔN"},
    {"VH,TT&DL", "VĂN HÓA, THỂ THAO VÀ DU LỊCH"},
}};

// Names written with capitals inside a body's name, accent-free, with their written form.
struct Proper {
    // Must have as many words as `written`: official_case counts the words here and reads that
    // many from the written form, so a shorter written form would be read past its end.
    std::string_view folded;
    std::string_view written;
};
constexpr std::array<Proper, 10> PROPER_NAMES{{
    {"trung uong", "Trung ương"},
    {"nha nuoc", "Nhà nước"},
    {"quoc hoi", "Quốc hội"},
    {"chinh phu", "Chính phủ"},
    {"viet nam", "Việt Nam"},
    {"ho chi minh", "Hồ Chí Minh"},
    {"tham phan", "Thẩm phán"},
    {"thuong vu quoc hoi", "Thường vụ Quốc hội"},
    {"kiem tra", "Kiểm tra"},
    {"dan chu cong hoa", "Dân chủ Cộng hòa"},
}};

// Compares whole words only, so "ban" does not match a longer word beginning with it. `count` is
// set only on success; after a failure it keeps its earlier value.
bool starts_with_words(const std::vector<std::string>& folded, std::size_t at, std::string_view phrase,
                       std::size_t& count) {
    const std::vector<std::string_view> words = split_words(phrase);
    // Keeps the loop below inside `folded` when the phrase is longer than what is left of the
    // name.
    if (at + words.size() > folded.size()) return false;
    for (std::size_t k = 0; k < words.size(); ++k)
        if (folded[at + k] != words[k]) return false;
    count = words.size();
    return true;
}

// Old-style accent places made the modern ones ("UỶ" to "ỦY", "HOÀ" to "HÒA").
std::string modern_accents(std::string text) {
    constexpr std::array<std::pair<std::string_view, std::string_view>, 8> moves{{
        {"UỶ", "ỦY"},
        {"uỷ", "ủy"},
        {"HOÀ", "HÒA"},
        {"hoà", "hòa"},
        {"TOÀ", "TÒA"},
        {"toà", "tòa"},
        {"HOÁ", "HÓA"},
        {"hoá", "hóa"},
    }};
    for (const auto& [from, to] : moves)
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

bool is_acronym(std::string_view word) {
    const std::string key = alnum_upper_key(word);
    if (key.size() < 2) return false;
    if (contains_entry(ISSUER_ACRONYMS, key) || is_code_token(key)) return true;
    // Acronyms accepted in addition to the two shared lookups above; official_case keeps them in
    // capitals.
    for (std::string_view extra : {"TNCS", "MTTQ", "TNHH", "PC", "CSGT"})
        if (key == extra) return true;
    return false;
}

}  // namespace

// Takes the first entry of BODY_KINDS that matches at the start of the name, and returns the empty
// text for an empty name or when nothing matches.
std::string body_kind(std::string_view name) {
    const std::string all = fold_and_collapse(modern_accents(std::string(name)));
    std::vector<std::string> folded;
    for (std::string_view w : split_words(all)) folded.emplace_back(w);
    // One-word kinds must match with their accents too ("VỤ" is a kind, "VŨ" a name).
    constexpr std::array<std::pair<std::string_view, std::string_view>, 9> accented{{
        {"bo", "bộ"},
        {"so", "sở"},
        {"phong", "phòng"},
        {"cuc", "cục"},
        {"vu", "vụ"},
        {"vien", "viện"},
        {"truong", "trường"},
        {"ban", "ban"},
        {"hoi", "hội"},
    }};
    // A second copy that keeps its accents, since the folded words can no longer tell "vụ" from
    // "vũ".
    const std::string lower = text::to_lower(modern_accents(std::string(name)));
    // Table order decides between kinds sharing a first word: "BAN CHỈ ĐẠO" gives "ban chi dao"
    // because that entry stands before "ban".
    for (std::string_view kind : BODY_KINDS) {
        std::size_t count = 0;
        if (!starts_with_words(folded, 0, kind, count)) continue;
        if (count == 1) {
            const std::vector<std::string_view> first = split_words(lower);
            const auto it = std::find_if(accented.begin(), accented.end(),
                                         [&](const auto& e) { return e.first == kind; });
            // A one-word kind missing from `accented` would be accepted on its folded form alone,
            // so a new one-word entry in BODY_KINDS needs its accented form added there.
            if (it != accented.end() && (first.empty() || first[0] != it->second)) continue;
        }
        return std::string(kind);
    }
    return {};
}

bool begins_with_body_kind(std::string_view upper) {
    // Without the expansion "UBND TỈNH BẮC NINH" would match no kind; expanded, it begins with "ỦY
    // BAN NHÂN DÂN".
    const std::string expanded = expand_abbreviations(upper);
    return !body_kind(expanded).empty();
}

bool is_province_name(std::string_view folded) {
    // "hue" is accepted on its own beside the table's "thua thien hue"; place_start depends on
    // this when it tries tails of different lengths.
    return std::find(PROVINCES.begin(), PROVINCES.end(), folded) != PROVINCES.end() || folded == "hue";
}

std::optional<std::size_t> place_start(const std::vector<std::string>& upper_words, bool province_tail) {
    // Scans from the left, so with two levels in a name the phrase starts at the first: "HUYỆN" in
    // a district's name followed by "TỈNH" and its province.
    for (std::size_t i = 0; i < upper_words.size(); ++i) {
        for (std::string_view level : PLACE_LEVELS) {
            const std::vector<std::string_view> parts = split_words(level);
            if (i + parts.size() >= upper_words.size()) continue;  // a level needs its name
            bool same = true;
            for (std::size_t k = 0; k < parts.size() && same; ++k) same = upper_words[i + k] == parts[k];
            if (!same) continue;
            const std::string& next = upper_words[i + parts.size()];
            // In "TỈNH ỦY" or "TỈNH ĐOÀN" the level word belongs to the body's own name, so it
            // does not start a place.
            if (next == "ỦY" || next == "UỶ" || next == "ĐOÀN") continue;  // a party or youth committee
            return i;
        }
    }
    // A name ending with a province's name ("SỞ Y TẾ HÀ NỘI").
    if (!province_tail) return std::nullopt;
    // Tries the longest tail first. For a name ending in "THỪA THIÊN HUẾ" the three-word tail
    // matches before "HUẾ" alone could, which would leave "THỪA THIÊN" outside the place.
    for (std::size_t n = 4; n >= 1; --n) {
        // At least one word must stand before the province, so a bare "HÀ NỘI" yields nothing
        // here, while "SỞ Y TẾ HÀ NỘI" has five words and gives 5 - 2 = 3.
        if (upper_words.size() <= n) continue;
        std::vector<std::string> tail(upper_words.end() - static_cast<std::ptrdiff_t>(n), upper_words.end());
        if (is_province_name(fold_and_collapse(join(tail, " ")))) return upper_words.size() - n;
    }
    return std::nullopt;
}

std::string expand_abbreviations(std::string_view upper) {
    std::string text = modern_accents(std::string(upper));
    // Each search restarts at the beginning, which ends only because the replacement contains
    // neither dashed form.
    for (std::string_view dash : {"GIÁO DỤC-ĐÀO TẠO", "GIÁO DỤC - ĐÀO TẠO"})
        for (std::size_t at; (at = text.find(dash)) != std::string::npos;)
            text.replace(at, dash.size(), "GIÁO DỤC VÀ ĐÀO TẠO");
    // Two ministries glued at their dash ("THÔNG TIN-BỘ Y TẾ").
    constexpr std::string_view glued = "-BỘ ";
    // The blank put after the dash keeps the new text from matching `glued` again, so the loop
    // ends. It also makes "-" a word of its own, which official_case needs to see that a second
    // body begins.
    for (std::size_t at; (at = text.find(glued)) != std::string::npos;)
        text.replace(at, glued.size(), " - BỘ ");
    std::vector<std::string> out;
    for (std::string_view word : split_words(text)) {
        std::string w(word);
        bool done = false;
        for (const Expansion& e : EXPANSIONS) {
            if (w == e.abbreviation) {
                out.emplace_back(e.expanded);
                done = true;
                break;
            }
            // "TP.HỒ", "TX.ĐỒNG": the abbreviation glued to the name after it.
            if (e.abbreviation.ends_with('.') && w.starts_with(e.abbreviation) &&
                w.size() > e.abbreviation.size()) {
                out.emplace_back(e.expanded);
                // The rest of a glued word is added as it stands and not looked up again: "TP.HỒ"
                // becomes "THÀNH PHỐ" and "HỒ".
                out.push_back(w.substr(e.abbreviation.size()));
                done = true;
                break;
            }
        }
        if (!done) out.push_back(std::move(w));
    }
    return join(out, " ");
}

// Walks the name once, trying the rules in a fixed order at each position: acronym, joining word,
// place level, closing province, proper name, kind of body, small-letter word, ordinary word. "ỦY
// BAN NHÂN DÂN TỈNH BẮC NINH" is written as a kind (four words), a level (one) and a closing
// province (two), giving "Ủy ban nhân dân tỉnh Bắc Ninh".
std::string official_case(std::string_view name) {
    const std::string modern = modern_accents(std::string(name));
    std::vector<std::string> words;
    for (std::string_view w : split_words(modern)) words.emplace_back(w);
    std::vector<std::string> folded;
    // Folding word by word keeps this list the same length as `words`, so one index serves
    // `words`, `folded`, `upper` and `out`.
    for (const std::string& w : words) folded.push_back(fold_and_collapse(w));
    std::vector<std::string> upper;
    for (const std::string& w : words) upper.push_back(text::to_upper(w));

    std::vector<std::string> out(words.size());
    bool capital_next = true;  // the first word, a name's first word after a kind, "và" or "-"
    bool in_place = false;     // the words of a place's name after its level
    // The header has no increment because rules consume different numbers of words; each branch
    // must advance `i` or leave the loop, or it would never end.
    for (std::size_t i = 0; i < words.size();) {
        // "BỘ" and "SỞ" are held back from the acronym rule so that they reach the kinds below and
        // come out as "Bộ" and "Sở".
        if (is_acronym(words[i]) && !(upper[i] == "BỘ" || upper[i] == "SỞ")) {
            out[i] = upper[i];
            capital_next = false;
            ++i;
            continue;
        }
        // The word after a joiner starts a new part of the name and gets a capital, as in "Giáo
        // dục và Đào tạo"; a joiner also ends a place's name.
        if (folded[i] == "-" || folded[i] == "," || folded[i] == "va") {
            out[i] = folded[i] == "va" ? "và" : words[i];
            capital_next = true;
            in_place = false;
            ++i;
            continue;
        }
        std::size_t count = 0;
        bool matched = false;
        // A place: its level in small letters (unless the name begins with it), its name capitalised.
        for (std::string_view level :
             {"thanh pho", "thi xa", "thi tran", "tinh", "huyen", "quan", "xa", "phuong"}) {
            // A level counts only inside the name and with a word after it. "uy" after it means a
            // party committee, left to the kinds below, and "xa" before "hoi" is "xã hội"
            // (society), not a commune.
            if (!in_place && i > 0 && starts_with_words(folded, i, level, count) &&
                i + count < words.size() && folded[i + count] != "uy" &&
                !(level == "xa" && folded[i + count] == "hoi")) {
                for (std::size_t k = i; k < i + count; ++k) out[k] = text::to_lower(words[k]);
                i += count;
                in_place = true;
                capital_next = false;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        // A province's name ending the name ("… Lâm Đồng").
        if (i > 0 && is_province_name(join(std::vector<std::string>(
                                               folded.begin() + static_cast<std::ptrdiff_t>(i), folded.end()),
                                           " "))) {
            // Reached only when all the remaining words together form a province's name, so they
            // can be written at once and the loop left.
            for (std::size_t k = i; k < words.size(); ++k)
                out[k] = capitalize_first(text::to_lower(words[k]));
            break;
        }
        for (const Proper& p : PROPER_NAMES) {
            if (starts_with_words(folded, i, p.folded, count)) {
                const std::vector<std::string_view> written = split_words(p.written);
                for (std::size_t k = 0; k < count; ++k) out[i + k] = std::string(written[k]);
                if (i == 0) out[0] = capitalize_first(out[0]);
                i += count;
                capital_next = false;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        for (std::string_view kind : BODY_KINDS) {
            // Inside a name a one-word kind is an ordinary word ("Nội vụ", "Môi trường"),
            // except after a dash that joins two bodies.
            const bool one_word = kind.find(' ') == std::string_view::npos;
            // Expects the dash as a separate word, the form expand_abbreviations gives to "-BỘ ".
            if (one_word && i > 0 && folded[i - 1] != "-") continue;
            if (starts_with_words(folded, i, kind, count)) {
                for (std::size_t k = i; k < i + count; ++k) out[k] = text::to_lower(words[k]);
                out[i] = capitalize_first(out[i]);
                i += count;
                // The word naming the body's field follows its kind and takes a capital: "Sở" is
                // followed by "Giáo dục".
                capital_next = true;
                // A party or youth committee is followed by its place's name.
                in_place = kind.ends_with(" uy") || kind.ends_with(" doan");
                matched = true;
                break;
            }
        }
        if (matched) continue;
        // "tối cao", "cấp cao" stay in small letters; after "tại" comes a place.
        const std::string lower_word = text::to_lower(words[i]);
        // Clearing `capital_next` matters here: a kind has just set it, and without this "tối cao"
        // after "Tòa án nhân dân" would become "Tối cao".
        if (lower_word == "tối" || lower_word == "cấp" || lower_word == "tại" || lower_word == "cao") {
            out[i] = lower_word;
            in_place = lower_word == "tại";
            capital_next = false;
            ++i;
            continue;
        }
        const std::string lowered = text::to_lower(words[i]);
        // `capital_next` covers one word, while `in_place` lasts over the whole place name: after
        // "Huyện ủy", both words of "Gia Lâm" are capitalised.
        out[i] = (capital_next || in_place) ? capitalize_first(lowered) : lowered;
        capital_next = false;
        ++i;
    }
    // Covers a first word that a rule above wrote in small letters, such as "cấp"; the check
    // leaves an empty name empty.
    if (!out.empty()) out[0] = capitalize_first(out[0]);
    return join(out, " ");
}

}  // namespace kavelo::parse
