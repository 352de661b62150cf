// The release manifest's strict reader on any bytes: a release or the reader's message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "updater/release.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    const auto release = kavelo::updater::parse_latest_release(json);
    if (!release.ok() && release.error().empty()) std::abort();
    return 0;
}
