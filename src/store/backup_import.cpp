// Backup restore. Entry names of a ZIP backup are lookup keys only: every staged file is named
// after its document's id (safe_file_stem), never after anything the archive says, and an
// entry that no document references is never opened, whatever its name.
#include "store/backup_import.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/attachments.h"
#include "model/categories.h"
#include "model/ids.h"
#include "model/search_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/backup_export.h"
#include "store/backup_io.h"
#include "store/json_stream.h"
#include "store/json_text.h"
#include "store/zip_reader.h"
#include "text/unicode.h"

namespace kavelo::store {
namespace {

namespace fs = std::filesystem;
using model::Data;
using model::Doc;

class Progress {
public:
    Progress(const BackupProgressFn& fn, std::size_t total) : fn_(fn), total_(total) {}
    void report(std::size_t done) {
        if (fn_ && should_report_progress(done, total_)) fn_(done, total_);
    }

private:
    const BackupProgressFn& fn_;
    std::size_t total_;
};

bool is_zip_path(const fs::path& path) {
    std::string ext = platform::path_to_utf8(path.extension());
    if (ext.size() != 4) return false;
    for (std::size_t i = 1; i < 4; ++i) {
        char c = ext[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != "zip"[i - 1]) return false;
    }
    return true;
}

// --- reading the entries ------------------------------------------------------------

constexpr std::size_t STAGE_CHUNK = 1 << 18;

std::atomic<FreeSpaceProbe> free_space_probe{&platform::free_space};

// The reader's own wording for a value that should have been an array.
std::string not_an_array_error(const JsonValue& value) {
    try {
        (void)value.get<JsonList>();
    } catch (const std::exception& e) {
        return json_error_text(e);
    }
    return {};
}

// A list entry (documents, trash) read as documents, one element at a time. `missing` is set
// when the entry is absent or cannot be read whole; `error` when it is not a JSON array.
struct DocList {
    std::vector<Doc> docs;
    bool missing = false;
    std::string error;
};

DocList read_doc_list(ZipReader& zip, const std::string& name) {
    DocList out;
    auto entry = zip.open_entry(name);
    if (!entry) {
        out.missing = true;
        return out;
    }
    auto parsed = parse_json_stream(*entry, [&](JsonValue&& element, std::size_t i) {
        if (auto doc = doc_from_value(element, i)) out.docs.push_back(std::move(*doc));
        return true;
    });
    if (parsed.read_failed) {
        out.missing = true;
    } else if (!parsed.value) {
        out.error = parsed.error;
    } else if (!parsed.value->is_array()) {
        out.error = not_an_array_error(*parsed.value);
    }
    if (out.missing || !out.error.empty()) out.docs.clear();
    return out;
}

std::vector<model::Relation> read_relation_list(ZipReader& zip, const std::string& name) {
    std::vector<model::Relation> out;
    auto entry = zip.open_entry(name);
    if (!entry) return out;
    auto parsed = parse_json_stream(*entry, [&](JsonValue&& element, std::size_t) {
        if (auto r = relation_from_value(element)) out.push_back(std::move(*r));
        return true;
    });
    if (!parsed.value || !parsed.value->is_array()) out.clear();
    return out;
}

// A whole entry as one value; `missing` as above.
StreamedJson read_value_entry(ZipReader& zip, const std::string& name) {
    auto entry = zip.open_entry(name);
    if (!entry) {
        StreamedJson out;
        out.read_failed = true;
        return out;
    }
    return parse_json_stream(*entry);
}

// --- staging the attachments ----------------------------------------------------------

// One archive entry to inflate into the staging folder, under a name of our own that no
// document's file name can take ('#' is never in a stem).
struct EntryTask {
    std::uint64_t index = 0;
    std::uint64_t declared = 0;
    fs::path temp;
    std::string digest;
    bool ok = false;
    bool done = false;
    std::size_t refs_left = 0;  // passing documents still to be given the file
    bool direct = false;        // one document only: inflated straight under its name
};

// Inflates one entry: the bytes are hashed and written as they come, and an entry that
// yields more than the archive declared for it fails.
bool inflate_entry(ZipReader& zip, EntryTask& task, std::vector<char>& buffer) {
    auto entry = zip.open_entry(task.index);
    if (!entry) return false;
    // The pieces come in STAGE_CHUNK at a time and go straight to the file: no second buffer.
    auto out = OutputFile::create_new(task.temp, 1);
    if (!out) return false;
    Sha256 sha;
    std::uint64_t produced = 0;
    bool ok = true;
    while (true) {
        auto n = entry->pull(buffer.data(), buffer.size());
        if (!n) {
            ok = false;
            break;
        }
        if (*n == 0) break;
        produced += *n;
        if (produced > task.declared) {
            ok = false;
            break;
        }
        std::string_view piece(buffer.data(), *n);
        sha.update(piece);
        if (!(*out)->write(piece)) {
            ok = false;
            break;
        }
    }
    // Where the whole file system can be flushed in one call, that happens once before the
    // staged files are swapped in; otherwise each file is forced to the disk here.
    bool finished = static_cast<bool>((*out)->finish(!platform::can_sync_file_system()));
    if (ok && finished) {
        task.digest = sha.hex_final();
        return true;
    }
    std::error_code ignored;
    fs::remove(task.temp, ignored);
    return false;
}

// Threads that inflate the entries side by side, each through its own reader of the
// archive, in the order the documents first need them.
class StagingPool {
public:
    StagingPool(const fs::path& archive, std::vector<EntryTask>& tasks) : tasks_(tasks) {
        unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        // More threads than this only queue on the folder's lock when the files are small.
        std::size_t count = std::min<std::size_t>({cores, 4, tasks.size()});
        for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this, archive] { run(archive); });
    }
    ~StagingPool() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }
    StagingPool(const StagingPool&) = delete;
    StagingPool& operator=(const StagingPool&) = delete;

    EntryTask& wait(std::size_t i) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return tasks_[i].done; });
        return tasks_[i];
    }

