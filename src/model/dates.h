#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavelo::model {

// Placeholder for a missing or unreadable date in lists and the detail view.
inline constexpr std::string_view DATE_PLACEHOLDER = "---";

// The record time text of a moment: UTC, "YYYY-MM-DDTHH:MM:SS.mmmZ", milliseconds truncated.
std::string format_rfc3339(std::chrono::system_clock::time_point t);
std::string now_rfc3339();

// Today's local date as "%Y-%m-%d".
std::string today_iso_date();

// The local time stamp "%Y%m%d-%H%M%S" used for names of set-aside files.
std::string local_file_stamp();

// The date the user typed (dd/mm/yyyy, see the rules in the .cpp) as a stored date, the
// empty text for a blank entry, or nothing when it is not a valid date.
std::optional<std::string> parse_user_date(std::string_view typed);

// For a typed date in the right form whose day (1..31) and month (1..12) read but which no
// calendar has, such as "31/02/2026" or "29/2/2025": that date written dd/mm/yyyy. Nothing
// for any other text, valid dates included.
std::optional<std::string> impossible_user_date(std::string_view typed);

// A calendar date as "%Y-%m-%d"; a negative year keeps its sign and four digits.
std::string format_iso_date(std::int64_t year, unsigned month, unsigned day);

// A stored date as "%d/%m/%Y", or the empty text when it does not read as a date.
std::string format_display_date(std::string_view stored);

// "---" for an empty or unreadable stored date, otherwise format_display_date.
std::string display_date_or_dash(std::string_view stored);

bool is_valid_calendar_date(std::int64_t year, std::int64_t month, std::int64_t day);

}  // namespace kavelo::model
