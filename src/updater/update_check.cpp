#include "updater/update_check.h"

#include "updater/https_get.h"
#include "updater/text_checks.h"
#include "updater/version.h"

namespace kavelo::updater {

Result<std::optional<LatestRelease>> check_for_update(const UpdaterConfig& config) {
    using Out = Result<std::optional<LatestRelease>>;
    try {
        std::string body;
        HttpsRequest request{config.manifest_url, config.ca_file, config.manifest_timeout};
        FetchOutcome fetched = https_get(request, [&](std::string_view chunk) {
            if (chunk.size() > config.manifest_max_bytes - body.size()) {
                return false;
            }
            body.append(chunk);
            return true;
        });
        switch (fetched.stage) {
            case FetchStage::done:
                break;
            case FetchStage::request:
                if (fetched.status == 404) return Out::failure(TEXT_NO_RELEASE_PUBLISHED);
                return Out::failure(TEXT_MANIFEST_FETCH_FAILED + fetched.error);
            case FetchStage::body:
                return Out::failure(TEXT_MANIFEST_READ_FAILED + fetched.error);
            case FetchStage::sink:
                return Out::failure(std::string(TEXT_MANIFEST_READ_FAILED) + "response body is larger than " +
                                    std::to_string(config.manifest_max_bytes) + " bytes");
        }
        if (!is_valid_utf8(body)) {
            return Out::failure(std::string(TEXT_MANIFEST_READ_FAILED) +
                                "stream did not contain valid UTF-8");
        }
        auto release = parse_latest_release(body);
        if (!release) return Out::failure(TEXT_MANIFEST_INVALID + release.error());
        if (!is_newer_version(release->version, config.current_version))
            return std::optional<LatestRelease>{};
        return std::optional<LatestRelease>{std::move(*release)};
    } catch (const std::exception& ex) {
        return Out::failure(TEXT_MANIFEST_READ_FAILED + std::string(ex.what()));
    }
}

}  // namespace kavelo::updater