private:
    void run(const fs::path& archive) {
        std::unique_ptr<ZipReader> zip;
        std::vector<char> buffer;
        try {
            if (auto opened = ZipReader::open(archive)) zip = std::move(*opened);
            buffer.resize(STAGE_CHUNK);
        } catch (const std::exception&) {
            zip.reset();
        }
        while (true) {
            std::size_t i = next_++;
            if (i >= tasks_.size()) break;
            bool ok = false;
            if (zip && !stop_) {
                try {
                    ok = inflate_entry(*zip, tasks_[i], buffer);
                } catch (const std::exception&) {
                    std::error_code ignored;
                    fs::remove(tasks_[i].temp, ignored);
                }
            }
            {
                std::lock_guard lock(mutex_);
                tasks_[i].ok = ok;
                tasks_[i].done = true;
            }
            ready_.notify_all();
        }
    }

    std::vector<EntryTask>& tasks_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::thread> threads_;
};

// Gives `dest` the staged content of `from`: a second name of the same file where the file
// system allows, a copy otherwise. Never replaces anything at `dest`.
bool link_or_copy(const fs::path& from, const fs::path& dest) {
    std::error_code ec;
    fs::create_hard_link(from, dest, ec);
    if (!ec) return true;
    if (fs::exists(fs::symlink_status(dest, ec))) return false;
    fs::copy_file(from, dest, fs::copy_options::none, ec);
    return !ec;
}

// What one document asks of the archive.
struct AttachmentPlan {
    ImportedDoc* doc = nullptr;
    StagedAttachment staged;
    std::optional<std::string> sha256;  // the manifest's digest, when it gives one as a text
    std::size_t task = 0;
    bool passes = false;
};

std::string megabytes(std::uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20); }

