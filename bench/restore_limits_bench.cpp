// Prints the peak memory and the time of a restore fed hostile backups, each restore in a
// process of its own: a ZIP whose manifest lists 3 million files, a ZIP whose categories.json
// holds 5 million types, a JSON backup with one 300 MiB attachment, a JSON backup of 2
// million documents, and a JSON backup of as many documents as a restore takes. Each is
// printed against the restore of a small ordinary backup in the same run (the reference),
// with the load average. The aim: at most 300 MB and 15 s each, or a fast refusal.
//
//   restore_limits_bench [work folder, default a new one under the temporary folder]
//   restore_limits_bench run <backup> <data folder>   (one restore; prints its figures)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zip.h>

#include "store/backup_import.h"
#include "store/backup_job.h"

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace {

using namespace kavelo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Writes `count` copies of `each` (its '#' replaced by the index) between `head` and `tail`.
void write_list(std::ofstream& out, const std::string& head, std::size_t count, const std::string& each,
                const std::string& tail) {
    out << head;
    const std::size_t at = each.find('#');
    std::string item;
    for (std::size_t i = 0; i < count; ++i) {
        item.assign(i ? "," : "");
        item.append(each, 0, at);
        item += std::to_string(i);
        item.append(each, at + 1);
        out << item;
    }
    out << tail;
}

bool make_zip(const fs::path& zip, const std::vector<std::pair<std::string, fs::path>>& entries) {
    int error = 0;
    zip_t* za = zip_open(zip.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) return false;
    for (const auto& [name, file] : entries) {
        zip_source_t* source = zip_source_file(za, file.string().c_str(), 0, -1);
        if (!source || zip_file_add(za, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

int run_one(const fs::path& backup, const fs::path& data_dir) {
    fs::create_directories(data_dir);
    store::BackupJob job{data_dir, true, {}, backup, false};
    const auto start = Clock::now();
    auto r = store::run_backup_import(job, {});
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    if (r) {
        std::printf("%.2f ok: %zu documents, %zu in the trash\n", secs, r->imported, r->trash_imported);
    } else {
        std::printf("%.2f refused: %s\n", secs, r.error().c_str());
    }
    return 0;
}

#ifndef _WIN32
struct Outcome {
    double peak_mb = 0;
    double seconds = 0;
    std::string line;
};

// Runs this program's `run` mode on `backup` and gives its peak memory and its output.
Outcome measure(const char* self, const fs::path& backup, const fs::path& data_dir) {
    Outcome out;
    const fs::path log = data_dir.string() + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string a0 = self, a1 = "run", a2 = backup.string(), a3 = data_dir.string();
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, self, &actions, nullptr, argv, environ) != 0) return out;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    out.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::ifstream in(log);
    std::getline(in, out.line);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.line += " (the process failed)";
    return out;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "run") return run_one(argv[2], argv[3]);
#ifdef _WIN32
    std::puts("restore_limits_bench runs on POSIX systems only");
    return 0;
#else
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "kavelo-restore-limits";
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string manifest_head = R"({"app":"Kavelo","format":"kvl-zip","version":1,"files":[)";
    const std::string one_doc = R"([{"id":"d0","title":"Văn bản 0","code":"0/QĐ"}])";
    auto text_file = [&](const std::string& name, const std::string& text) {
        std::ofstream(work / name, std::ios::binary) << text;
        return work / name;
    };
    struct Case {
        std::string name;
        fs::path backup;
    };
    std::vector<Case> cases;

    // The reference: 1,000 documents without attachments.
    {
        std::ofstream docs(work / "ref-docs.json", std::ios::binary);
        write_list(docs, "[", 1000, R"({"id":"d#","title":"Văn bản số #","code":"#/QĐ-UBND"})", "]");
    }
    make_zip(work / "reference.zip",
             {{"manifest.json", text_file("ref-manifest.json", R"({"app":"Kavelo"})")},
              {"documents.json", work / "ref-docs.json"}});
    cases.push_back({"reference: 1,000 documents", work / "reference.zip"});

    {
        std::ofstream m(work / "manifest-3m.json", std::ios::binary);
        write_list(m, manifest_head, 3'000'000,
                   R"({"docId":"d#","path":"files/d#.pdf","fileName":"a.pdf","fileType":"application/pdf",)"
                   R"("sha256":"0000000000000000000000000000000000000000000000000000000000000000"})",
                   "]}");
    }
    make_zip(work / "manifest-3m.zip", {{"manifest.json", work / "manifest-3m.json"},
                                        {"documents.json", text_file("one-doc.json", one_doc)}});
    cases.push_back({"ZIP, manifest of 3,000,000 files", work / "manifest-3m.zip"});

    {
        std::ofstream c(work / "categories-5m.json", std::ios::binary);
        write_list(c, R"({"types":[)", 5'000'000, R"("Loại #")", R"(],"fields":[]})");
    }
    make_zip(work / "categories-5m.zip",
             {{"manifest.json", text_file("manifest.json", R"({"app":"Kavelo"})")},
              {"documents.json", work / "one-doc.json"},
              {"categories.json", work / "categories-5m.json"}});
    cases.push_back({"ZIP, categories.json of 5,000,000 types", work / "categories-5m.zip"});

    {
        std::ofstream j(work / "attachment-300m.json", std::ios::binary);
        j << R"({"documents":[{"id":"big","title":"Một file lớn","fileName":"lon.pdf","fileData":"data:application/pdf;base64,)";
        const std::string quads(1 << 20, 'Q');  // 4 characters give 3 bytes
        for (int i = 0; i < 400; ++i) j << quads;
        j << R"("}]})";
    }
    cases.push_back({"JSON, one attachment of 300 MiB", work / "attachment-300m.json"});

    {
        std::ofstream j(work / "documents-2m.json", std::ios::binary);
        write_list(j, R"({"documents":[)", 2'000'000,
                   R"({"id":"d#","title":"Văn bản số #","code":"#/QĐ-UBND"})", "]}");
    }
    cases.push_back({"JSON, 2,000,000 documents", work / "documents-2m.json"});

    {
        std::ofstream j(work / "documents-limit.json", std::ios::binary);
        write_list(
            j, R"({"documents":[)", store::BACKUP_DOCUMENT_LIMIT,
            R"({"id":"d#","title":"Văn bản số #","code":"#/QĐ-UBND","summary":"Về việc ban hành quy chế số #"})",
            "]}");
    }
    cases.push_back({"JSON, as many documents as a restore takes", work / "documents-limit.json"});

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    Outcome reference;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Outcome o = measure(argv[0], cases[i].backup, work / ("store-" + std::to_string(i)));
        if (i == 0) reference = o;
        std::printf("%-46s %7.1f MB (x%.1f)  %6.2f s (x%.1f)  %s\n", cases[i].name.c_str(), o.peak_mb,
                    o.peak_mb / reference.peak_mb, o.seconds, o.seconds / reference.seconds, o.line.c_str());
        std::fflush(stdout);
        fs::remove_all(work / ("store-" + std::to_string(i)));
    }
    getloadavg(load, 3);
    std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    fs::remove_all(work);
    return 0;
#endif
}
