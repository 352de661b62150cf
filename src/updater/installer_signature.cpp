#include "updater/installer_signature.h"

#include <sodium.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "text/codec.h"
#include "updater/text_checks.h"

namespace kavelo::updater {
namespace {

constexpr std::string_view SIGNATURE_PREFIX = "untrusted comment: signature";
constexpr std::string_view UNTRUSTED_PREFIX = "untrusted comment:";

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Lines at LF; a CR before the LF is dropped; a final LF starts no empty line.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

bool verify(std::string_view signature, std::string_view message, const std::array<std::uint8_t, 32>& key) {
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                       key.data()) == 0;
}

}  // namespace

Result<UpdatePublicKey> parse_public_key(std::string_view text) {
    using Out = Result<UpdatePublicKey>;
    text = trim_blanks(text);
    if (text.empty()) return Out::failure(TEXT_PUBLIC_KEY_EMPTY);
    if (text.find('\n') == std::string_view::npos) {
        if (auto decoded = text::base64_decode(text);
            decoded && is_valid_utf8(*decoded) &&
            decoded->find("minisign public key:") != std::string::npos) {
            return parse_public_key(*decoded);
        }
    }
    std::optional<std::string_view> key_line;
    for (std::string_view line : split_lines(text)) {
        line = trim_blanks(line);
        if (!line.empty() && !starts_with(line, UNTRUSTED_PREFIX)) {
            key_line = line;
            break;
        }
    }
    if (!key_line) return Out::failure(TEXT_PUBLIC_KEY_EMPTY);
    auto raw = text::base64_decode(*key_line);
    if (!raw) return Out::failure(TEXT_PUBLIC_KEY_BASE64);
    if (raw->size() != 42 || !starts_with(*raw, "Ed")) return Out::failure(TEXT_PUBLIC_KEY_LENGTH);
    UpdatePublicKey key;
    std::copy(raw->begin() + 2, raw->begin() + 10, key.key_id.begin());
    std::copy(raw->begin() + 10, raw->end(), key.key.begin());
    if (sodium_init() < 0) return Out::failure(TEXT_PUBLIC_KEY_POINT);
    if (crypto_core_ed25519_is_valid_point(key.key.data()) != 1) return Out::failure(TEXT_PUBLIC_KEY_POINT);
    return key;
}

Status verify_installer_signature(const std::filesystem::path& path, std::string_view signature,
                                  std::string_view public_key_text) {
    try {
        auto file = platform::read_file(path);
        if (!file) return Status::failure(TEXT_INSTALLER_UNREADABLE + file.error());

        if (trim_blanks(public_key_text).empty()) return Status::failure(TEXT_NO_PUBLIC_KEY);
        auto key = parse_public_key(public_key_text);
        if (!key) return Status::failure(key.error());

        std::string unwrapped;
        std::string_view text = signature;
        if (auto decoded = text::base64_decode(trim_blanks(signature));
            decoded && is_valid_utf8(*decoded) && starts_with(*decoded, UNTRUSTED_PREFIX)) {
            unwrapped = std::move(*decoded);
            text = unwrapped;
        }

        auto lines = split_lines(text);
        if (lines.size() < 4 || !starts_with(lines[0], SIGNATURE_PREFIX)) {
            return Status::failure(TEXT_SIGNATURE_FORMAT);
        }
        auto file_sig = text::base64_decode(trim_blanks(lines[1]));
        if (!file_sig) return Status::failure(TEXT_SIGNATURE_BASE64);
        auto global_sig = text::base64_decode(trim_blanks(lines[3]));
        if (!global_sig) return Status::failure(TEXT_GLOBAL_SIGNATURE_BASE64);
        if (file_sig->size() != crypto_sign_BYTES || global_sig->size() != crypto_sign_BYTES) {
            return Status::failure(TEXT_SIGNATURE_LENGTH);
        }

        std::string global_message = *file_sig;
        global_message.append(lines[2]);
        if (!verify(*global_sig, global_message, key->key))
            return Status::failure(TEXT_GLOBAL_SIGNATURE_MISMATCH);
        if (!verify(*file_sig, *file, key->key)) return Status::failure(TEXT_FILE_SIGNATURE_MISMATCH);
        return {};
    } catch (const std::exception& ex) {
        return Status::failure(TEXT_INSTALLER_UNREADABLE + std::string(ex.what()));
    }
}

Status verify_installer_signature(const std::filesystem::path& path, std::string_view signature,
                                  const UpdaterConfig& config) {
    return verify_installer_signature(path, signature, config.public_key);
}

}  // namespace kavelo::updater
