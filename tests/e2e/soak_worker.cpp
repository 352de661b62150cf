// The store's side of scripts/soak.sh: makes stores and backups, runs a ZIP restore or an
// export of a data folder so that the script can kill it at a random moment, and checks a data
// folder afterwards. Core libraries only.
//
//   soak_worker prepare <data folder> <documents> <tag> <backup.zip>
//       a store of that many documents, each with an attachment, then its ZIP backup
//   soak_worker restore <data folder> <backup.zip> replace|merge
//   soak_worker export <data folder> <target.zip>
//   soak_worker check <data folder>
//       prints one line; exit 0 when data.json reads and every document marked with a file
//       has it, 1 when data.json does not read, 2 when attachments are missing. Staging and
//       swap folders left in the data folder are counted on the line (not a failure here).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "model/attachments.h"
#include "platform/files.h"
#include "platform/new_file.h"
#include "store/attachment_files.h"
#include "store/backup_export.h"
#include "store/backup_import.h"
#include "store/backup_job.h"
#include "store/data_file.h"

namespace {

using namespace kavelo;
namespace fs = std::filesystem;

Result<model::Data> load(const fs::path& dir) {
    auto bytes = platform::read_file(dir / std::string(store::DATA_FILE));
    if (!bytes) return Result<model::Data>::failure("data.json: " + bytes.error());
    return store::parse_data(*bytes);
}

int prepare(const fs::path& dir, std::size_t count, const std::string& tag, const fs::path& zip) {
    fs::create_directories(dir / "files");
    std::mt19937 random(static_cast<unsigned>(count) * 7919u + static_cast<unsigned>(tag.size()));
    model::Data data;
    data.types = {"Quyết định", "Công văn"};
    for (std::size_t i = 0; i < count; ++i) {
        model::Doc doc;
        doc.id = "doc_" + tag + "_" + std::to_string(i);
        doc.code = std::to_string(i) + "/QĐ-" + tag;
        doc.title = "Văn bản " + tag + " số " + std::to_string(i);
        doc.type = "Quyết định";
        doc.updatedAt = "2024-06-10T07:05:09.042Z";
        doc.hasFile = true;
        doc.fileName = "van_ban_" + std::to_string(i) + ".pdf";
        doc.fileType = "application/pdf";
        std::string bytes(1024 + random() % 8192, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        if (auto st =
                platform::write_new_file_synced(model::attachment_path(dir, doc.id, *doc.fileName), bytes);
            !st) {
            std::fprintf(stderr, "attachment: %s\n", st.error().c_str());
            return 1;
        }
        (i % 10 == 9 ? data.trash : data.docs).push_back(std::move(doc));
        if (i % 10 == 9) data.trash.back().deletedAt = "2024-07-01T00:00:00.000Z";
    }
    store::StoreLocation location{dir, true};
    if (auto st = store::save_data(location, data); !st) {
        std::fprintf(stderr, "save: %s\n", st.error().c_str());
        return 1;
    }
    store::BackupJob job{dir, true, data, zip, true};
    if (auto st = store::write_backup(job, {}); !st) {
        std::fprintf(stderr, "export: %s\n", st.error().c_str());
        return 1;
    }
    return 0;
}

int restore(const fs::path& dir, const fs::path& zip, bool merge) {
    // As the program does: a restore never starts before a cut-short one is recovered.
    store::recover_interrupted_restore(dir);
    auto data = load(dir);
    if (!data) {
        std::fprintf(stderr, "%s\n", data.error().c_str());
        return 1;
    }
    store::BackupJob job{dir, true, std::move(*data), zip, merge};
    const auto start = std::chrono::steady_clock::now();
    auto summary = store::run_backup_import(job, {});
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!summary) {
        std::fprintf(stderr, "restore: %s\n", summary.error().c_str());
        return 1;
    }
    std::printf("restored %zu documents in %.3f s\n", summary->imported + summary->trash_imported, secs);
    return 0;
}

int export_to(const fs::path& dir, const fs::path& zip) {
    auto data = load(dir);
    if (!data) {
        std::fprintf(stderr, "%s\n", data.error().c_str());
        return 1;
    }
    store::BackupJob job{dir, true, std::move(*data), zip, true};
    const auto start = std::chrono::steady_clock::now();
    if (auto st = store::write_backup(job, {}); !st) {
        std::fprintf(stderr, "export: %s\n", st.error().c_str());
        return 1;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("exported in %.3f s\n", secs);
    return 0;
}

int check(const fs::path& dir) {
    std::size_t staging = 0, old = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(store::STAGING_PREFIX, 0) == 0) ++staging;
        if (name.rfind(store::OLD_FILES_PREFIX, 0) == 0) ++old;
    }
    auto data = load(dir);
    if (!data) {
        std::printf("check: data.json does not read (%s) staging=%zu old=%zu\n", data.error().c_str(),
                    staging, old);
        return 1;
    }
    std::size_t with_file = 0, missing = 0;
    std::string first_missing;
    for (const auto* list : {&data->docs, &data->trash})
        for (const model::Doc& doc : *list) {
            if (!doc.hasFile) continue;
            ++with_file;
            if (!store::existing_attachment_path(dir, doc)) {
                if (!missing) first_missing = doc.id;
                ++missing;
            }
        }
    std::printf("check: docs=%zu trash=%zu with_file=%zu missing=%zu staging=%zu old=%zu%s%s\n",
                data->docs.size(), data->trash.size(), with_file, missing, staging, old,
                missing ? " first_missing=" : "", first_missing.c_str());
    return missing ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "prepare" && argc == 6) return prepare(argv[2], std::stoul(argv[3]), argv[4], argv[5]);
    if (mode == "restore" && argc == 5) return restore(argv[2], argv[3], std::string(argv[4]) == "merge");
    if (mode == "export" && argc == 4) return export_to(argv[2], argv[3]);
    if (mode == "check" && argc == 3) return check(argv[2]);
    std::fprintf(stderr, "usage: soak_worker prepare|restore|export|check ...\n");
    return 64;
}
