#include "model/dates.h"

#include <cstdio>
#include <ctime>

#include "platform/local_time.h"
#include "text/unicode.h"

namespace kavelo::model {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Optional "+" then one or more ASCII digits, with a value below 2^32.
std::optional<std::uint64_t> parse_day_or_month(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (!is_digit(c)) return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
        if (v >= (std::uint64_t{1} << 32)) return std::nullopt;
    }
    return v;
}

// Exactly four characters: an optional sign and digits.
std::optional<std::int64_t> parse_year4(std::string_view s) {
    if (s.size() != 4) return std::nullopt;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (!is_digit(c)) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

}  // namespace

bool is_valid_calendar_date(std::int64_t year, std::int64_t month, std::int64_t day) {
    if (month < 1 || month > 12 || day < 1) return false;
    static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int length = DAYS[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= length;
}

std::string format_rfc3339(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    auto ms = floor<milliseconds>(t);
    auto days = floor<std::chrono::days>(ms);
    year_month_day ymd{days};
    hh_mm_ss hms{ms - days};
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
    return buf;
}

std::string now_rfc3339() { return format_rfc3339(std::chrono::system_clock::now()); }

std::string today_iso_date() {
    std::tm tm = platform::local_time(std::time(nullptr));
    return format_iso_date(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                           static_cast<unsigned>(tm.tm_mday));
}

std::string local_file_stamp() {
    std::tm tm = platform::local_time(std::time(nullptr));
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

std::string format_iso_date(std::int64_t year, unsigned month, unsigned day) {
    char buf[48];
    if (year < 0)
        std::snprintf(buf, sizeof buf, "-%04lld-%02u-%02u", static_cast<long long>(-year), month, day);
    else
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(year), month, day);
    return buf;
}

namespace {

struct TypedDate {
    std::int64_t year;
    std::uint64_t month;
    std::uint64_t day;
    std::string_view year_text;  // the four characters typed
};

// The three numbers of a trimmed, non-empty "d/m/yyyy" text, whether or not they make a date.
std::optional<TypedDate> split_user_date(std::string_view s) {
    std::string_view parts[3];
    std::size_t count = 0, start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '/') {
            if (count == 3) return std::nullopt;
            parts[count++] = s.substr(start, i - start);
            start = i + 1;
        }
    }
    if (count != 3) return std::nullopt;
    auto day = parse_day_or_month(parts[0]);
    auto month = parse_day_or_month(parts[1]);
    auto year = parse_year4(parts[2]);
    if (!day || !month || !year) return std::nullopt;
    return TypedDate{*year, *month, *day, parts[2]};
}

bool on_calendar(const TypedDate& d) {
    return is_valid_calendar_date(d.year, static_cast<std::int64_t>(d.month),
                                  static_cast<std::int64_t>(d.day));
}

}  // namespace

std::optional<std::string> parse_user_date(std::string_view typed) {
    std::string s = text::trim(typed);
    if (s.empty()) return std::string();
    const std::optional<TypedDate> d = split_user_date(s);
    if (!d || !on_calendar(*d)) return std::nullopt;
    return format_iso_date(d->year, static_cast<unsigned>(d->month), static_cast<unsigned>(d->day));
}

std::optional<std::string> impossible_user_date(std::string_view typed) {
    const std::string s = text::trim(typed);
    const std::optional<TypedDate> d = split_user_date(s);
    if (!d || d->day < 1 || d->day > 31 || d->month < 1 || d->month > 12 || on_calendar(*d))
        return std::nullopt;
    char day_month[8];
    std::snprintf(day_month, sizeof day_month, "%02u/%02u/", static_cast<unsigned>(d->day),
                  static_cast<unsigned>(d->month));
    return day_month + std::string(d->year_text);
}

std::string format_display_date(std::string_view s) {
    std::size_t i = 0;
    auto skip_space = [&] {
        while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    };
    auto digits = [&](std::size_t min, std::size_t max, std::int64_t& out) {
        std::size_t b = i;
        out = 0;
        while (i < s.size() && i - b < max && is_digit(s[i])) {
            out = out * 10 + (s[i] - '0');
            ++i;
        }
        return i - b >= min;
    };
    skip_space();
    std::int64_t year = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        bool negative = s[i] == '-';
        ++i;
        // A signed year may have any number of digits; keep it within a sane range.
        if (!digits(1, 18, year)) return {};
        if (negative) year = -year;
    } else if (!digits(1, 4, year)) {
        return {};
    }
    std::int64_t month = 0, day = 0;
    if (i >= s.size() || s[i] != '-') return {};
    ++i;
    skip_space();
    if (!digits(1, 2, month)) return {};
    if (i >= s.size() || s[i] != '-') return {};
    ++i;
    skip_space();
    if (!digits(1, 2, day)) return {};
    if (i != s.size()) return {};
    if (!is_valid_calendar_date(year, month, day)) return {};
    char buf[48];
    if (year < 0)
        std::snprintf(buf, sizeof buf, "%02lld/%02lld/-%04lld", static_cast<long long>(day),
                      static_cast<long long>(month), static_cast<long long>(-year));
    else
        std::snprintf(buf, sizeof buf, "%02lld/%02lld/%04lld", static_cast<long long>(day),
                      static_cast<long long>(month), static_cast<long long>(year));
    return buf;
}

std::string display_date_or_dash(std::string_view stored) {
    if (stored.empty()) return std::string(DATE_PLACEHOLDER);
    std::string shown = format_display_date(stored);
    return shown.empty() ? std::string(DATE_PLACEHOLDER) : shown;
}

}  // namespace kavelo::model