Result<ImportedBackup> read_zip_backup(const fs::path& path, const fs::path& staging,
                                       const BackupProgressFn& progress_fn) {
    using R = Result<ImportedBackup>;
    auto opened = ZipReader::open(path);
    if (!opened) return R::failure(opened.error());
    ZipReader& zip = **opened;

    StreamedJson manifest = read_value_entry(zip, "manifest.json");
    if (manifest.read_failed) return R::failure(std::string(MISSING_MANIFEST_ERROR));
    if (!manifest.value) return R::failure(manifest.error);
    const JsonValue& m = *manifest.value;
    {
        auto app = m.is_object() ? m.find("app") : m.end();
        if (!m.is_object() || app == m.end() || !app->is_string() ||
            app->get_ref<const std::string&>() != "Kavelo")
            return R::failure(std::string(NOT_KAVELO_ERROR));
    }
    DocList documents = read_doc_list(zip, "documents.json");
    if (documents.missing) return R::failure(missing_documents_json_error());
    if (!documents.error.empty()) return R::failure(documents.error);
    DocList trash = read_doc_list(zip, "trash.json");
    std::vector<model::Relation> relations = read_relation_list(zip, "relations.json");
    StreamedJson categories = read_value_entry(zip, "categories.json");

    // The manifest's file list by document id, the first element of an id winning.
    std::size_t total = 0;
    std::unordered_map<std::string, const JsonValue*> files_by_doc;
    if (auto it = m.find("files"); it != m.end() && it->is_array()) {
        total = it->size();
        files_by_doc.reserve(total);
        for (const auto& element : *it) {
            if (!element.is_object()) continue;
            auto id = element.find("docId");
            if (id != element.end() && id->is_string())
                files_by_doc.emplace(id->get<std::string>(), &element);
        }
    }

    ImportedBackup backup;
    backup.documents.reserve(documents.docs.size());
    for (auto& d : documents.docs) backup.documents.push_back({std::move(d), std::nullopt});
    backup.trash.reserve(trash.docs.size());
    for (auto& d : trash.docs) backup.trash.push_back({std::move(d), std::nullopt});

    // Which entry each document needs. Entries are only read, and only these; their names
    // never become file names.
    std::vector<AttachmentPlan> plans;
    std::vector<EntryTask> tasks;
    std::unordered_map<std::uint64_t, std::size_t> task_of_entry;
    std::unordered_set<fs::path::string_type> claimed;  // staged file names
    for (auto* list : {&backup.documents, &backup.trash}) {
        for (auto& item : *list) {
            auto found = files_by_doc.find(item.doc.id);
            if (found == files_by_doc.end()) continue;
            const JsonValue& entry = *found->second;
            AttachmentPlan plan;
            plan.doc = &item;
            auto name_it = entry.find("fileName");
            plan.staged.file_name = name_it != entry.end() && name_it->is_string()
                                        ? name_it->get<std::string>()
                                        : std::string(model::DEFAULT_ATTACHMENT_NAME);
            auto type_it = entry.find("fileType");
            plan.staged.file_type = type_it != entry.end() && type_it->is_string()
                                        ? type_it->get<std::string>()
                                        : model::mime_type_for(plan.staged.file_name);
            plan.staged.staged_path =
                staging / platform::path_from_utf8(model::safe_file_stem(item.doc.id) + "." +
                                                   model::attachment_extension(plan.staged.file_name));
            if (auto sha_it = entry.find("sha256"); sha_it != entry.end() && sha_it->is_string())
                plan.sha256 = sha_it->get<std::string>();
            auto path_it = entry.find("path");
            std::optional<std::uint64_t> index;
            if (path_it != entry.end() && path_it->is_string())
                index = zip.locate(path_it->get<std::string>());
            if (!index) {
                item.attachment_lost = true;  // the entry it names is not in the archive
                continue;
            }
            // A name is taken by the first document that asks for it (ids that differ only in
            // characters the stem replaces share one); a later one is restored without it.
            if (!claimed.insert(plan.staged.staged_path.filename().native()).second) {
                item.attachment_lost = true;
                continue;
            }
            auto [slot, added] = task_of_entry.emplace(*index, tasks.size());
            if (added) {
                EntryTask task;
                task.index = *index;
                task.declared = zip.declared_size(*index);
                task.temp = staging / platform::path_from_utf8("entry#" + std::to_string(tasks.size()));
                tasks.push_back(std::move(task));
            }
            plan.task = slot->second;
            plans.push_back(std::move(plan));
        }
    }

    std::vector<std::vector<AttachmentPlan*>> plans_of_task(tasks.size());
    for (auto& plan : plans) plans_of_task[plan.task].push_back(&plan);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (plans_of_task[i].size() != 1) continue;
        tasks[i].direct = true;
        tasks[i].temp = plans_of_task[i].front()->staged.staged_path;
    }

    // Room for everything before anything is written: documents that share an entry share
    // one staged file, so each entry counts once.
    std::uint64_t needed = 0;
    for (const auto& t : tasks) needed += t.declared;
    if (needed > 0) {
        if (auto free = free_space_probe.load()(staging); free && needed + RESTORE_SPACE_MARGIN > *free) {
            std::uint64_t usable = *free > RESTORE_SPACE_MARGIN ? *free - RESTORE_SPACE_MARGIN : 0;
            std::string text(NO_SPACE_ERROR_PREFIX);
            text += megabytes(needed);
            text += NO_SPACE_ERROR_MIDDLE;
            text += megabytes(usable);
            text += NO_SPACE_ERROR_SUFFIX;
            return R::failure(std::move(text));
        }
    }

    Progress progress(progress_fn, total);
    std::size_t done = 0;
    {
        StagingPool pool(path, tasks);
        std::vector<bool> checked(tasks.size(), false);
        for (auto& plan : plans) {
            EntryTask& task = pool.wait(plan.task);
            if (!checked[plan.task]) {
                // Each document compares the entry with its own manifest digest.
                checked[plan.task] = true;
                for (AttachmentPlan* other : plans_of_task[plan.task])
                    if (task.ok && (!other->sha256 || *other->sha256 == task.digest)) {
                        other->passes = true;
                        ++task.refs_left;
                    }
            }
            bool staged = false;
            if (plan.passes && task.direct) {
                staged = true;
            } else if (plan.passes) {
                // The last document to take the file takes it by name; the others get a link.
                staged = --task.refs_left == 0 ? !rename_no_replace(task.temp, plan.staged.staged_path)
                                               : link_or_copy(task.temp, plan.staged.staged_path);
            } else if (task.direct && task.ok) {
                std::error_code ignored;
                fs::remove(task.temp, ignored);  // the bytes do not match the manifest's digest
            }
            if (staged) {
                plan.doc->attachment = std::move(plan.staged);
                progress.report(++done);
            } else {
                plan.doc->attachment_lost = true;
            }
        }
    }
    for (const auto& t : tasks) {
        if (t.direct) continue;
        std::error_code ignored;
        fs::remove(t.temp, ignored);
    }

    backup.relations = std::move(relations);
    if (categories.value && categories.value->is_object()) {
        const JsonValue& c = *categories.value;
        if (auto it = c.find("types"); it != c.end()) append_unique_strings(*it, backup.types);
        if (auto it = c.find("fields"); it != c.end()) append_unique_strings(*it, backup.fields);
    }
    return backup;
}

