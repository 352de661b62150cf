#pragma once

#include <string>
#include <system_error>

#include "platform/files.h"

namespace kavelo::testing {

// The text the program shows for an OS error of this meaning, whatever words the system
// itself uses for it.
inline std::string os_error_text(std::errc meaning) {
    return platform::error_message(std::make_error_code(meaning));
}

}  // namespace kavelo::testing
