#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/result.h"
#include "updater/updater_config.h"

namespace kavelo::updater {

inline constexpr const char* TEXT_INSTALLER_UNREADABLE = "Không đọc được installer đã tải: ";
inline constexpr const char* TEXT_NO_PUBLIC_KEY =
    "Ứng dụng chưa cấu hình khóa công khai (KVL). Hãy liên hệ tác giả để lấy bản cập nhật.";
inline constexpr const char* TEXT_SIGNATURE_FORMAT = "File chữ ký (.sig) không đúng định dạng minisign.";
inline constexpr const char* TEXT_SIGNATURE_BASE64 = "Chữ ký minisign không phải base64 hợp lệ.";
inline constexpr const char* TEXT_GLOBAL_SIGNATURE_BASE64 =
    "Chữ ký toàn cục minisign không phải base64 hợp lệ.";
inline constexpr const char* TEXT_SIGNATURE_LENGTH = "Chữ ký minisign phải dài 64 byte.";
inline constexpr const char* TEXT_GLOBAL_SIGNATURE_MISMATCH =
    "Chữ ký toàn cục không khớp public key \u2014 file có thể bị sửa.";
inline constexpr const char* TEXT_FILE_SIGNATURE_MISMATCH =
    "Chữ ký file không khớp \u2014 file installer có thể bị sửa.";
inline constexpr const char* TEXT_PUBLIC_KEY_EMPTY = "Public key trống hoặc sai định dạng.";
inline constexpr const char* TEXT_PUBLIC_KEY_BASE64 = "Public key không phải base64 hợp lệ.";
inline constexpr const char* TEXT_PUBLIC_KEY_LENGTH =
    "Public key minisign không đúng 42 byte (Ed + key id + khóa).";
inline constexpr const char* TEXT_PUBLIC_KEY_POINT = "Public key Ed25519 không hợp lệ.";

struct UpdatePublicKey {
    std::array<std::uint8_t, 8> key_id{};  // kept for display; never matched
    std::array<std::uint8_t, 32> key{};    // Ed25519 public key
};

// Reads a public-key text: the base64 line of "Ed" + 8-byte key id + 32-byte key,
// optionally after "untrusted comment:" lines, or such a text wrapped once in base64.
// The key must be a valid curve point. Error: a text ready to show.
Result<UpdatePublicKey> parse_public_key(std::string_view text);

// Checks the installer at `path` against both Ed25519 signatures of `signature` (the
// manifest's signature text: four lines, plain or wrapped once in base64) with
// `public_key_text` (see parse_public_key; empty: refused with TEXT_NO_PUBLIC_KEY).
// Pure check: reads the whole file, changes nothing. Any thread after global_init().
Status verify_installer_signature(const std::filesystem::path& path, std::string_view signature,
                                  std::string_view public_key_text);

// The same with the key of `config` (the built-in key by default).
Status verify_installer_signature(const std::filesystem::path& path, std::string_view signature,
                                  const UpdaterConfig& config);

}  // namespace kavelo::updater
