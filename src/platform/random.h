#pragma once

#include <cstddef>

namespace kavelo::platform {

// Fills `out` from the operating system's random source. Returns false when the source
// failed; the bytes not filled keep their previous value.
bool os_random_bytes(void* out, std::size_t size);

}  // namespace kavelo::platform
