#include "updater/version.h"

#include <limits>

#include "updater/text_checks.h"

namespace kavelo::updater {
namespace {

std::uint64_t parse_part(std::string_view part) {
    part = trim_blanks(part);
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    if (part.empty()) return 0;
    std::uint64_t value = 0;
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    for (char c : part) {
        if (c < '0' || c > '9') return 0;
        auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (max - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

Version parse_version(std::string_view text) {
    text = trim_blanks(text);
    while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
    std::uint64_t parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        auto dot = text.find('.');
        parts[i] = parse_part(text.substr(0, dot));
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return Version{parts[0], parts[1], parts[2]};
}

bool is_newer_version(std::string_view candidate, std::string_view current) {
    return parse_version(candidate) > parse_version(current);
}

}  // namespace kavelo::updater