// The backup file itself as a source, read in large pieces.
class FileBytes : public ByteSource {
public:
    explicit FileBytes(InputFile& file) : file_(file) {}
    Result<std::size_t> pull(char* out, std::size_t size) override { return file_.read(out, size); }

private:
    InputFile& file_;
};

Result<ImportedBackup> read_json_backup(const fs::path& path, const fs::path& staging,
                                        const BackupProgressFn& progress_fn) {
    using R = Result<ImportedBackup>;
    auto file = InputFile::open(path, 1);
    if (!file) return R::failure(std::string(CANNOT_READ_FILE_ERROR) + file.error());
    FileBytes bytes(**file);
    StreamedJson parsed = parse_json_stream(bytes);
    if (parsed.read_failed) return R::failure(std::string(CANNOT_READ_FILE_ERROR) + parsed.read_error);
    if (!parsed.value) return R::failure(parsed.error);
    file->reset();
    JsonValue& root = *parsed.value;

    const JsonValue* docs = nullptr;
    if (root.is_array()) {
        docs = &root;
    } else if (root.is_object()) {
        if (auto it = root.find("documents"); it != root.end() && it->is_array()) docs = &*it;
    }
    if (!docs) return R::failure(std::string(NO_DOCUMENT_LIST_ERROR));

    // A document that carries a data URL and still has no staged file lost its attachment.
    auto carries_file = [](const JsonValue& element) {
        auto it = element.find("fileData");
        return it != element.end() && it->is_string();
    };
    ImportedBackup backup;
    Progress progress(progress_fn, docs->size());
    for (std::size_t i = 0; i < docs->size(); ++i) {
        const JsonValue& element = (*docs)[i];
        if (auto doc = doc_from_value(element, i)) {
            auto staged = stage_json_attachment(element, doc->id, staging);
            bool lost = !staged && carries_file(element);
            backup.documents.push_back({std::move(*doc), std::move(staged), lost});
        }
        progress.report(i + 1);
    }
    if (backup.documents.empty()) return R::failure(std::string(NO_VALID_DOCUMENT_ERROR));
    if (!root.is_object()) return backup;

    if (auto it = root.find("trash"); it != root.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            const JsonValue& element = (*it)[i];
            if (auto doc = doc_from_value(element, i)) {
                auto staged = stage_json_attachment(element, doc->id, staging);
                bool lost = !staged && carries_file(element);
                backup.trash.push_back({std::move(*doc), std::move(staged), lost});
            }
        }
    }
    if (auto it = root.find("relations"); it != root.end() && it->is_array()) {
        const auto& list = it->get_ref<const JsonList&>();
        std::size_t pos = 0;
        while (auto r = next_relation_from_value(list, pos)) backup.relations.push_back(std::move(*r));
    }
    if (auto it = root.find("types"); it != root.end()) append_unique_strings(*it, backup.types);
    if (auto it = root.find("fields"); it != root.end()) append_unique_strings(*it, backup.fields);
    return backup;
}

