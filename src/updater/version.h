#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

#include "updater/updater_config.h"

namespace kavelo::updater {

struct Version {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    friend auto operator<=>(const Version&, const Version&) = default;
};

// Reads "major.minor.patch" leniently: blanks trimmed, leading lowercase "v"s dropped,
// missing parts 0, parts beyond the third ignored, and any part that is not an
// unsigned decimal (optional "+") within 64 bits counts as 0. Never fails.
Version parse_version(std::string_view text);

// True when `candidate` parses to a greater triple than `current`.
bool is_newer_version(std::string_view candidate, std::string_view current = CURRENT_VERSION);

}  // namespace kavelo::updater
