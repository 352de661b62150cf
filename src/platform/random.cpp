#include "platform/random.h"

#include <cerrno>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>  // first: the other Windows headers need its types

#include <bcrypt.h>
#else
#include <sys/random.h>
#endif

namespace kavelo::platform {

bool os_random_bytes(void* out, std::size_t size) {
#ifdef _WIN32
    return BCryptGenRandom(nullptr, static_cast<PUCHAR>(out), static_cast<ULONG>(size),
                           BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
#else
    auto* p = static_cast<std::uint8_t*>(out);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = getrandom(p + done, size - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
#endif
}

}  // namespace kavelo::platform
