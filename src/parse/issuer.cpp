#include "parse/issuer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "parse/issuer_name.h"
#include "parse/layout.h"
#include "parse/patterns.h"
#include "parse/text_ops.h"
#include "parse/type_title.h"
#include "text/unicode.h"

namespace kavelo::parse {
namespace {

constexpr std::size_t HEADER_LINES_WITHOUT_CODE = 8;
constexpr std::array<std::string_view, 2> HEADER_END_PREFIXES{"căn cứ", "kính gửi"};
constexpr std::array<std::string_view, 3> LONE_WORDS_OF_NO_NAME{"CỘNG", "KHẨN", "MẬT"};
constexpr std::size_t PROBE_MIN_CHARS = 5;  // "more than 4 characters"
constexpr std::size_t PROBE_MIN_LETTERS = 4;
// Letters must be at least 0.65 of the non-whitespace characters: 20 × letters ≥ 13 × others.
constexpr std::size_t LETTER_SHARE_NUM = 13;
constexpr std::size_t LETTER_SHARE_DEN = 20;

constexpr float CONTAINMENT_WEIGHT = 0.95f;
constexpr float EDIT_WEIGHT = 0.35f;
constexpr float WORD_WEIGHT = 0.65f;
// The largest score below the threshold: a bound at or under it cannot reach the threshold.
const float BELOW_THRESHOLD = std::nextafter(KNOWN_ISSUER_THRESHOLD, 0.0f);

const std::vector<text::Pattern>& issuer_patterns() {
    static const std::vector<text::Pattern> patterns = [] {
        std::vector<text::Pattern> out;
        for (std::string_view source : ISSUER_PATTERNS) out.emplace_back(source);
        return out;
    }();
    return patterns;
}

const std::vector<text::Pattern>& spelling_fixes() {
    static const std::vector<text::Pattern> patterns = [] {
        std::vector<text::Pattern> out;
        for (const PatternRepair& fix : ISSUER_SPELLING_FIXES) out.emplace_back(fix.pattern);
        return out;
    }();
    return patterns;
}

// Whether a header text is the motto or a piece of it, or the party's name. "VIỆT NAM" on
// its own ends many names ("NGÂN HÀNG NHÀ NƯỚC" / "VIỆT NAM") and is no piece of it.
bool is_motto_part(std::string_view text) {
    const std::string upper = text::to_upper(text);
    if (upper.find("CHỦ NGHĨA VIỆT NAM") != std::string::npos) return true;
    for (std::string_view word : MOTTO_WORDS)
        if (word != "VIỆT NAM" && upper.find(word) != std::string::npos) return true;
    return upper.starts_with("CHỦ NGHĨA") || upper.starts_with("XÃ HỘI CHỦ") ||
           upper.find("ĐẢNG CỘNG SẢN") != std::string::npos;
}

bool is_retained(std::string_view text) {
    const std::string stripped = compiled<RE_LEADING_NONLETTERS>().replace_first(text, "");
    const std::string_view probe = trim_view(stripped);
    std::size_t chars = 0, letters = 0, non_space = 0;
    for (std::size_t i = 0; i < probe.size(); ++chars) {
        char32_t cp = text::next_code_point(probe, i);
        if (is_letter(cp)) ++letters;
        if (!is_space(cp)) ++non_space;
    }
    if (chars < PROBE_MIN_CHARS) return false;
    if (compiled<RE_HEADER_START>().matches(probe)) return false;
    if (letters < PROBE_MIN_LETTERS) return false;
    if (letters * LETTER_SHARE_DEN < non_space * LETTER_SHARE_NUM) return false;
    return !is_motto_part(text);
}

bool names_authority(std::string_view line) {
    const auto& patterns = issuer_patterns();
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const text::Pattern& p) { return p.matches(line); });
}

// The level of local government that begins a header line ("TỈNH BẮC NINH"); "TỈNH ỦY"
// and the like name party committees, not places.
bool is_place_line(std::string_view text) {
    return compiled<RE_PLACE_LINE>().matches(text) && !compiled<RE_PARTY_COMMITTEE>().matches(text);
}

