#include "updater/installer_download.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/output_file.h"
#include "platform/paths.h"
#include "platform/private_files.h"
#include "updater/https_get.h"
#include "updater/installer_signature.h"

namespace kavelo::updater {
namespace {

// The installer file, created exclusively inside the private folder once the server
// answers, so that a refused request leaves none.
class InstallerFile {
public:
    Status create(const std::filesystem::path& path) {
        platform::OutputFile::Options options;
        options.buffer_size = 0;  // each chunk goes straight to the file
        options.access = platform::OutputFile::Access::program;
        auto made = platform::OutputFile::create_new(path, options);
        if (!made) return Status::failure(TEXT_TEMP_FILE_WRITE_FAILED + made.error());
        file_ = std::move(*made);
        return {};
    }

    Status write(std::string_view bytes) {
        if (auto st = file_->write(bytes); !st)
            return Status::failure(TEXT_TEMP_FILE_WRITE_FAILED + st.error());
        return {};
    }

    Status close() {
        if (!file_) return {};
        if (auto st = file_->close(); !st) return Status::failure(TEXT_TEMP_FILE_WRITE_FAILED + st.error());
        return {};
    }

private:
    std::unique_ptr<platform::OutputFile> file_;
};

bool name_char_ok(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

void remove_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

std::string too_large_text(std::uint64_t max_mb) {
    std::string text = TEXT_INSTALLER_TOO_LARGE;
    text.replace(text.find("{}"), 2, std::to_string(max_mb));
    return text;
}

Status fetch_into(const std::string& url, const std::filesystem::path& path, const UpdaterConfig& config) {
    const std::uint64_t limit = config.installer_max_mb * 1'048'576ULL;
    InstallerFile file;
    bool created = false;
    Status write_status;
    std::uint64_t total = 0;
    bool too_large = false;

    HttpsRequest request{url, config.ca_file, config.installer_timeout};
    FetchOutcome fetched = https_get(request, [&](std::string_view chunk) {
        // The file is made once the server answers, so a refused request leaves none.
        if (!created) {
            write_status = file.create(path);
            if (!write_status) return false;
            created = true;
        }
        total += chunk.size();
        if (total > limit) {
            too_large = true;
            return false;
        }
        write_status = file.write(chunk);
        return write_status.ok();
    });
    switch (fetched.stage) {
        case FetchStage::done:
            break;
        case FetchStage::request:
            return Status::failure(TEXT_INSTALLER_FETCH_FAILED + fetched.error);
        case FetchStage::body:
            return Status::failure(TEXT_INSTALLER_BODY_FAILED + fetched.error);
        case FetchStage::sink:
            if (too_large) return Status::failure(too_large_text(config.installer_max_mb));
            return write_status;
    }
    if (!created) {  // an empty body
        if (auto st = file.create(path); !st) return st;
    }
    return file.close();
}

}  // namespace

std::optional<std::string> installer_file_name(std::string_view url) {
    auto slash = url.rfind('/');
    std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
    name = name.substr(0, name.find_first_of("?#"));
    if (name.size() < 4 || name.substr(name.size() - 4) != ".exe") return std::nullopt;
    for (char c : name) {
        if (!name_char_ok(c)) return std::nullopt;
    }
    return std::string(name);
}

Result<std::filesystem::path> create_update_temp_dir(const std::filesystem::path& parent,
                                                     const RandomSource& random) {
    using Out = Result<std::filesystem::path>;
    const std::filesystem::path base = parent.empty() ? platform::temp_dir() : parent;
    static constexpr char HEX[] = "0123456789abcdef";
    for (int attempt = 0; attempt < TEMP_DIR_ATTEMPTS; ++attempt) {
        unsigned char bytes[8];
        if (!random(bytes, sizeof bytes)) return Out::failure(TEXT_RANDOM_FAILED);
        std::string name = UPDATE_TEMP_PREFIX;
        for (unsigned char b : bytes) {
            name += HEX[b >> 4];
            name += HEX[b & 0x0F];
        }
        std::filesystem::path folder = base / name;
        // Full access for the user (and on Windows the system) only, inherited by the
        // installer file.
        auto made = platform::create_private_folder(folder);
        if (!made) return Out::failure(TEXT_TEMP_DIR_FAILED + made.error());
        if (*made) return folder;
    }
    return Out::failure(TEXT_TEMP_DIR_EXHAUSTED);
}

Result<InstallerReady> download_installer(const LatestRelease& release, const UpdaterConfig& config) {
    using Out = Result<InstallerReady>;
    const PlatformEntry& entry = release.platforms.windows_x86_64;
    auto name = installer_file_name(entry.url);
    if (!name) return Out::failure(TEXT_BAD_INSTALLER_NAME + entry.url);

    auto folder = create_update_temp_dir(config.temp_parent);
    if (!folder) return Out::failure(folder.error());

    InstallerReady ready{*folder / *name, *folder, entry.signature};
    try {
        if (auto st = fetch_into(entry.url, ready.installer_path, config); !st) {
            remove_folder(ready.folder);
            return Out::failure(st.error());
        }
        if (auto st = verify_installer_signature(ready.installer_path, entry.signature, config); !st) {
            remove_folder(ready.folder);
            return Out::failure(st.error());
        }
    } catch (const std::exception& ex) {
        remove_folder(ready.folder);
        return Out::failure(TEXT_INSTALLER_BODY_FAILED + std::string(ex.what()));
    }
    return ready;
}

}  // namespace kavelo::updater
