#include "updater/updater_config.h"

#include <curl/curl.h>
#include <sodium.h>

#include <atomic>
#include <mutex>

#include "updater/build_settings.h"
#include "updater/curl_library.h"
#include "updater/global_state.h"

namespace kavelo::updater {
namespace {

std::atomic<bool> g_initialised{false};

}  // namespace

std::string built_in_manifest_url() { return build::MANIFEST_URL; }
std::string built_in_public_key() { return build::PUBLIC_KEY; }

Status global_init() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (g_initialised.load()) return {};
    if (sodium_init() < 0) return Status::failure("Không khởi tạo được thư viện mã hóa (libsodium).");
    auto curl = curl_library();
    if (!curl) return Status::failure(std::string("Không khởi tạo được thư viện HTTPS: ") + curl.error());
    CURLcode rc = (*curl)->global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK) {
        return Status::failure(std::string("Không khởi tạo được thư viện HTTPS: ") +
                               (*curl)->easy_strerror(rc));
    }
    g_initialised.store(true);
    return {};
}

bool ensure_global_init() { return g_initialised.load() || (init_from_any_thread() && global_init().ok()); }

bool init_from_any_thread() {
    // A libcurl loaded at the first request cannot be asked at start-up without loading it
    // there. Its loading and global init then run together under the lock above, on the
    // thread of that request; every libcurl since 7.84 built with atomics, as the systems'
    // packages are, declares that safe.
    if (curl_loaded_at_run_time()) return true;
    auto curl = curl_library();
    const curl_version_info_data* info = curl ? (*curl)->version_info(CURLVERSION_NOW) : nullptr;
    return info != nullptr && (info->features & CURL_VERSION_THREADSAFE) != 0;
}

}  // namespace kavelo::updater
