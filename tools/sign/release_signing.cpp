#include "tools/sign/release_signing.h"

#include <sodium.h>

#include <algorithm>

#include "text/codec.h"

namespace kavelo::signing {
namespace {

constexpr std::string_view SECRET_COMMENT = "untrusted comment: kavelo release signing secret key";

const unsigned char* bytes_of(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string base64(std::string_view bytes) { return text::base64_encode(bytes); }

std::string raw_key(const SigningKey& key, const std::uint8_t* body, std::size_t body_size) {
    std::string raw = "Ed";
    raw.append(reinterpret_cast<const char*>(key.key_id.data()), key.key_id.size());
    raw.append(reinterpret_cast<const char*>(body), body_size);
    return raw;
}

std::string hex_id(const SigningKey& key) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (auto b : key.key_id) {
        out += HEX[b >> 4];
        out += HEX[b & 15];
    }
    return out;
}

std::string signature_of(const SigningKey& key, std::string_view message) {
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr, bytes_of(message),
                         message.size(), key.secret_key.data());
    return sig;
}

}  // namespace

Result<SigningKey> generate_key() {
    if (sodium_init() < 0) return Result<SigningKey>::failure("libsodium could not start");
    SigningKey key;
    crypto_sign_keypair(key.public_key.data(), key.secret_key.data());
    randombytes_buf(key.key_id.data(), key.key_id.size());
    return key;
}

std::string public_key_line(const SigningKey& key) {
    return base64(raw_key(key, key.public_key.data(), key.public_key.size()));
}

std::string public_key_file(const SigningKey& key) {
    return "untrusted comment: minisign public key: " + hex_id(key) + "\n" + public_key_line(key) + "\n";
}

std::string secret_key_file(const SigningKey& key) {
    return std::string(SECRET_COMMENT) + "\n" +
           base64(raw_key(key, key.secret_key.data(), key.secret_key.size())) + "\n";
}

Result<SigningKey> read_secret_key_file(std::string_view text) {
    if (sodium_init() < 0) return Result<SigningKey>::failure("libsodium could not start");
    auto nl = text.find('\n');
    if (nl == std::string_view::npos || text.substr(0, nl) != SECRET_COMMENT)
        return Result<SigningKey>::failure("not a kavelo secret key file");
    std::string_view line = text.substr(nl + 1);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    auto decoded = text::base64_decode(line);
    if (!decoded || decoded->size() != 2 + 8 + 64 || decoded->compare(0, 2, "Ed") != 0)
        return Result<SigningKey>::failure("the secret key is damaged");
    const std::string& raw = *decoded;
    SigningKey key;
    std::copy_n(raw.begin() + 2, 8, key.key_id.begin());
    std::copy_n(raw.begin() + 10, 64, key.secret_key.begin());
    // An Ed25519 secret key carries its public half in its last 32 bytes.
    crypto_sign_ed25519_sk_to_pk(key.public_key.data(), key.secret_key.data());
    return key;
}

Result<std::string> sign(const SigningKey& key, std::string_view file, std::string_view trusted_comment) {
    if (trusted_comment.find_first_of("\r\n") != std::string_view::npos)
        return Result<std::string>::failure("the trusted comment must be one line");
    std::string file_signature = signature_of(key, file);
    std::string trusted = "trusted comment: " + std::string(trusted_comment);
    std::string global = signature_of(key, file_signature + trusted);
    return "untrusted comment: signature from kavelo secret key " + hex_id(key) + "\n" +
           base64(file_signature) + "\n" + trusted + "\n" + base64(global) + "\n";
}

}  // namespace kavelo::signing
