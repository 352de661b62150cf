#include "updater/curl_library.h"

#include <optional>
#include <string>

#ifdef KAVELO_CURL_AT_RUN_TIME
#include "platform/shared_library.h"
#endif

namespace kavelo::updater {

#ifdef KAVELO_CURL_AT_RUN_TIME

namespace {

// libcurl's ABI name since version 7.16.
constexpr const char* CURL_SONAME = "libcurl.so.4";

struct Loaded {
    std::optional<platform::SharedLibrary> library;  // kept loaded for the rest of the run
    CurlLibrary functions{};
    std::string error;
};

// Sets `out` to the function `name`; a missing one is the first error kept.
template <class F>
void find(const platform::SharedLibrary& library, const char* name, F& out, std::string& error) {
    out = library.function<F>(name);
    if (out == nullptr && error.empty()) error = std::string("libcurl has no ") + name;
}

Loaded load() {
    Loaded out;
    auto library = platform::SharedLibrary::open(CURL_SONAME);
    if (!library) {
        out.error = library.error();
        return out;
    }
    CurlLibrary& f = out.functions;
    std::string& e = out.error;
    find(*library, "curl_global_init", f.global_init, e);
    find(*library, "curl_easy_strerror", f.easy_strerror, e);
    find(*library, "curl_version_info", f.version_info, e);
    find(*library, "curl_easy_init", f.easy_init, e);
    find(*library, "curl_easy_setopt", f.easy_setopt, e);
    find(*library, "curl_easy_perform", f.easy_perform, e);
    find(*library, "curl_easy_getinfo", f.easy_getinfo, e);
    find(*library, "curl_easy_cleanup", f.easy_cleanup, e);
    if (e.empty()) out.library.emplace(std::move(*library));
    return out;
}

}  // namespace

Result<const CurlLibrary*> curl_library() {
    // Made once and never destroyed: requests may still run while the program exits.
    static const Loaded* const loaded = new Loaded(load());
    if (!loaded->library) return Result<const CurlLibrary*>::failure(loaded->error);
    return &loaded->functions;
}

bool curl_loaded_at_run_time() { return true; }

#else

Result<const CurlLibrary*> curl_library() {
    static const CurlLibrary linked{&curl_global_init,  &curl_easy_strerror, &curl_version_info,
                                    &curl_easy_init,    &curl_easy_setopt,   &curl_easy_perform,
                                    &curl_easy_getinfo, &curl_easy_cleanup};
    return &linked;
}

bool curl_loaded_at_run_time() { return false; }

#endif

}  // namespace kavelo::updater
