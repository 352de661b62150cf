#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/result.h"

namespace kavelo::updater {

// The program's own version, compared with the manifest's.
inline constexpr const char* CURRENT_VERSION = "2.0.3";

inline constexpr std::chrono::seconds MANIFEST_TIMEOUT_SECS{15};
inline constexpr std::uint64_t MANIFEST_MAX_BYTES = 10'485'760;
inline constexpr std::chrono::seconds INSTALLER_TIMEOUT_SECS{300};
inline constexpr std::uint64_t INSTALLER_MAX_MB = 200;
inline constexpr std::size_t DOWNLOAD_CHUNK_BYTES = 65'536;
inline constexpr int TEMP_DIR_ATTEMPTS = 16;
inline constexpr const char* UPDATE_TEMP_PREFIX = "Kavelo-update-";
// Redirects followed for one request; every hop must stay on https.
inline constexpr long MAX_REDIRECTS = 10;

// The manifest address and the update-signing public key fixed at build time
// (CMake cache variables KAVELO_UPDATE_MANIFEST_URL and KAVELO_UPDATE_PUBLIC_KEY).
std::string built_in_manifest_url();
std::string built_in_public_key();

// Everything the updater needs from outside. The program uses the defaults, which are
// the built-in values; tests point the updater at a loopback server and a test key.
struct UpdaterConfig {
    std::string manifest_url = built_in_manifest_url();
    // Public-key text: the base64 key line, optionally after an "untrusted comment:"
    // line, or that whole text wrapped once in base64. Empty: installing is refused.
    std::string public_key = built_in_public_key();
    // PEM file of trusted certificate authorities; empty: the system's store. Peer and
    // host checks are always on, whatever this holds.
    std::filesystem::path ca_file;
    std::string current_version = CURRENT_VERSION;
    std::chrono::milliseconds manifest_timeout = MANIFEST_TIMEOUT_SECS;
    std::uint64_t manifest_max_bytes = MANIFEST_MAX_BYTES;
    std::chrono::milliseconds installer_timeout = INSTALLER_TIMEOUT_SECS;
    // Installer size limit in MiB (1,048,576 bytes); exactly the limit is allowed.
    std::uint64_t installer_max_mb = INSTALLER_MAX_MB;
    // Folder in which the private download folder is made; empty: the system's
    // temporary folder.
    std::filesystem::path temp_parent;
};

// Initialises the HTTPS client and the crypto library once for the whole process.
// Once done it does nothing more. Where libcurl's global set-up is not thread-safe
// (init_from_any_thread() false), call it from main before any thread starts: the updater
// functions then fail with an error text when it was not called or failed. Otherwise they
// run it themselves on first use, so that a start that checks for no update never loads
// the TLS library.
Status global_init();
bool init_from_any_thread();

}  // namespace kavelo::updater