std::vector<std::string> upper_words_of(std::string_view text) {
    const std::string expanded = expand_abbreviations(text::to_upper(text));
    std::vector<std::string> words;
    for (std::string_view w : split_words(expanded)) words.emplace_back(w);
    return words;
}

// Whether a body's name carries its place ("… TỈNH BẮC NINH", "HUYỆN ỦY LỤC NGẠN").
bool has_place(std::string_view name) {
    const std::vector<std::string> words = upper_words_of(name);
    if (place_start(words)) return true;
    const std::string kind = body_kind(join(words, " "));
    return (kind.ends_with(" uy") || kind.ends_with(" doan")) && words.size() > split_words(kind).size();
}

// The place a parent's line gives ("UBND TỈNH NINH THUẬN" gives "TỈNH NINH THUẬN").
std::optional<std::string> place_of(std::string_view line) {
    const std::vector<std::string> words = upper_words_of(line);
    const auto at = place_start(words, false);
    // A central body's parent gives "TRUNG ƯƠNG" ("BAN CHẤP HÀNH TRUNG ƯƠNG" / "ỦY BAN KIỂM TRA").
    if (!at && words.size() > 2 && words[words.size() - 2] == "TRUNG" && words.back() == "ƯƠNG")
        return std::string("TRUNG ƯƠNG");
    if (!at) return std::nullopt;
    std::vector<std::string> place(words.begin() + static_cast<std::ptrdiff_t>(*at), words.end());
    return join(place, " ");
}

// The bodies of local government and justice that a header names with a place line; a copy
// that lost that line leaves the bare kind.
bool needs_place(std::string_view name) {
    const std::string folded = fold_and_collapse(expand_abbreviations(text::to_upper(name)));
    for (std::string_view kind : {"uy ban nhan dan", "hoi dong nhan dan", "toa an nhan dan",
                                  "vien kiem sat nhan dan", "cong an", "bao hiem xa hoi"})
        if (folded == kind) return true;
    return false;
}

// The place of a bare body from the enacting line above the legal basis ("CHỦ TỊCH ỦY BAN
// NHÂN DÂN TỈNH NINH BÌNH") or from the signing block's "TM." line, in that order.
std::optional<std::string> place_from_text(const std::vector<std::string>& lines, std::string_view body) {
    constexpr std::size_t ENACTING_LINES = 60;
    constexpr std::size_t PLACE_WORDS = 6;
    const std::vector<std::string> wanted = upper_words_of(body);
    auto place_after_body = [&](std::string_view line) -> std::optional<std::string> {
        if (!is_upper_line(line)) return std::nullopt;
        const std::vector<std::string> words = upper_words_of(line);
        for (std::size_t i = 0; i + wanted.size() < words.size(); ++i) {
            if (!std::equal(wanted.begin(), wanted.end(), words.begin() + static_cast<std::ptrdiff_t>(i)))
                continue;
            // The enacting line begins with the body, or with the position of its head
            // ("CHỦ TỊCH ỦY BAN NHÂN DÂN TỈNH …"); a title that cites the body does not.
            if (i > 0) {
                const std::vector<std::string> before(words.begin(),
                                                      words.begin() + static_cast<std::ptrdiff_t>(i));
                if (!contains_entry(SIGNER_POSITIONS, join(before, " "))) continue;
            }
            std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(i + wanted.size()),
                                          words.end());
            if (rest.size() > PLACE_WORDS) rest.resize(PLACE_WORDS);
            const auto at = place_start(rest);
            if (!at || *at != 0) continue;
            // The place ends where a term of office or a session begins ("NHIỆM KỲ 2016 - 2021").
            std::size_t end = 1;
            while (end < rest.size() && rest[end] != "NHIỆM" && rest[end] != "KHÓA" && rest[end] != "KỲ" &&
                   rest[end] != "-" && rest[end] != "NĂM" && rest[end] != "VỀ")
                ++end;
            rest.resize(end);
            return join(rest, " ");
        }
        return std::nullopt;
    };
    const std::size_t limit = std::min(lines.size(), ENACTING_LINES);
    for (std::size_t i = 0; i < limit; ++i) {
        if (lower_starts_with_any(lines[i], HEADER_END_PREFIXES)) break;
        if (auto place = place_after_body(lines[i])) return place;
    }
    for (std::size_t i = lines.size(); i-- > 0;) {
        const std::string upper = text::to_upper(lines[i]);
        if (!upper.starts_with("TM") && !upper.starts_with("T/M")) continue;
        if (auto place = place_after_body(strip_signing_prefix(lines[i]))) return place;
    }
    return std::nullopt;
}

