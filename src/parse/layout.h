#pragma once

// The layout model of the national template: a document's text normalised and cut into
// cells, with the header's two columns put one after the other.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavelo::parse {

// One line of the text with what copies break repaired: the Latin "Ð" (U+00D0) and the
// doubled "ĐÐ" read as "Đ", letters that blanks split inside a known word of the template
// rejoined ("U B ND", "ỦY B AN", "CHỦ TỊ CH"), and glued words set apart ("VỀVIỆC",
// "PHÓ CHỦ NHIỆMTrần"). The line must be valid UTF-8.
std::string repair_line(std::string_view line);

// The cells of one raw line: pieces between "|", runs of three or more blanks or tabs and
// rules of dashes, stars or underscores (a rule is kept as the cell "---"). In a header
// line (`header`), also the motto, the party's name, a "Số" label, a "V/v" subject, a
// signing mark and a place-and-date phrase begin cells of their own. Cells are trimmed,
// their whitespace collapsed; empty cells are dropped.
std::vector<std::string> split_cells(std::string_view line, bool header);

// Whether a line is a running head of the official gazette ("CÔNG BÁO/Số 377 + 378/Ngày
// 04-3-2024"), whose number and date are the gazette's, never the document's.
bool is_running_head(std::string_view line);

// How many lines from `i` on are a running head and its page number (0, 1 or 2).
template <typename Line>
std::size_t running_head_lines(const std::vector<Line>& lines, std::size_t i) {
    if (i >= lines.size() || !is_running_head(lines[i])) return 0;
    const bool page_number = i + 1 < lines.size() && !lines[i + 1].empty() &&
                             lines[i + 1].find_first_not_of("0123456789 ") == Line::npos;
    return page_number ? 2 : 1;
}

// The number and symbol with "Đ" restored in the known parts of symbols that OCR or a font
// wrote with "D" ("QD-UBND" to "QĐ-UBND", "HDND", "GDDT", "LDLD", …).
std::string repair_code_symbols(std::string_view code);

// The number written after the type's name on a type line among the first lines
// ("BẢN ÁN 60/2024/DS-PT NGÀY …", "NGHỊ QUYẾT SỐ 58 …"), with that line's index, or nothing.
struct TitledNumber {
    std::string code;
    std::size_t line = 0;
};
std::optional<TitledNumber> number_in_type_line(const std::vector<std::string>& lines);

// The number without a date word glued to its end ("39-SLNGÀY" gives "39-SL").
std::string strip_glued_date_word(std::string_view code);

// Whether an upper-case cell names the document's type on its own ("QUYẾT ĐỊNH") or before
// its number ("BẢN ÁN 60/2024/DS-PT …", "CHỈ THỊ SỐ 12").
bool is_type_line(std::string_view cell);

// Whether a cell belongs to the right column of the header: the motto (also a part of it
// cut onto a line of its own), the party's name or a place-and-date phrase.
bool is_right_header_cell(std::string_view cell);

// The cells of a normalised (valid UTF-8, NFC) text in reading order. Page furniture of
// copied web pages (a "Source:" line, a heading above the header) is dropped. In the header
// (the lines above the type line or the body, at most the first 25) the cells of the left
// column come first, in order, then those of the right column.
std::vector<std::string> layout_lines(std::string_view normalized);

}  // namespace kavelo::parse
