#pragma once

// Issuing body.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavelo::parse {

// A header line whose upper-cased form contains one of these is not an issuing body.
inline constexpr std::array<std::string_view, 6> MOTTO_WORDS{
    "CỘNG HÒA", "CỘNG HOÀ", "VIỆT NAM", "ĐỘC LẬP", "TỰ DO", "HẠNH PHÚC",
};

// The first words of a header line that begins the name of a body of its own, so that it
// is not the second half of a wrapped name.
inline constexpr std::array<std::string_view, 16> BODY_HEAD_WORDS{
    "SỞ",        "BAN",  "PHÒNG", "CỤC",  "CHI CỤC", "VỤ",     "TRƯỜNG", "BỆNH VIỆN",
    "TRUNG TÂM", "VIỆN", "HỘI",   "ĐOÀN", "ĐẢNG ỦY", "ỦY BAN", "UBND",   "TỔNG CỤC",
};

// Words written lower-case inside a re-cased name, except as its first word.
inline constexpr std::array<std::string_view, 16> ISSUER_LOWER_WORDS{
    "của",  "và",  "về", "tại",  "số",   "khu", "vực", "đoàn",
    "lệnh", "sát", "cơ", "động", "nhân", "dân", "ban", "an",
};

// The lowest similarity at which a known issuing body replaces the candidate.
inline constexpr float KNOWN_ISSUER_THRESHOLD = 0.72f;

struct IssuerMatch {
    std::string text;         // the known body chosen, or the candidate itself
    float similarity = 0.0f;  // 1 for an exact match, the score for a close one, else 0
};

// Whether a known body may stand for the candidate: the same kind of body ("Ủy ban nhân
// dân", "Tòa án nhân dân", "Sở", …) and the same place, or no place on either side (a
// misread letter of the place allowed). A close score alone never turns one body into another.
bool same_body(std::string_view candidate, std::string_view known);

// The known body closest to the candidate when its score reaches 0.72 and it is the same
// body (same_body), else the candidate.
IssuerMatch match_known_issuer(std::string_view candidate, const std::vector<std::string>& known_issuers);

// The score of one known body against the candidate (step 2 of match_known_issuer), or
// nothing when the digit filter skips it.
std::optional<float> issuer_similarity(std::string_view candidate, std::string_view known);

// fold_accents, every character that is neither alphanumeric nor whitespace made a blank,
// whitespace runs collapsed.
std::string search_key(std::string_view text);

// The maximal runs of ASCII digits, in order.
std::vector<std::string> digit_runs(std::string_view text);

// Levenshtein distance over characters.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The cleaned and re-cased header line that names the issuing body (steps 1 to 7 of
// find_issuer), or nothing. The header is the lines above the code line, or the first
// 8 lines when no code was found, and never reaches the type line, a number label, a
// subject line or the body. Names wrapped over two lines are joined first; the place line
// under a body's line ("TỈNH BẮC NINH") is joined to it; a body without a place takes its
// parent's place, else the place of the enacting line or of the "TM." line (a bare council
// or committee, last, the province of the place-and-date line). Abbreviations are expanded
// and the name written in official capitalisation; a joint document joins its bodies with
// " - ". A subject, a title, the motto or a place and date line is never the issuing body:
// with no other line the issuer is absent.
std::optional<std::string> issuer_candidate(const std::vector<std::string>& lines,
                                            std::optional<std::size_t> code_line,
                                            std::optional<std::size_t> type_line = std::nullopt);

// The re-casing of a cleaned candidate (step 6 of find_issuer).
std::string recase_issuer(std::string_view candidate);

// The issuing-body step: the candidate matched against the known bodies.
std::optional<std::string> find_issuer(const std::vector<std::string>& lines,
                                       std::optional<std::size_t> code_line,
                                       const std::vector<std::string>& known_issuers,
                                       std::optional<std::size_t> type_line = std::nullopt);

}  // namespace kavelo::parse
