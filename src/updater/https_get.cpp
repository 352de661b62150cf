/*
 * Runs one HTTPS GET through libcurl and hands the body to the caller's sink piece by piece. The
 * set-up goes in a fixed order: global initialisation, the function table, a handle, its options,
 * then the blocking transfer. While that runs, libcurl calls the two callbacks, which record what
 * happened in a Transfer on the stack. Afterwards those records, together with libcurl's result
 * code, decide which stage is reported as failed.
 */
#include "updater/https_get.h"

#include <curl/curl.h>

#include <memory>

#include "platform/known_folders.h"
#include "updater/curl_library.h"
#include "updater/global_state.h"
#include "updater/updater_config.h"

namespace kavelo::updater {
namespace {

// Passed to both callbacks as their user pointer. It owns nothing: the table, the handle and the
// sink belong to perform or its caller and must last through the transfer.
struct Transfer {
    const CurlLibrary* lib = nullptr;
    CURL* curl = nullptr;
    const BodySink* sink = nullptr;
    bool headers_done = false;  // the final (non-redirect) response's headers are in
    // A refusal and an exception both look like a plain write error to libcurl, so these two flags
    // tell them apart afterwards.
    bool sink_refused = false;
    bool sink_threw = false;
};

// Called for each header line of each response, redirects included. The data has no terminating
// zero, and returning anything but n would abort the transfer.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // The blank line ends one response's headers; only a 2xx answer carries the body.
    if ((n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n')) {
        long code = 0;
        t->lib->easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &code);
        // With a 302 followed by a 200, the first blank line leaves the flag false and the second
        // sets it.
        if (code >= 200 && code < 300) t->headers_done = true;
    }
    return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    t->headers_done = true;
    // An exception must not travel through libcurl's C frames, so it is caught here and becomes a
    // flag. Returning 0 instead of n makes libcurl stop the transfer.
    try {
        if (!(*t->sink)(std::string_view(data, n))) {
            t->sink_refused = true;
            return 0;
        }
    } catch (...) {
        t->sink_threw = true;
        return 0;
    }
    return n;
}

// Carries the table because the clean-up function may come from a library loaded at run time.
struct CurlDeleter {
    const CurlLibrary* lib;
    void operator()(CURL* c) const { lib->easy_cleanup(c); }
};

}  // namespace

namespace {

FetchOutcome perform(const HttpsRequest& request, const BodySink& sink) {
    FetchOutcome out;
    // Has to come before the first handle: curl_easy_init would otherwise do the global set-up
    // itself, which not every libcurl can do from several threads.
    if (!ensure_global_init()) {
        out.stage = FetchStage::request;
        out.error = "HTTPS client not initialised";
        return out;
    }
    auto loaded = curl_library();
    if (!loaded) {
        out.stage = FetchStage::request;
        out.error = loaded.error();
        return out;
    }
    const CurlLibrary* lib = *loaded;
    std::unique_ptr<CURL, CurlDeleter> handle(lib->easy_init(), CurlDeleter{lib});
    if (!handle) {
        out.stage = FetchStage::request;
        out.error = "cannot create an HTTPS request";
        return out;
    }
    CURL* c = handle.get();
    Transfer t;
    t.lib = lib;
    t.curl = c;
    t.sink = &sink;
    // Starts empty so that the test after the transfer can tell whether libcurl wrote a message.
    char error_buffer[CURL_ERROR_SIZE] = {0};
    std::string ca = request.ca_file.string();

    bool set_ok = true;
    // Remembers any failure while the remaining options are still set. One refused option stops
    // the request before it is sent, so it never runs without the https-only or certificate rules.
    auto set = [&](CURLcode rc) { set_ok = set_ok && rc == CURLE_OK; };
    set(lib->easy_setopt(c, CURLOPT_URL, request.url.c_str()));
    // Only https, for the first address and for every redirect.
    set(lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https"));
    set(lib->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
    set(lib->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L));
    set(lib->easy_setopt(c, CURLOPT_MAXREDIRS, MAX_REDIRECTS));
    set(lib->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
    set(lib->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
    // A given CA file replaces the default bundle, and clearing the CA folder keeps other roots
    // from being added. Without a file, the system's store is used where the platform calls for
    // it, and libcurl's own default elsewhere.
    if (!ca.empty()) {
        set(lib->easy_setopt(c, CURLOPT_CAINFO, ca.c_str()));
        // Schannel (Windows) has no CA folder to clear: "not built in" there is no fault.
        if (CURLcode rc = lib->easy_setopt(c, CURLOPT_CAPATH, nullptr); rc != CURLE_NOT_BUILT_IN) set(rc);
    } else if (platform::tls_trusts_system_store()) {
        set(lib->easy_setopt(c, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA)));
    }
    // Worker threads: no SIGALRM-based DNS time-outs.
    set(lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
    set(lib->easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count())));
    set(lib->easy_setopt(c, CURLOPT_FAILONERROR, 1L));
    set(lib->easy_setopt(c, CURLOPT_BUFFERSIZE, static_cast<long>(DOWNLOAD_CHUNK_BYTES)));
    set(lib->easy_setopt(c, CURLOPT_ERRORBUFFER, error_buffer));
    set(lib->easy_setopt(c, CURLOPT_HEADERFUNCTION, &on_header));
    set(lib->easy_setopt(c, CURLOPT_HEADERDATA, &t));
    set(lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_body));
    set(lib->easy_setopt(c, CURLOPT_WRITEDATA, &t));
    set(lib->easy_setopt(c, CURLOPT_USERAGENT, "Kavelo-updater"));
    if (!set_ok) {
        out.stage = FetchStage::request;
        out.error = "cannot configure the HTTPS request";
        return out;
    }

    CURLcode rc = lib->easy_perform(c);
    // Read before the result is judged, so that a failed request reports its status as well, such
    // as 404.
    lib->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &out.status);
    if (rc == CURLE_OK) return out;
    // The stage alone describes a refusal by the sink; no error text is set.
    if (t.sink_refused) {
        out.stage = FetchStage::sink;
        return out;
    }
    // The buffer's message is more specific than the general text for the code, so it comes first.
    out.error = error_buffer[0] ? std::string(error_buffer) : std::string(lib->easy_strerror(rc));
    if (t.sink_threw) out.error = "out of memory while receiving";
    // A 404 gives CURLE_HTTP_RETURNED_ERROR and counts as a request failure. A connection lost
    // after the headers of a 200 counts as a body failure, and a time-out before any headers as a
    // request failure.
    out.stage = (t.headers_done && rc != CURLE_HTTP_RETURNED_ERROR) ? FetchStage::body : FetchStage::request;
    return out;
}

}  // namespace

// Turns exceptions from perform itself, such as a failed allocation, into an ordinary outcome.
// Those thrown by the sink do not get this far, as on_body catches them.
FetchOutcome https_get(const HttpsRequest& request, const BodySink& sink) {
    try {
        return perform(request, sink);
    } catch (const std::exception& ex) {
        FetchOutcome out;
        out.stage = FetchStage::request;
        out.error = ex.what();
        return out;
    }
}

}  // namespace kavelo::updater
