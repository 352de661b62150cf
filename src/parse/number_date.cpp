#include "parse/number_date.h"

#include <algorithm>
#include <array>

#include "model/dates.h"
#include "parse/patterns.h"
#include "parse/text_ops.h"

namespace kavelo::parse {
namespace {

constexpr std::size_t CODE_SEARCH_LINES = 30;
constexpr std::size_t DATE_HEADER_LINES = 15;

constexpr std::array<std::string_view, 2> REFERENCE_PREFIXES{"căn cứ", "theo "};
constexpr std::array<std::string_view, 1> BODY_REASON_PREFIXES{"xét "};

// Not one of the Part's patterns: the common start of RE_DATE_WORDS and RE_DATE_NUMERIC.
// The OCR repairs only turn misread ones into digits and insert blanks, so they can never
// create this run of four letters; a line without it cannot hold a date, and its repairs
// are skipped. The result is the same.
constexpr std::string_view DATE_WORD = R"~((?i)ng[àa]y)~";

const std::vector<text::Pattern>& ocr_fixes() {
    static const std::vector<text::Pattern> patterns = [] {
        std::vector<text::Pattern> out;
        for (const PatternRepair& fix : RE_OCR_FIXES) out.emplace_back(fix.pattern);
        return out;
    }();
    return patterns;
}

std::optional<std::string> code_from(const text::Pattern& pattern, std::string_view line) {
    auto m = pattern.find(line);
    if (!m) return std::nullopt;
    std::string code = clean_code(m->group(1));
    if (code.empty()) return std::nullopt;
    return code;
}

std::optional<std::string> date_from(const text::Pattern& pattern, std::string_view line) {
    auto m = pattern.find(line);
    if (!m) return std::nullopt;
    std::string typed(m->group(1));
    typed.append("/").append(m->group(2)).append("/").append(m->group(3));
    auto stored = model::parse_user_date(typed);
    if (!stored || stored->empty()) return std::nullopt;
    return stored;
}

}  // namespace

std::string clean_code(std::string_view text) {
    std::string closed = compiled<RE_SLASH_SPACES>().replace_all(text, "/");
    closed = compiled<RE_HYPHEN_SPACES>().replace_all(closed, "-");
    return std::string(strip_ends(closed, U".,;"));
}

std::optional<CodeMatch> match_code_line(const std::vector<std::string>& lines, std::size_t i) {
    if (i >= lines.size()) return std::nullopt;
    const std::string& line = lines[i];
    if (lower_starts_with_any(line, REFERENCE_PREFIXES)) return std::nullopt;
    if (auto code = code_from(compiled<RE_CODE>(), line)) return CodeMatch{std::move(*code), i};
    if (i + 1 < lines.size() && compiled<RE_CODE_LABEL_ONLY>().matches(line)) {
        if (auto code = code_from(compiled<RE_CODE_AT_START>(), lines[i + 1]))
            return CodeMatch{std::move(*code), i + 1};
    }
    return std::nullopt;
}

std::optional<CodeMatch> find_code(const std::vector<std::string>& lines) {
    const std::size_t limit = std::min(lines.size(), CODE_SEARCH_LINES);
    const text::Pattern& line_start = compiled<RE_CODE_LINE_START>();
    for (std::size_t i = 0; i < limit; ++i) {
        if (!line_start.matches(lines[i])) continue;
        if (auto found = match_code_line(lines, i)) return found;
    }
    // A number cited in the body ("… tại Tờ trình số 175/TTr-NV …") is not the document's.
    const text::Pattern& body = compiled<RE_BODY_START>();
    for (std::size_t i = 0; i < limit; ++i) {
        if (body.matches(lines[i]) || lower_starts_with_any(lines[i], BODY_REASON_PREFIXES)) break;
        if (auto found = match_code_line(lines, i)) return found;
    }
    return std::nullopt;
}

std::string repair_ocr_ones(std::string_view line) {
    std::string repaired(line);
    const auto& patterns = ocr_fixes();
    for (std::size_t k = 0; k < patterns.size(); ++k)
        repaired = patterns[k].replace_all(repaired, RE_OCR_FIXES[k].replacement);
    return repaired;
}

namespace {

constexpr std::size_t DATE_JOIN_LINES = 3;

std::optional<std::string> date_in(std::string_view text) {
    const std::string repaired = repair_ocr_ones(text);
    if (auto date = date_from(compiled<RE_DATE_WORDS>(), repaired)) return date;
    return date_from(compiled<RE_DATE_NUMERIC>(), repaired);
}

// Searches lines [first, last) of `all` in order. A line that holds the word for day but
// no whole date is also tried joined with up to three of the lines after it (text layers
// and OCR break "ngày 10 tháng 01 năm 2026" over lines); a line that begins the body or
// is noise ends the join.
std::optional<std::string> search_dates(std::span<const std::string> all, std::size_t first, std::size_t last,
                                        bool stop_at_body) {
    static const text::Pattern date_word{DATE_WORD};
    const text::Pattern& body = compiled<RE_BODY_START>();
    const text::Pattern& noise = compiled<RE_DATE_NOISE>();
    for (std::size_t i = first; i < last; ++i) {
        const std::string& line = all[i];
        if (stop_at_body && body.matches(line)) return std::nullopt;
        if (!date_word.matches(line)) continue;
        if (noise.matches(line)) continue;
        if (auto date = date_in(line)) return date;
        std::string joined = line;
        for (std::size_t j = i + 1; j < all.size() && j <= i + DATE_JOIN_LINES; ++j) {
            if (body.matches(all[j]) || noise.matches(all[j])) break;
            joined.append(" ").append(all[j]);
            if (auto date = date_in(joined)) return date;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> find_issue_date(std::span<const std::string> lines, bool stop_at_body) {
    return search_dates(lines, 0, lines.size(), stop_at_body);
}

std::optional<std::string> find_date(const std::vector<std::string>& lines,
                                     std::optional<std::size_t> code_line) {
    const std::span<const std::string> all(lines);
    if (code_line && *code_line < lines.size()) {
        if (auto date = search_dates(all, *code_line, *code_line + 1, false)) return date;
    }
    if (auto date = search_dates(all, 0, std::min(lines.size(), DATE_HEADER_LINES), false)) return date;
    return search_dates(all, 0, lines.size(), true);
}

}  // namespace kavelo::parse
