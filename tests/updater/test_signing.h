#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Test-side signing in the layout the updater reads: a key pair whose public half is
// written "Ed" + key id + key in base64, and four-line signature texts.
namespace kavelo::testing {

struct TestKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> public_key{};
    std::array<std::uint8_t, 64> secret_key{};

    // The base64 key line alone, and the two-line public-key file.
    std::string key_line() const;
    std::string key_file() const;
};

TestKey make_test_key();

std::string base64(std::string_view bytes);
// The raw 64-byte Ed25519 signature of `message`.
std::string sign_raw(const TestKey& key, std::string_view message);

// The four lines of a signature text, each without its line end.
struct SignatureLines {
    std::string untrusted;
    std::string file_signature;  // base64
    std::string trusted;
    std::string global_signature;  // base64
    std::string join(std::string_view eol = "\n") const;
};

constexpr std::string_view TRUSTED_COMMENT = "trusted comment: timestamp:1735689600\tfile:Setup_2.0.4.exe";

// Signs `file` with `key`: the file signature, and the global signature over it and the
// trusted comment line.
SignatureLines sign_file(const TestKey& key, std::string_view file,
                         std::string_view trusted = TRUSTED_COMMENT);
// Re-signs the global line after the other lines were changed.
void resign_global(const TestKey& key, SignatureLines& lines);

}  // namespace kavelo::testing
