// Prints the speed of ZIP export and restore of a store of 2,000 documents with 2,000
// attachments (300 MB in all), against `zip -6 -r` and `unzip` of the same files in the same
// run, and the JSON backup of the same store. Restores are timed three times against
// `unzip` of the same backup followed by `sync -f` of its target (the restore, too, has every
// file on stable storage before it swaps the folder in), and printed as min-median; then the
// same for 10,000 documents, and the restore time of 5,000 and 50,000 documents with a small
// attachment each (the time should grow with the documents, not their square).
//
//   backup_bench [documents] [total megabytes]
//   backup_bench scale N     (only the restore of N documents with a small attachment each)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "model/attachments.h"
#include "model/categories.h"
#include "model/ids.h"
#include "platform/files.h"
#include "platform/instance_lock.h"
#include "platform/new_file.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "store/backup_export.h"
#include "store/backup_import.h"
#include "store/backup_job.h"
#include "store/data_file.h"

namespace {

using namespace kavelo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Bytes that compress like a scanned PDF: mostly incompressible image data, some text.
std::string attachment_bytes(std::mt19937_64& rng, std::size_t size) {
    // The same generator state and size give the same bytes. A text line of 71 bytes is added in
    // about one turn in four and up to 512 random bytes in the others, so text makes up only about
    // 4% of a large attachment.
    std::string out;
    out.reserve(size);
    out += "%PDF-1.7\n";
    while (out.size() < size) {
        if (rng() % 4 == 0) {
            out += "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R >> >> >>\n";
        } else {
            for (int i = 0; i < 64 && out.size() < size; ++i) {
                std::uint64_t v = rng();
                // The last value is cut to the room left: with 3 bytes missing, 3 of its 8 are
                // appended, so this branch never passes size.
                out.append(reinterpret_cast<const char*>(&v), std::min<std::size_t>(8, size - out.size()));
            }
        }
    }
    // A text line, or the header when size is below 9, can run past the end; this cuts the result
    // to exactly size bytes.
    out.resize(size);
    return out;
}

// Returns the program's exit code, or -1 when run_process reports an error instead of a result.
int run(const std::string& program, const std::vector<std::string>& args) {
    platform::ProcessOptions options;
    options.timeout = std::chrono::minutes(10);
    auto r = platform::run_process(program, args, options);
    return r.ok() ? r->exit_code : -1;
}

struct Figures {
    double min = 0, median = 0;
};

// Takes its own copy, so sorting leaves the caller's runs in order. The list must not be empty.
// Three runs give index 3 / 2 = 1, the middle one; an even count gives the upper of the two middle
// values.
Figures figures(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    return {runs.front(), runs[runs.size() / 2]};
}

// Writes a store to disk and returns the same data in memory, which the export jobs need beside
// the folder. The generator is passed by reference, so stores built one after another continue its
// sequence instead of repeating the same attachments.
model::Data make_store(const fs::path& store, std::size_t docs, std::size_t per_file, std::mt19937_64& rng) {
    fs::create_directories(store / "files");
    model::Data data;
    for (std::size_t i = 0; i < docs; ++i) {
        model::Doc d;
        // The attachment's path below is built from id and fileName, so both must be set before
        // the file is written.
        d.id = model::new_record_id("doc");
        d.code = std::to_string(i + 1) + "/QĐ-UBND";
        d.title = "Quyết định về việc phê duyệt kế hoạch số " + std::to_string(i + 1);
        d.type = "Quyết định";
        d.field = "Hành chính";
        d.issuer = "Ủy ban nhân dân tỉnh";
        d.date = "2024-03-05";
        d.hasFile = true;
        d.fileName = "van_ban_" + std::to_string(i) + ".pdf";
        d.fileType = "application/pdf";
        d.updatedAt = "2024-06-10T07:05:09.042Z";
        (void)platform::write_new_file_synced(model::attachment_path(store, d.id, *d.fileName),
                                              attachment_bytes(rng, per_file));
        data.docs.push_back(std::move(d));
    }
    // Runs before the save, so whatever it changes in data is both in the saved file and in the
    // returned value.
    model::ensure_categories(data);
    store::StoreLocation loc{store, true};
    (void)store::save_data(loc, data);
    return data;
}

// Emptying the target happens before the clock starts, so repeated runs begin alike and the
// deletion is not counted. A failed restore is printed, and its elapsed time is still returned.
double time_restore(const fs::path& backup, const fs::path& target) {
    std::error_code ec;
    fs::remove_all(target, ec);
    fs::create_directories(target);
    // The last flag is true only in the jobs that export a ZIP; the JSON export and the restores
    // pass false.
    store::BackupJob job{target, true, model::Data{}, backup, false};
    auto t = Clock::now();
    auto imported = store::run_backup_import(job, [](std::size_t, std::size_t) {});
    double s = seconds_since(t);
    if (!imported) std::printf("restore failed: %s\n", imported.error().c_str());
    return s;
}

double time_unzip_sync(const fs::path& backup, const fs::path& target) {
    std::error_code ec;
    fs::remove_all(target, ec);
    fs::create_directories(target);
    auto t = Clock::now();
    // With -o unzip never stops to ask about overwriting, and -q keeps its file list out of the
    // printed table.
    run("unzip", {"-q", "-o", backup.string(), "-d", target.string()});
    // The clock is read only after this returns, so the reference includes the flush to disk.
    run("sync", {"-f", target.string()});
    return seconds_since(t);
}

// Three restores and three references, taken in turns, from a warm cache.
void print_restore_row(const char* what, const fs::path& backup, const fs::path& root) {
    std::vector<double> ours, reference;
    for (int i = 0; i < 3; ++i) {
        ours.push_back(time_restore(backup, root / "restore-ours"));
        reference.push_back(time_unzip_sync(backup, root / "restore-reference"));
    }
    Figures a = figures(ours), b = figures(reference);
    // The ratios divide minimum by minimum and median by median, not run by run: medians of 1.8 s
    // and 2.0 s print 0.90, and a value below 1 means the restore was faster than the reference.
    std::printf("%-34s %6.2f-%6.2f s   unzip + sync -f %6.2f-%6.2f s   ratio %.2f-%.2f (target <= 1.0)\n",
                what, a.min, a.median, b.min, b.median, a.min / b.min, a.median / b.median);
    std::error_code ec;
    fs::remove_all(root / "restore-ours", ec);
    fs::remove_all(root / "restore-reference", ec);
}

// Untimed; it only prepares the archive that the restore rows read.
void export_zip(const fs::path& store, const model::Data& data, const fs::path& target) {
    store::BackupJob job{store, true, data, target, true};
    auto exported = store::write_backup(job, [](std::size_t, std::size_t) {});
    if (!exported) std::printf("export failed: %s\n", exported.error().c_str());
}

// Median restore time of `count` documents with a 64-byte attachment each.
double restore_scaling_row(const fs::path& root, std::size_t count, std::mt19937_64& rng) {
    // Successive calls share this folder and scaled.zip, so both are removed at the end and the
    // next count starts without leftovers.
    fs::path scaled = root / "scaled";
    model::Data scaled_data = make_store(scaled, count, 64, rng);
    export_zip(scaled, scaled_data, root / "scaled.zip");
    std::vector<double> runs, reference;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(time_restore(root / "scaled.zip", root / "restore-ours"));
        reference.push_back(time_unzip_sync(root / "scaled.zip", root / "restore-reference"));
    }
    Figures f = figures(runs), r = figures(reference);
    // The target is printed only for 50,000 documents, the count it applies to.
    std::printf("ZIP restore, %6zu documents      %6.2f-%6.2f s   unzip + sync -f %6.2f-%6.2f s%s\n", count,
                f.min, f.median, r.min, r.median, count == 50000 ? "   (target < 5 s)" : "");
    std::error_code ec;
    fs::remove_all(scaled, ec);
    fs::remove(root / "scaled.zip", ec);
    fs::remove_all(root / "restore-ours", ec);
    fs::remove_all(root / "restore-reference", ec);
    return f.median;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "scale") {
        // backup_bench scale N: only the restore of N documents with a small attachment each.
        fs::path root =
            platform::temp_dir() / ("kavelo-backup-bench-" + std::to_string(platform::current_process_id()));
        // A fixed seed makes the attachment bytes repeat from one run of the program to the next.
        std::mt19937_64 rng(7);
        restore_scaling_row(root, std::strtoul(argv[2], nullptr, 10), rng);
        std::error_code ec;
        fs::remove_all(root, ec);
        return 0;
    }
    std::size_t docs = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000;
    std::size_t total_mb = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 300;
    fs::path root =
        platform::temp_dir() / ("kavelo-backup-bench-" + std::to_string(platform::current_process_id()));
    fs::path store = root / "store";
    fs::create_directories(store / "files");
    // The store is locked as the program locks its data folder.
    const platform::InstanceLock lock = platform::InstanceLock::take(store);
    if (!lock.held()) {
        std::fprintf(stderr, "%s\n", lock.error().c_str());
        return 1;
    }

    std::mt19937_64 rng(7);
    // For 300 MB and 2,000 documents this is 314,572,800 / 2,000 = 157,286 bytes, with the
    // fraction dropped. The max avoids a division by zero when 0 documents are asked for.
    std::size_t per_file = total_mb * (1u << 20) / std::max<std::size_t>(docs, 1);
    model::Data data = make_store(store, docs, per_file, rng);

    // A callback that ignores both numbers, so reporting adds next to nothing to the timings.
    auto none = [](std::size_t, std::size_t) {};
    store::BackupJob job{store, true, data, root / "backup.zip", true};
    auto t = Clock::now();
    auto exported = store::write_backup(job, none);
    double export_s = seconds_since(t);
    if (!exported) std::printf("export failed: %s\n", exported.error().c_str());

    t = Clock::now();
    // Packs the attachments and data.json, and plain.zip is read again below as the input of the
    // unzip reference.
    int zip_rc = run("zip", {"-6", "-r", "-q", (root / "plain.zip").string(), (store / "files").string(),
                             (store / "data.json").string()});
    double zip_s = seconds_since(t);
    (void)zip_rc;

    fs::path restored = root / "restored";
    fs::create_directories(restored / "files");
    store::BackupJob import_job{restored, true, model::Data{}, root / "backup.zip", false};
    t = Clock::now();
    auto imported = store::run_backup_import(import_job, none);
    double import_s = seconds_since(t);
    if (!imported) std::printf("import failed: %s\n", imported.error().c_str());

    t = Clock::now();
    // No sync follows here, unlike in time_unzip_sync, so this reference leaves out the flush to
    // disk.
    run("unzip", {"-q", "-o", (root / "plain.zip").string(), "-d", (root / "unzipped").string()});
    double unzip_s = seconds_since(t);

    store::BackupJob json_job{store, true, data, root / "backup.json", false};
    t = Clock::now();
    auto json = store::write_backup(json_job, none);
    double json_s = seconds_since(t);
    if (!json) std::printf("json export failed: %s\n", json.error().c_str());

    std::printf("store: %zu documents, %zu attachments, %.0f MB\n", docs, docs,
                static_cast<double>(per_file * docs) / (1 << 20));
    std::printf("zip export   %8.2f s   zip -6 -r %8.2f s   ratio %.2f (target <= 1.3)\n", export_s, zip_s,
                export_s / zip_s);
    std::printf("zip import   %8.2f s   unzip     %8.2f s   ratio %.2f (target <= 1.5)\n", import_s, unzip_s,
                import_s / unzip_s);
    std::printf("json export  %8.2f s   (%.0f MB)\n", json_s,
                static_cast<double>(fs::file_size(root / "backup.json")) / (1 << 20));

    // The temporary string behind c_str() lives until the whole call has ended, so the pointer
    // stays valid inside it.
    print_restore_row(
        ("ZIP restore, " + std::to_string(docs) + " files / " + std::to_string(total_mb) + " MB").c_str(),
        root / "backup.zip", root);

    {
        fs::path many = root / "many";
        // 10 << 10 is 10,240 bytes per attachment, about 98 MB for the 10,000 documents. The
        // enclosing block frees many_data before the scaling rows run.
        model::Data many_data = make_store(many, 10000, 10 << 10, rng);
        export_zip(many, many_data, root / "many.zip");
        print_restore_row("ZIP restore, 10,000 documents", root / "many.zip", root);
        std::error_code ec;
        fs::remove_all(many, ec);
    }
    // Values in a braced list are evaluated from left to right, so the 5,000 row has finished and
    // cleaned up before the 50,000 row uses the same paths.
    double per_doc[2] = {restore_scaling_row(root, 5000, rng) / 5000,
                         restore_scaling_row(root, 50000, rng) / 50000};
    // If 5,000 documents take 0.4 s and 50,000 take 4 s, both cost 0.08 ms each and this prints
    // 1.00x; quadratic growth would take 40 s and print 10.00x.
    std::printf("time per document, 50,000 vs 5,000: %.2fx (linear = 1.0)\n", per_doc[1] / per_doc[0]);
    std::error_code ec;
    // Also removes the archives still left in root, such as backup.zip and many.zip; the error
    // code keeps a failed removal from throwing.
    fs::remove_all(root, ec);
    return 0;
}
