#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The updater's one HTTPS client, private to the library: a blocking GET over libcurl
// restricted to https (redirects included), with peer and host checks always on.
namespace kavelo::updater {

struct HttpsRequest {
    std::string url;
    std::filesystem::path ca_file;         // empty: the system's trusted authorities
    std::chrono::milliseconds timeout{0};  // whole request, connection to last byte
};

enum class FetchStage {
    done,     // the whole body reached the sink
    request,  // no usable answer: transport failure, time-out, status 400 or more
    body,     // the answer started but its body could not be read to the end
    sink,     // the sink refused a chunk; the caller knows why
};

struct FetchOutcome {
    FetchStage stage = FetchStage::done;
    long status = 0;    // last HTTP status seen, 0 when none
    std::string error;  // the client's text for request and body failures
};

// Receives the body in chunks of at most DOWNLOAD_CHUNK_BYTES; returns false to abort.
using BodySink = std::function<bool(std::string_view chunk)>;

// Blocking; safe on any thread once global_init() has run. Never throws.
FetchOutcome https_get(const HttpsRequest& request, const BodySink& sink);

}  // namespace kavelo::updater