// The province or centrally-run city that the header's place-and-date line names
// ("Thanh Hoá, ngày …" gives "TỈNH THANH HÓA", "TP. Hồ Chí Minh, ngày …" gives "THÀNH PHỐ
// HỒ CHÍ MINH"), for a bare council or committee whose copy lost every other place; a
// place that is no province gives nothing.
std::optional<std::string> province_of_date_line(const std::vector<std::string>& lines) {
    constexpr std::size_t HEADER_LINES = 30;
    constexpr std::array<std::string_view, 6> CITIES{"ha noi",  "ho chi minh", "hai phong",
                                                     "da nang", "can tho",     "hue"};
    for (std::size_t i = 0; i < std::min(lines.size(), HEADER_LINES); ++i) {
        // "TP. Hồ Chí Minh, ngày …": the place may hold a point.
        const std::size_t comma = lines[i].find(',');
        if (comma == std::string::npos || comma > 40) continue;
        if (!lower_starts_with_any(trim_view(std::string_view(lines[i]).substr(comma + 1)),
                                   std::array<std::string_view, 2>{"ngày", "ngay"}))
            continue;
        std::string place =
            expand_abbreviations(text::to_upper(trim_view(std::string_view(lines[i]).substr(0, comma))));
        bool city = place.starts_with("THÀNH PHỐ ");
        if (city) place = place.substr(std::string_view("THÀNH PHỐ ").size());
        const std::string folded = fold_and_collapse(place);
        if (!is_province_name(folded)) return std::nullopt;
        city = city || std::find(CITIES.begin(), CITIES.end(), folded) != CITIES.end();
        return (city ? "THÀNH PHỐ " : "TỈNH ") + place;
    }
    return std::nullopt;
}

// Whether the document is a joint one of several bodies ("TTLT" in its number, "LIÊN TỊCH"
// in its type line).
bool joint_document(const std::vector<std::string>& lines, std::optional<std::size_t> code_line) {
    if (code_line && *code_line < lines.size()) {
        const std::string upper = text::to_upper(lines[*code_line]);
        if (upper.find("TTLT") != std::string::npos || upper.find("/LT") != std::string::npos) return true;
    }
    constexpr std::size_t TYPE_LINES = 30;
    for (std::size_t i = 0; i < std::min(lines.size(), TYPE_LINES); ++i)
        if (is_type_line(lines[i]) && fold_and_collapse(lines[i]).find("lien tich") != std::string::npos)
            return true;
    return false;
}

// The place of a body's name without its level word, accent-free ("tinh bac ninh" and
// "bac ninh" both give "bac ninh"), or the empty text.
std::string place_key(std::string_view name) {
    const std::vector<std::string> words = upper_words_of(name);
    auto at = place_start(words);
    if (!at) return {};
    std::size_t from = *at;
    while (from < words.size()) {
        const std::string& w = words[from];
        const bool level = w == "TỈNH" || w == "THÀNH" || w == "PHỐ" || w == "HUYỆN" || w == "QUẬN" ||
                           w == "THỊ" || w == "XÃ" || w == "TRẤN" || w == "PHƯỜNG";
        if (!level) break;
        ++from;
    }
    std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(from), words.end());
    return fold_and_collapse(join(rest, " "));
}

