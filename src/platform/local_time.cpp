#include "platform/local_time.h"

namespace kavelo::platform {

std::tm local_time(std::time_t t) {
    std::tm tm{};
#ifdef _WIN32
    if (localtime_s(&tm, &t) != 0) tm = std::tm{};
#else
    if (!localtime_r(&t, &tm)) tm = std::tm{};
#endif
    return tm;
}

}  // namespace kavelo::platform
