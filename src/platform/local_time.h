#pragma once

#include <ctime>

namespace kavelo::platform {

// The calendar fields of `t` in the local time zone (thread-safe). All fields zero when
// the system cannot convert it.
std::tm local_time(std::time_t t);

}  // namespace kavelo::platform
