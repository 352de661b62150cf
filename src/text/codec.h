#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kavelo::text {

// Standard base64 (RFC 4648, "+" and "/", with "=" padding), through libsodium.
std::string base64_encode(std::string_view bytes);

enum class Base64Padding { required, optional };

// Strict standard base64: no blanks, nothing after the last quantum, the "=" padding as
// `padding` says. Nothing for any other text.
std::optional<std::string> base64_decode(std::string_view text,
                                         Base64Padding padding = Base64Padding::required);

// SHA-256 fed piece by piece, through libsodium.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);
    // The digest as 64 lower-case hex digits; the object is spent afterwards.
    std::string hex_final();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The SHA-256 digest of `bytes` as 64 lower-case hex digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace kavelo::text
