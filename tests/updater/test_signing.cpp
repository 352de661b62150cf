#include "updater/test_signing.h"

#include <sodium.h>

#include "tools/sign/release_signing.h"

#include <stdexcept>

namespace kavelo::testing {
namespace {

const unsigned char* bytes_of(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string decode(std::string_view b64) {
    std::string out(b64.size(), '\0');
    size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), b64.data(), b64.size(),
                          nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        throw std::runtime_error("bad base64 in a test");
    }
    out.resize(len);
    return out;
}

}  // namespace

std::string TestKey::key_line() const {
    std::string raw = "Ed";
    raw.append(reinterpret_cast<const char*>(key_id.data()), key_id.size());
    raw.append(reinterpret_cast<const char*>(public_key.data()), public_key.size());
    return base64(raw);
}

std::string TestKey::key_file() const {
    return "untrusted comment: minisign public key: 0102030405060708\n" + key_line() + "\n";
}

TestKey make_test_key() {
    // Keys come from the project's signing tool, so the tests check the layout it writes.
    auto made = signing::generate_key();
    if (!made) throw std::runtime_error(made.error());
    TestKey key;
    key.key_id = made->key_id;
    key.public_key = made->public_key;
    key.secret_key = made->secret_key;
    return key;
}

std::string base64(std::string_view bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes_of(bytes), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

std::string sign_raw(const TestKey& key, std::string_view message) {
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr, bytes_of(message),
                         message.size(), key.secret_key.data());
    return sig;
}

std::string SignatureLines::join(std::string_view eol) const {
    std::string out;
    for (const std::string* line : {&untrusted, &file_signature, &trusted, &global_signature}) {
        out += *line;
        out += eol;
    }
    return out;
}

SignatureLines sign_file(const TestKey& key, std::string_view file, std::string_view trusted) {
    SignatureLines lines;
    lines.untrusted = "untrusted comment: signature from kavelo test key";
    lines.file_signature = base64(sign_raw(key, file));
    lines.trusted = std::string(trusted);
    resign_global(key, lines);
    return lines;
}

void resign_global(const TestKey& key, SignatureLines& lines) {
    lines.global_signature = base64(sign_raw(key, decode(lines.file_signature) + lines.trusted));
}

}  // namespace kavelo::testing