// The number of words of the local-government level that begins an upper-case place line.
std::size_t place_level_words(std::string_view upper) {
    for (std::string_view two : {"THÀNH PHỐ", "THỊ XÃ", "THỊ TRẤN"})
        if (upper.starts_with(two)) return 2;
    return 1;
}

bool ends_with_word(std::string_view text, std::string_view word);

bool ends_with_place_level(std::string_view upper) {
    for (std::string_view level :
         {"TỈNH", "THÀNH PHỐ", "HUYỆN", "QUẬN", "THỊ XÃ", "XÃ", "PHƯỜNG", "THỊ TRẤN"})
        if (ends_with_word(upper, level)) return true;
    return false;
}

bool has_motto_word(std::string_view text) { return is_motto_part(text); }

// A header line that can be one half of a name wrapped over two lines.
bool is_name_fragment(std::string_view text) {
    return !text.empty() && is_upper_line(text) && !has_motto_word(text) &&
           !compiled<RE_HEADER_START>().matches(text) && !compiled<RE_PLACE_DATE_LINE>().matches(text);
}

bool ends_with_word(std::string_view text, std::string_view word) {
    return text.size() > word.size() && text.ends_with(word) && text[text.size() - word.size() - 1] == ' ';
}

// Whether two adjacent capitalised header lines are evidently one name that the page
// layout wrapped: "BỘ" / "TÀI CHÍNH", "VĂN PHÒNG" / "CHÍNH PHỦ", "BỘ THÔNG TIN VÀ" /
// "TRUYỀN THÔNG". A second line that is a place, or that begins a body of its own, stays apart.
bool continues_name(std::string_view first, std::string_view second) {
    if (!is_name_fragment(first) || !is_name_fragment(second)) return false;
    const std::size_t first_words = split_words(first).size();
    // A place under a body's line is joined after the choice; only a lone word, too short
    // to be retained by itself ("UBND"), takes it now.
    if (is_place_line(second)) return first_words == 1;
    const std::vector<std::string_view> second_words = split_words(second);
    const std::string upper_first = text::to_upper(first);
    const std::string upper_second = text::to_upper(second);
    // The motto's first word cut from the rest of it ("CỘNG" / "HÒA XÃ HỘI …") and the
    // stamps of urgency and secrecy belong to no name; a place line that already has its
    // name takes nothing.
    if (contains_entry(LONE_WORDS_OF_NO_NAME, upper_second)) return false;
    if (is_place_line(first) && first_words > place_level_words(upper_first)) return false;
    if (first_words == 1 || second_words.size() == 1) return true;
    // "UBND THÀNH PHỐ" / "HỒ CHÍ MINH": a level of local government waits for its name.
    if (ends_with_place_level(upper_first) && !equals_or_begins_with_word(upper_second, BODY_HEAD_WORDS))
        return true;
    if (ends_with_word(upper_first, "VÀ") || ends_with_word(upper_first, "CỦA") ||
        upper_first.ends_with("-") || upper_second.starts_with("VÀ ") || upper_second.starts_with("CỦA "))
        return true;
    if (first_words == 2 && !equals_or_begins_with_word(upper_second, BODY_HEAD_WORDS)) return true;
    // A name wrapped after three or more words ("VIỆN KIỂM SÁT NHÂN DÂN" / "TỐI CAO",
    // "BỘ LAO ĐỘNG" / "- THƯƠNG BINH VÀ XÃ HỘI"): the second line begins no body of its own.
    if (upper_second.starts_with("- ") || upper_second.starts_with("-")) return true;
    // A name that already has its place is whole ("… HUYỆN MAI CHÂU" / "THƯ NGỎ").
    if (has_place(upper_first)) return false;
    return !begins_with_body_kind(upper_second) &&
           !equals_or_begins_with_word(upper_second, BODY_HEAD_WORDS) && second_words.size() <= 4;
}

