#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace kavelo::signing {

// An Ed25519 key pair with the 8-byte key id that the public-key text carries.
struct SigningKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> public_key{};
    std::array<std::uint8_t, 64> secret_key{};
};

// A new key pair from the system's random source.
Result<SigningKey> generate_key();

// The base64 line of "Ed" + key id + public key (the value of the program's update key).
std::string public_key_line(const SigningKey& key);
// The public-key file: an "untrusted comment:" line, then the key line.
std::string public_key_file(const SigningKey& key);

// The secret-key file (keep it private): a comment line, then base64 of
// "Ed" + key id + the 64-byte secret key. read_secret_key_file reads it back.
std::string secret_key_file(const SigningKey& key);
Result<SigningKey> read_secret_key_file(std::string_view text);

// The four-line signature text of `file`: "untrusted comment: signature ...", the base64
// Ed25519 signature of the file, the trusted comment line, and the base64 signature of
// (file signature bytes + trusted comment line). `trusted_comment` is written after
// "trusted comment: " and must not hold a line break.
Result<std::string> sign(const SigningKey& key, std::string_view file, std::string_view trusted_comment);

}  // namespace kavelo::signing