std::string code_key(const std::string& code) { return text::to_lower(text::trim(code)); }

Status failure_of(const std::error_code& ec) { return Status::failure(platform::error_message(ec)); }

// A name in the data folder that nothing holds yet.
std::optional<fs::path> unused_name(const fs::path& dir, std::string_view prefix) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path p = dir / (std::string(prefix) + model::random_hex_token());
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(p, ec))) return p;
    }
    return std::nullopt;
}

fs::path journal_path(const fs::path& set_aside) {
    fs::path p = set_aside;
    p += RESTORE_JOURNAL_SUFFIX;
    return p;
}

// A name for setting the attachments folder aside whose journal name is free as well.
std::optional<fs::path> unused_set_aside_name(const fs::path& dir) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path p = dir / (std::string(OLD_FILES_PREFIX) + model::random_hex_token());
        std::error_code ec1, ec2;
        if (!fs::exists(fs::symlink_status(p, ec1)) && !fs::exists(fs::symlink_status(journal_path(p), ec2)))
            return p;
    }
    return std::nullopt;
}

// Creates the journal (exclusively, never through a link) with `digest` and forces it and
// its folder entry to the disk. On failure nothing of it is left.
Status write_journal(const fs::path& journal, const std::string& digest) {
    auto out = OutputFile::create_new(journal, 128);
    if (!out) return Status::failure(out.error());
    const Status written = (*out)->write(digest + "\n");
    const Status finished = (*out)->finish(true);  // repeats the write's failure, if any
    if (!written || !finished) {
        std::error_code ignored;
        fs::remove(journal, ignored);
        return written ? finished : written;
    }
    platform::sync_folder(journal.parent_path());
    return {};
}

// Swaps the staged folder in as the attachments folder, keeping the previous one aside until
// the data file is saved. The previous folder is set aside under its own name before the
// staged one takes its place, so that a run cut short between the two steps leaves it where
// start-up finds it and puts it back (recover_interrupted_restore); the staging folder, which
// start-up removes, never holds the previous attachments. Before anything moves, a journal
// beside the set-aside folder records the digest of the data file about to be saved: a run
// cut short after the swap leaves start-up able to tell whether that save happened, and so
// which attachments folder the data file on the disk describes.
Status replace_attachments_and_save(StoreLocation& location, const Data& store, const fs::path& staging) {
    const fs::path files = location.dir / "files";
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(files, ec))) {
        if (auto e = rename_no_replace(staging, files)) return failure_of(e);
        platform::sync_folder(location.dir);
        if (auto st = save_data(location, store); !st) {
            (void)rename_no_replace(files, staging);
            return st;
        }
        return {};
    }
    auto old = unused_set_aside_name(location.dir);
    if (!old) return failure_of(std::make_error_code(std::errc::file_exists));
    const fs::path journal = journal_path(*old);
    if (auto st = write_journal(journal, data_file_sha256(store)); !st) return st;
    auto drop_journal = [&] {
        std::error_code ignored;
        fs::remove(journal, ignored);
        platform::sync_folder(location.dir);
    };
    if (auto e = rename_no_replace(files, *old)) {
        drop_journal();
        return failure_of(e);
    }
    if (auto e = rename_no_replace(staging, files)) {
        // Where the previous folder cannot go back, the journal stays for start-up to finish.
        if (!rename_no_replace(*old, files)) drop_journal();
        return failure_of(e);
    }
    platform::sync_folder(location.dir);

    if (auto st = save_data(location, store); !st) {
        bool restored = false;
        if (!rename_no_replace(files, staging)) restored = !rename_no_replace(*old, files);
        platform::sync_folder(location.dir);
        if (restored) drop_journal();
        return st;
    }
    // The journal goes even when part of the previous folder stays: kept, it would describe
    // a data file that later saves replace.
    fs::remove_all(*old, ec);
    drop_journal();
    return {};
}

Status merge_attachments_and_save(StoreLocation& location, const Data& store,
                                  const std::vector<const StagedAttachment*>& staged) {
    const fs::path files = location.dir / "files";
    std::error_code ec;
    fs::create_directories(files, ec);
    if (ec) return failure_of(ec);
    std::vector<fs::path> made;
    auto undo = [&] {
        for (const auto& p : made) {
            std::error_code ignored;
            fs::remove(p, ignored);
        }
    };
    for (const StagedAttachment* att : staged) {
        fs::path dest = files / att->staged_path.filename();
        if (rename_no_replace(att->staged_path, dest)) {
            std::error_code copy_ec;
            fs::copy_file(att->staged_path, dest, fs::copy_options::none, copy_ec);
            if (copy_ec) {
                undo();
                return failure_of(copy_ec);
            }
        }
        made.push_back(dest);
    }
    platform::sync_folder(files);
    if (auto st = save_data(location, store); !st) {
        undo();
        return st;
    }
    return {};
}

}  // namespace