// The header texts with wrapped names joined into one line each (an empty text, such as a
// line of dashes, keeps the lines on its two sides apart).
std::vector<std::string> join_name_fragments(std::vector<std::string>& texts) {
    std::vector<std::string> out;
    bool open = false;  // the last text of `out` may take the next line
    for (std::string& text : texts) {
        if (open && !text.empty() && continues_name(out.back(), text)) {
            out.back() += " " + text;
            continue;
        }
        open = !text.empty();
        out.push_back(std::move(text));
    }
    return out;
}

// Whether two words (as code points) are at most one edit apart.
bool within_one_edit(std::u32string_view x, std::u32string_view y) {
    if (x.size() > y.size()) std::swap(x, y);
    if (y.size() - x.size() > 1) return false;
    std::size_t i = 0;
    while (i < x.size() && x[i] == y[i]) ++i;
    if (i == x.size()) return true;  // equal, or y has one more character at the end
    if (x.size() == y.size()) return x.substr(i + 1) == y.substr(i + 1);
    return x.substr(i) == y.substr(i + 1);
}

std::size_t edit_distance_cps(std::u32string_view a, std::u32string_view b) {
    if (a.size() < b.size()) std::swap(a, b);  // the row runs over the shorter text
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t substitution = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The candidate's side of the scoring, computed once for every known body.
struct CandidateKey {
    std::u32string key;                                         // search_key as code points
    std::string key_bytes;                                      // search_key as UTF-8
    std::vector<std::string> digits;                            // digit_runs of the candidate
    std::size_t word_count = 0;                                 // |A|
    std::vector<std::pair<std::u32string, std::size_t>> words;  // distinct words of A, with their counts
};

std::vector<std::u32string_view> blank_words(std::u32string_view key) {
    std::vector<std::u32string_view> words;
    std::size_t start = 0;
    for (;;) {
        std::size_t blank = key.find(U' ', start);
        words.push_back(key.substr(start, blank == std::u32string_view::npos ? blank : blank - start));
        if (blank == std::u32string_view::npos) return words;
        start = blank + 1;
    }
}

CandidateKey make_candidate_key(std::string_view candidate) {
    CandidateKey c;
    c.key_bytes = search_key(candidate);
    c.key = text::to_code_points(c.key_bytes);
    c.digits = digit_runs(candidate);
    if (c.key.empty()) return c;
    // Words repeat a lot in a long candidate; each distinct word is compared once.
    std::unordered_map<std::u32string_view, std::size_t> slot;
    for (std::u32string_view word : blank_words(c.key)) {
        ++c.word_count;
        auto [it, added] = slot.try_emplace(word, c.words.size());
        if (added) c.words.emplace_back(std::u32string(word), 0);
        ++c.words[it->second].second;
    }
    return c;
}

// Scores one known body; `floor` is a score the body must beat strictly to matter (or
// nothing). When an upper bound of the score cannot beat it, nothing is returned.
std::optional<float> score_known(const CandidateKey& c, std::string_view known, std::optional<float> floor) {
    const std::vector<std::string> known_digits = digit_runs(known);
    if (!c.digits.empty() && !known_digits.empty() && c.digits != known_digits) return std::nullopt;
    const std::string b_bytes = search_key(known);
    if (c.key.empty() || b_bytes.empty()) return 0.0f;
    if (c.key_bytes == b_bytes) return 1.0f;
    const std::u32string b = text::to_code_points(b_bytes);
    const std::size_t la = c.key.size(), lb = b.size();
    const std::size_t m = std::max(la, lb), shorter = std::min(la, lb);
    const bool contains =
        c.key_bytes.find(b_bytes) != std::string::npos || b_bytes.find(c.key_bytes) != std::string::npos;
    const float containment =
        contains ? static_cast<float>(shorter) / static_cast<float>(m) * CONTAINMENT_WEIGHT : 0.0f;

    const std::vector<std::u32string_view> words_b = blank_words(b);
    std::size_t matched = 0;
    for (const auto& [word, count] : c.words) {
        const bool hit = std::any_of(words_b.begin(), words_b.end(), [&](std::u32string_view wb) {
            return wb == word || (word.size() > 3 && wb.size() > 3 && within_one_edit(word, wb));
        });
        if (hit) matched += count;
    }
    const float word_share =
        static_cast<float>(2 * matched) / static_cast<float>(c.word_count + words_b.size()) * WORD_WEIGHT;

    // The edit distance is at least the difference of the lengths, so this bounds the score.
    const float bound_edit = (1.0f - static_cast<float>(m - shorter) / static_cast<float>(m)) * EDIT_WEIGHT;
    const float bound = std::max(containment, bound_edit + word_share);
    if (floor && bound <= *floor) return std::nullopt;

    const std::size_t distance = edit_distance_cps(c.key, b);
    const float word_score =
        (1.0f - static_cast<float>(distance) / static_cast<float>(m)) * EDIT_WEIGHT + word_share;
    return std::max(containment, word_score);
}

}  // namespace

