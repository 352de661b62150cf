#pragma once

#include <curl/curl.h>

#include "platform/result.h"

namespace kavelo::updater {

// The libcurl functions the updater calls. Where the build loads libcurl at run time (the
// Linux build: libcurl and the TLS libraries under it take megabytes of memory from the
// start, for a check that most runs never make), they are found in the system's libcurl on
// first use; elsewhere they are the linked ones.
struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    const char* (*easy_strerror)(CURLcode code);
    curl_version_info_data* (*version_info)(CURLversion age);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...);
    CURLcode (*easy_perform)(CURL* curl);
    CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...);
    void (*easy_cleanup)(CURL* curl);
};

// The functions, loaded once; the reason when they cannot be. Any thread.
Result<const CurlLibrary*> curl_library();

// True when libcurl is loaded only by curl_library().
bool curl_loaded_at_run_time();

}  // namespace kavelo::updater