Result<ImportedBackup> read_backup_file(const fs::path& backup, const fs::path& staging,
                                        const BackupProgressFn& progress) {
    return is_zip_path(backup) ? read_zip_backup(backup, staging, progress)
                               : read_json_backup(backup, staging, progress);
}

Doc apply_staged_attachment(Doc doc, const std::optional<StagedAttachment>& attachment) {
    doc.hasFile = attachment.has_value();
    doc.fileName = attachment ? std::optional<std::string>(attachment->file_name) : std::nullopt;
    doc.fileType = attachment ? std::optional<std::string>(attachment->file_type) : std::nullopt;
    return doc;
}

Result<ImportSummary> combine_imported(StoreLocation& location, Data& data, ImportedBackup backup,
                                       ImportMode mode, const fs::path& staging) {
    const bool merge = mode == ImportMode::MERGE;
    Data start;
    if (merge) {
        start = model::clone_data(data);
    } else {
        start.types = data.types;
        start.fields = data.fields;
    }

    std::set<std::string> seen_codes, seen_ids;
    for (const auto& d : start.docs) {
        if (auto key = code_key(d.code); !key.empty()) seen_codes.insert(key);
        seen_ids.insert(d.id);
    }
    ImportSummary summary;
    std::vector<ImportedDoc> kept, kept_trash;
    for (auto& item : backup.documents) {
        std::string key = code_key(item.doc.code);
        if (merge && ((!key.empty() && seen_codes.count(key)) || seen_ids.count(item.doc.id))) {
            ++summary.skipped;
            continue;
        }
        if (!key.empty()) seen_codes.insert(key);
        seen_ids.insert(item.doc.id);
        kept.push_back(std::move(item));
    }
    std::set<std::string> seen_trash;
    for (const auto& d : start.trash) seen_trash.insert(d.id);
    for (auto& item : backup.trash) {
        if (merge && (seen_trash.count(item.doc.id) || seen_ids.count(item.doc.id))) continue;
        seen_trash.insert(item.doc.id);
        kept_trash.push_back(std::move(item));
    }

    // A merge only adds files: an attachment whose name is already taken in the attachments
    // folder (another document's file: ids that differ only in replaced characters share a
    // stem) is left out rather than written over it.
    std::vector<const StagedAttachment*> to_place;
    if (merge) {
        std::unordered_set<fs::path::string_type> claimed;  // staged file names
        for (auto* list : {&kept, &kept_trash}) {
            for (auto& item : *list) {
                if (!item.attachment) continue;
                fs::path dest = location.dir / "files" / item.attachment->staged_path.filename();
                std::error_code ec;
                if (!claimed.insert(dest.native()).second || fs::exists(fs::symlink_status(dest, ec))) {
                    item.attachment.reset();
                    item.attachment_lost = true;
                }
            }
        }
    }

    Data next;
    next.types = start.types;
    next.fields = start.fields;
    for (auto& item : kept)
        next.docs.push_back(apply_staged_attachment(std::move(item.doc), item.attachment));
    for (auto& d : start.docs) next.docs.push_back(std::move(d));
    for (auto& item : kept_trash)
        next.trash.push_back(apply_staged_attachment(std::move(item.doc), item.attachment));
    for (auto& d : start.trash) next.trash.push_back(std::move(d));
    for (auto& d : next.docs) model::rebuild_search_text(d);
    for (auto& d : next.trash) model::rebuild_search_text(d);

    std::set<std::string> active_ids;
    for (const auto& d : next.docs) active_ids.insert(d.id);
    std::set<std::string> seen_relations;
    for (const auto& r : start.relations) seen_relations.insert(r.id);
    next.relations = std::move(start.relations);
    for (auto& r : backup.relations) {
        if (!active_ids.count(r.from) || !active_ids.count(r.to) || seen_relations.count(r.id)) continue;
        seen_relations.insert(r.id);
        next.relations.push_back(std::move(r));
    }
    for (auto [from, to] : {std::pair{&backup.types, &next.types}, std::pair{&backup.fields, &next.fields}})
        for (auto& s : *from)
            if (std::find(to->begin(), to->end(), s) == to->end()) to->push_back(s);
    model::ensure_categories(next);

    if (merge) {
        for (const auto* list : {&kept, &kept_trash})
            for (const auto& item : *list)
                if (item.attachment) to_place.push_back(&*item.attachment);
        if (auto st = merge_attachments_and_save(location, next, to_place); !st)
            return Result<ImportSummary>::failure(st.error());
    } else {
        if (auto st = replace_attachments_and_save(location, next, staging); !st)
            return Result<ImportSummary>::failure(st.error());
    }
    for (const auto* list : {&kept, &kept_trash})
        for (const auto& item : *list)
            if (item.attachment_lost) ++summary.files_not_restored;
    summary.imported = kept.size();
    summary.trash_imported = kept_trash.size();
    data = std::move(next);
    return summary;
}

