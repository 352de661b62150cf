#pragma once

#include <string>
#include <string_view>

namespace kavelo::model {

// prefix + "_" + Unix milliseconds + "_" + 8 lower-case hex digits of a random value.
// A failing random source leaves the random part zero; an identifier is made all the same.
std::string new_record_id(std::string_view prefix);

// 16 lower-case hex digits from 8 random bytes (zeros where the source failed).
std::string random_hex_token();

// Lower-case hex of a byte string, two digits per byte (64 for a SHA-256 digest).
std::string hex_digest(std::string_view digest);

}  // namespace kavelo::model