std::string search_key(std::string_view text) {
    const std::string folded = fold_text(text);
    // One pass: characters that are neither alphanumeric nor whitespace become blanks, and
    // every run of blanks and whitespace between words becomes one blank.
    std::string key;
    key.reserve(folded.size());
    bool pending_blank = false;
    for (std::size_t i = 0; i < folded.size();) {
        const std::size_t at = i;
        const auto byte = static_cast<unsigned char>(folded[i]);
        char32_t cp;
        if (byte < 0x80) {
            cp = byte;
            ++i;
        } else {
            cp = text::next_code_point(folded, i);
        }
        if (!is_alnum(cp)) {
            pending_blank = true;  // whitespace, or a character that becomes a blank
            continue;
        }
        if (pending_blank && !key.empty()) key.push_back(' ');
        pending_blank = false;
        key.append(folded, at, i - at);
    }
    return key;
}

std::vector<std::string> digit_runs(std::string_view text) {
    std::vector<std::string> runs;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        runs.emplace_back(text.substr(start, i - start));
    }
    return runs;
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
    return edit_distance_cps(text::to_code_points(a), text::to_code_points(b));
}

std::optional<float> issuer_similarity(std::string_view candidate, std::string_view known) {
    return score_known(make_candidate_key(candidate), known, std::nullopt);
}

bool same_body(std::string_view candidate, std::string_view known) {
    const std::string kind = body_kind(expand_abbreviations(text::to_upper(candidate)));
    if (kind != body_kind(expand_abbreviations(text::to_upper(known)))) return false;
    const std::string a = place_key(candidate), b = place_key(known);
    if (a.empty() || b.empty()) return a == b;
    // A misread letter of the place ("Bắc Nimh") still names the same place.
    return edit_distance(a, b) <= std::max<std::size_t>(1, std::min(a.size(), b.size()) / 8);
}

IssuerMatch match_known_issuer(std::string_view candidate, const std::vector<std::string>& known_issuers) {
    if (known_issuers.empty()) return {std::string(candidate), 0.0f};
    const std::string lowered = text::to_lower(candidate);
    for (const std::string& known : known_issuers)
        if (text::to_lower(known) == lowered) return {known, 1.0f};

    const CandidateKey key = make_candidate_key(candidate);
    const std::string* best = nullptr;
    float best_score = 0.0f;
    for (const std::string& known : known_issuers) {
        // A body that cannot reach the threshold could only become a best below it, which
        // gives the candidate anyway; one that cannot beat the best so far never replaces it.
        const float floor = best != nullptr ? std::max(best_score, BELOW_THRESHOLD) : BELOW_THRESHOLD;
        std::optional<float> score = score_known(key, known, floor);
        if (!score) continue;
        if (best == nullptr || *score > best_score) {
            best = &known;
            best_score = *score;
        }
    }
    if (best != nullptr && best_score >= KNOWN_ISSUER_THRESHOLD && same_body(candidate, *best))
        return {*best, best_score};
    return {std::string(candidate), 0.0f};
}