Result<ImportSummary> import_backup(StoreLocation& location, Data& data, const fs::path& backup,
                                    ImportMode mode, const fs::path& staging,
                                    const BackupProgressFn& progress) {
    try {
        auto imported = read_backup_file(backup, staging, progress);
        if (!imported) return Result<ImportSummary>::failure(imported.error());
        if (platform::can_sync_file_system() && !platform::sync_file_system(staging))
            return Result<ImportSummary>::failure("the restored attachments could not be flushed to disk");
        return combine_imported(location, data, std::move(*imported), mode, staging);
    } catch (const std::bad_alloc&) {
        return Result<ImportSummary>::failure("out of memory");
    } catch (const std::exception& e) {
        return Result<ImportSummary>::failure(e.what());
    }
}

std::string data_file_sha256(const Data& data) {
    const DataJsonSlices slices(data);
    Sha256 sha;
    std::string buffer;
    for (std::size_t i = 0; i < slices.count(); ++i) {
        const std::size_t used = slices.write(i, buffer);
        sha.update(std::string_view(buffer.data(), used));
    }
    return sha.hex_final();
}

FreeSpaceProbe set_free_space_probe(FreeSpaceProbe probe) {
    return free_space_probe.exchange(probe ? probe : &platform::free_space);
}

namespace {

// prefix + 16 lower-case hexadecimal digits, as the restore names its folders.
bool is_restore_folder_name(const std::string& name, std::string_view prefix) {
    if (name.size() != prefix.size() + 16 || name.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool is_hex_digest(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// "files.old-" + 16 hex digits + ".restore".
bool is_journal_name(const std::string& name) {
    const std::size_t suffix = RESTORE_JOURNAL_SUFFIX.size();
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, RESTORE_JOURNAL_SUFFIX) != 0)
        return false;
    return is_restore_folder_name(name.substr(0, name.size() - suffix), OLD_FILES_PREFIX);
}

bool exists_no_follow(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool is_folder_no_follow(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(p, ec));
}

// The digest a journal holds; nothing when it is not a plain file holding one.
std::optional<std::string> read_journal(const fs::path& journal) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(journal, ec))) return std::nullopt;
    auto in = InputFile::open(journal, 256);
    if (!in) return std::nullopt;
    char buffer[128];
    std::size_t length = 0;
    while (length < sizeof buffer) {
        auto n = (*in)->read(buffer + length, sizeof buffer - length);
        if (!n) return std::nullopt;
        if (*n == 0) break;
        length += *n;
    }
    std::string_view text(buffer, length);
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!is_hex_digest(text)) return std::nullopt;
    return std::string(text);
}

// The SHA-256 of data.json as it is on the disk: empty when there is none, nothing when it
// cannot be read.
std::optional<std::string> stored_data_digest(const fs::path& data_dir) {
    const fs::path path = data_dir / DATA_FILE;
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return std::string();
    if (ec) return std::nullopt;
    auto in = InputFile::open(path, STAGE_CHUNK);
    if (!in) return std::nullopt;
    Sha256 sha;
    std::vector<char> buffer(STAGE_CHUNK);
    while (true) {
        auto n = (*in)->read(buffer.data(), buffer.size());
        if (!n) return std::nullopt;
        if (*n == 0) break;
        sha.update(std::string_view(buffer.data(), *n));
    }
    return sha.hex_final();
}

