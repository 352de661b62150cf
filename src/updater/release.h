#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/result.h"

namespace kavelo::updater {

// One platform's entry of the release manifest.
struct PlatformEntry {
    std::string url;        // https address of the installer; its last segment names the file
    std::string signature;  // the installer's signature text, plain or wrapped once in base64
};

// The manifest's "platforms" object; only the Windows entry is read.
struct Platforms {
    PlatformEntry windows_x86_64;  // JSON member "windows-x86_64"
};

// The release manifest (latest.json).
struct LatestRelease {
    std::string version;
    std::string notes;     // empty when absent
    std::string pub_date;  // empty when absent
    Platforms platforms;
};

// Reads a manifest strictly: one JSON object and nothing but blanks after it, nesting
// below 128 levels, no byte-order mark; in the three records unknown members are
// ignored, while a repeated member, a missing required member or a value of the wrong
// type is an error. The error is the reader's own text with its line and column.
Result<LatestRelease> parse_latest_release(std::string_view json);

// The newer release found by the last successful check, shared between the UI thread
// and the workers. Starts empty; is only ever filled or overwritten. Any thread.
class PendingUpdate {
public:
    void store(LatestRelease release) {
        std::lock_guard lock(mutex_);
        release_ = std::move(release);
    }
    std::optional<LatestRelease> get() const {
        std::lock_guard lock(mutex_);
        return release_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<LatestRelease> release_;
};

}  // namespace kavelo::updater