std::string recase_issuer(std::string_view candidate) {
    std::vector<std::string> words;
    std::size_t position = 0;
    for (std::string_view word : split_at_blanks(candidate)) {
        const std::string key = alnum_upper_key(word);
        if (key == "CSCD") {
            words.emplace_back("CSCĐ");
        } else if (contains_entry(ISSUER_ACRONYMS, key) || is_code_token(key)) {
            words.push_back(text::to_upper(word));
        } else {
            std::string lowered = text::to_lower(word);
            if (position > 0 && contains_entry(ISSUER_LOWER_WORDS, lowered))
                words.push_back(std::move(lowered));
            else
                words.push_back(capitalize_first(lowered));
        }
        ++position;
    }
    return join(words, " ");
}

std::optional<std::string> issuer_candidate(const std::vector<std::string>& lines,
                                            std::optional<std::size_t> code_line,
                                            std::optional<std::size_t> type_line) {
    std::size_t header =
        code_line ? std::min(*code_line, lines.size()) : std::min(lines.size(), HEADER_LINES_WITHOUT_CODE);
    if (type_line) header = std::min(header, *type_line);
    // Nothing under a number label, a subject line, a legal basis or the addressee names the
    // issuing body (a number left blank, or misread, leaves its label line in the window).
    for (std::size_t i = 0; i < header; ++i) {
        if (compiled<RE_NUMBER_LABEL>().matches(lines[i]) || compiled<RE_SUBJECT_LINE>().matches(lines[i]) ||
            lower_starts_with_any(lines[i], HEADER_END_PREFIXES)) {
            header = i;
            break;
        }
    }

    std::vector<std::string> texts;
    texts.reserve(header);
    for (std::size_t i = 0; i < header; ++i) {
        std::string text = compiled<RE_MOTTO_NATION>().replace_all(lines[i], "");
        text = compiled<RE_MOTTO_SLOGAN>().replace_all(text, "");
        text = compiled<RE_MOTTO_PARTY>().replace_all(text, "");
        // A dash that begins a wrapped half of a name ("- THƯƠNG BINH VÀ XÃ HỘI") stays.
        const std::string_view kept = strip_end(trim_view(text), U" -–—*_.");
        const std::string_view rest = strip_ends(kept, U" -–—*_.");
        // So does one that ends the first half ("BỘ LAO ĐỘNG -" / "THƯƠNG BINH VÀ XÃ HỘI").
        const std::string_view untrimmed = trim_view(text);
        const bool dash_after = !rest.empty() && (untrimmed.ends_with(" -") || untrimmed.ends_with(" –"));
        std::string kept_text = !rest.empty() && kept.starts_with("-") &&
                                        kept.find_first_not_of("- ") != std::string_view::npos &&
                                        kept.size() > rest.size() + 1
                                    ? "- " + std::string(rest)
                                    : std::string(rest);
        if (dash_after) kept_text += " -";
        texts.push_back(std::move(kept_text));
    }
    std::vector<std::string> retained;
    for (std::string& text : join_name_fragments(texts)) {
        if (text.empty()) continue;
        if (compiled<RE_PLACE_DATE_LINE>().matches(text)) continue;
        // A type line, a title or a subject written in small letters is no body's name.
        if (is_type_line(text)) continue;
        if (!is_upper_line(text) && body_kind(text).empty()) continue;
        if (is_retained(text)) retained.push_back(std::move(text));
    }
    if (retained.empty()) return std::nullopt;

    std::size_t chosen = retained.size() - 1;
    for (std::size_t i = retained.size(); i-- > 0;) {
        if (names_authority(retained[i]) ||
            !body_kind(expand_abbreviations(text::to_upper(retained[i]))).empty()) {
            chosen = i;
            break;
        }
    }
    auto clean = [](std::string text) {
        text = compiled<RE_LEADING_NONLETTERS>().replace_first(text, "");
        text = compiled<RE_NOISE_MARKS>().replace_all(text, " ");
        return std::string(strip_end(join_words(text), U" -–"));
    };
    std::string candidate = retained[chosen];
    if (chosen > 0 && is_place_line(retained[chosen])) {
        // Under a body line come its place lines, the most local first: the body with the
        // place line right under it.
        std::size_t body = chosen - 1;
        while (body > 0 && is_place_line(retained[body])) --body;
        if (is_place_line(retained[body]))
            candidate = retained[chosen - 1] + " " + retained[chosen];
        else
            candidate = retained[body] + " " + retained[body + 1];
    } else if (chosen + 1 < retained.size() && is_place_line(retained[chosen + 1])) {
        // "ỦY BAN NHÂN DÂN" over "TỈNH BẮC NINH": the place is part of the body's name.
        candidate += " " + retained[chosen + 1];
    } else if (chosen > 0 && !has_place(candidate)) {
        // A body without a place under a parent that has one ("UBND TỈNH NINH THUẬN" /
        // "SỞ GIÁO DỤC VÀ ĐÀO TẠO"; "SỞ Y TẾ" / "THÀNH PHỐ HỒ CHÍ MINH" / "BỆNH VIỆN MẮT").
        for (std::size_t above = chosen; above-- > 0;) {
            if (auto place = place_of(retained[above])) {
                candidate += " " + *place;
                break;
            }
            if (!is_place_line(retained[above]) &&
                !body_kind(expand_abbreviations(text::to_upper(retained[above]))).empty())
                continue;
            break;
        }
    }
    candidate = clean(std::move(candidate));
    if (!has_place(candidate) && needs_place(candidate)) {
        if (auto place = place_from_text(lines, candidate))
            candidate += " " + *place;
        else if (auto province = province_of_date_line(lines))
            candidate += " " + *province;
    }
    candidate = clean(expand_abbreviations(text::to_upper(candidate)));
    if (joint_document(lines, code_line)) {
        // A joint document names its bodies one above the other: all of them, joined.
        std::vector<std::string> bodies;
        for (std::size_t i = 0; i <= chosen && i < retained.size(); ++i) {
            const std::string upper = clean(expand_abbreviations(text::to_upper(retained[i])));
            if (!body_kind(upper).empty() && upper != candidate) bodies.push_back(official_case(upper));
        }
        if (!bodies.empty() && bodies.size() < 4) {
            bodies.push_back(official_case(candidate));
            return join(bodies, " - ");
        }
    }
    if (candidate.empty()) return std::nullopt;
    // Letters left apart by a broken copy ("TÒA ÁN NHÂN DÂN T I CAO") are weak evidence: an
    // empty field is better than a wrong name.
    for (std::string_view word : split_words(candidate))
        if (text::code_point_count(word) == 1 && is_letter(text::to_code_points(word)[0]) && word != "Y" &&
            word != "y")  // "Y tế"
            return std::nullopt;
    std::string named = official_case(candidate);
    const auto& fixes = spelling_fixes();
    for (std::size_t k = 0; k < fixes.size(); ++k)
        named = fixes[k].replace_all(named, ISSUER_SPELLING_FIXES[k].replacement);
    for (std::string_view mark : {"(CSCD)", "(CSCĐ)", "CSCD"})
        for (std::size_t at = named.find(mark); at != std::string::npos; at = named.find(mark, at + 1))
            named.replace(at, mark.size(), "CSCĐ");
    return named;
}

std::optional<std::string> find_issuer(const std::vector<std::string>& lines,
                                       std::optional<std::size_t> code_line,
                                       const std::vector<std::string>& known_issuers,
                                       std::optional<std::size_t> type_line) {
    auto candidate = issuer_candidate(lines, code_line, type_line);
    if (!candidate) return std::nullopt;
    return match_known_issuer(*candidate, known_issuers).text;
}

}  // namespace kavelo::parse