// Settles one restore that left its journal: afterwards the attachments folder is the one
// data.json describes, and neither the journal nor the other folder is left.
void settle_journal(const fs::path& data_dir, const fs::path& journal) {
    const std::string journal_name = platform::path_to_utf8(journal.filename());
    const fs::path old = data_dir / platform::path_from_utf8(journal_name.substr(
                                        0, journal_name.size() - RESTORE_JOURNAL_SUFFIX.size()));
    const fs::path files = data_dir / "files";
    auto drop_journal = [&] {
        std::error_code ignored;
        fs::remove(journal, ignored);  // a link of that name goes, never what it points to
        platform::sync_folder(data_dir);
    };
    if (!is_folder_no_follow(old)) {
        // Stopped before the swap, or after the previous folder was removed.
        drop_journal();
        return;
    }
    if (!exists_no_follow(files)) {
        // Set aside, and the new attachments never arrived: data.json is still the old one.
        if (!rename_no_replace(old, files)) {
            platform::sync_folder(data_dir);
            drop_journal();
        }
        return;
    }
    const auto expected = read_journal(journal);
    const auto stored = expected ? stored_data_digest(data_dir) : std::nullopt;
    if (!stored) {
        // Nothing to tell the two folders apart by: both stay, as without a journal.
        drop_journal();
        return;
    }
    std::error_code ec;
    if (*stored == *expected) {
        // The new data file was saved: only the removal of the previous folder was left.
        fs::remove_all(old, ec);
        drop_journal();
        return;
    }
    // The save never happened: the previous attachments go back with the data file that
    // describes them, and the new ones go the way of a staging folder.
    auto aside = unused_name(data_dir, STAGING_PREFIX);
    if (!aside || rename_no_replace(files, *aside)) return;
    if (rename_no_replace(old, files)) {
        (void)rename_no_replace(*aside, files);
        platform::sync_folder(data_dir);
        return;
    }
    platform::sync_folder(data_dir);
    drop_journal();
    fs::remove_all(*aside, ec);
}

}  // namespace

void recover_interrupted_restore(const fs::path& data_dir) {
    std::error_code ec;
    std::vector<fs::path> old_folders, journals;
    fs::directory_iterator it(data_dir, ec), end;
    if (ec) return;
    for (; it != end; it.increment(ec)) {
        if (ec) return;
        const std::string name = platform::path_to_utf8(it->path().filename());
        std::error_code st_ec;
        const bool is_folder = fs::is_directory(fs::symlink_status(it->path(), st_ec));
        if (is_restore_folder_name(name, STAGING_PREFIX)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);  // a link of that name goes, never what it points to
        } else if (is_folder && is_restore_folder_name(name, OLD_FILES_PREFIX)) {
            old_folders.push_back(it->path());
        } else if (!is_folder && is_journal_name(name)) {
            journals.push_back(it->path());
        }
    }
    for (const auto& journal : journals) settle_journal(data_dir, journal);
    std::erase_if(old_folders, [](const fs::path& p) { return !is_folder_no_follow(p); });
    const fs::path files = data_dir / "files";
    if (old_folders.empty() || fs::exists(fs::symlink_status(files, ec))) return;
    // The attachments were set aside and the new ones never arrived: the data file still
    // describes the set-aside ones. The most recent set-aside folder is the one of that run.
    auto newest =
        std::max_element(old_folders.begin(), old_folders.end(), [](const fs::path& a, const fs::path& b) {
            std::error_code e1, e2;
            return fs::last_write_time(a, e1) < fs::last_write_time(b, e2);
        });
    if (!rename_no_replace(*newest, files)) platform::sync_folder(data_dir);
}

Result<fs::path> create_staging_folder(const fs::path& data_dir) {
    std::error_code ec;
    fs::create_directories(data_dir, ec);
    if (ec) return Result<fs::path>::failure(platform::error_message(ec));
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path p = data_dir / (std::string(STAGING_PREFIX) + model::random_hex_token());
        if (fs::create_directory(p, ec)) return p;
        if (ec) return Result<fs::path>::failure(platform::error_message(ec));
    }
    return Result<fs::path>::failure(platform::error_message(std::make_error_code(std::errc::file_exists)));
}

Result<ImportSummary> run_backup_import(BackupJob& job, const BackupProgressFn& progress) {
    try {
        auto staging = create_staging_folder(job.data_dir);
        if (!staging) return Result<ImportSummary>::failure(staging.error());
        StoreLocation location{job.data_dir, job.data_file_ok};
        auto result = import_backup(location, job.data, job.path, import_mode_from_choice(job.choice),
                                    *staging, progress);
        job.data_file_ok = location.data_file_ok;
        std::error_code ignored;
        fs::remove_all(*staging, ignored);
        return result;
    } catch (const std::exception& e) {
        return Result<ImportSummary>::failure(e.what());
    }
}

}  // namespace kavelo::store
