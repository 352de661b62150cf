#pragma once

// Number and symbol, and issue date.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavelo::parse {

// A number and symbol found, with the index of the line that held it.
struct CodeMatch {
    std::string code;
    std::size_t line = 0;
};

// Blanks around "/" and "-" closed up ("15 / QĐ" to "15/QĐ"), then ".", "," and ";" removed from both ends.
std::string clean_code(std::string_view text);

// The number on line i (or, after a bare "Số:" label on line i, on line i + 1), or nothing.
std::optional<CodeMatch> match_code_line(const std::vector<std::string>& lines, std::size_t i);

// The document's number within the first 30 lines: lines beginning with "Số" first, then
// any line. Nothing when none of them holds one.
std::optional<CodeMatch> find_code(const std::vector<std::string>& lines);

// The line with the six repairs of a misread digit one applied in order.
std::string repair_ocr_ones(std::string_view line);

// The first valid issue date (stored form "%Y-%m-%d") in the lines, in order (a line with
// "ngày" but no whole date also joined with up to three lines after it); with
// `stop_at_body`, the search ends at the first line that begins the body.
std::optional<std::string> find_issue_date(std::span<const std::string> lines, bool stop_at_body);

// The date step: the code's own line first, then the first 15 lines, then every line up
// to the body.
std::optional<std::string> find_date(const std::vector<std::string>& lines,
                                     std::optional<std::size_t> code_line);

}  // namespace kavelo::parse
