/*
 * Makes textual identifiers from the clock and the system's random bytes, written out by
 * hex_digest.
 */
#include "model/ids.h"

#include <chrono>
#include <cstdint>

#include "platform/random.h"

namespace kavelo::model {

std::string hex_digest(std::string_view digest) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    // Unsigned bytes keep both table indexes within 0 to 15; 0x3F gives "3f".
    for (unsigned char b : digest) {
        out.push_back(HEX[b >> 4]);
        out.push_back(HEX[b & 15]);
    }
    return out;
}

std::string new_record_id(std::string_view prefix) {
    // Zeroed beforehand because the call's result is ignored. The random part tells apart ids with
    // the same prefix made within one millisecond.
    unsigned char bytes[4] = {0, 0, 0, 0};
    (void)platform::os_random_bytes(bytes, sizeof bytes);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    std::string id(prefix);
    id += '_';
    id += std::to_string(ms);
    id += '_';
    id += hex_digest(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
    return id;
}

std::string random_hex_token() {
    unsigned char bytes[8] = {};
    (void)platform::os_random_bytes(bytes, sizeof bytes);
    return hex_digest(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace kavelo::model
