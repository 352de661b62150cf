// The ZIP backup reader. Entry names of a ZIP backup are lookup keys only: every staged file
// is named after its document's id (safe_file_stem), never after anything the archive says,
// and an entry that no document references is never opened, whatever its name. The manifest,
// the lists and the categories are read as streams: memory follows what is kept, and lists
// longer than the restore's limits are refused as soon as they pass them.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/attachments.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/backup_io.h"
#include "store/backup_plan.h"
#include "store/backup_readers.h"
#include "store/json_stream.h"
#include "store/json_text.h"
#include "store/zip_reader.h"
#include "text/unicode.h"

namespace kavelo::store {
namespace {

namespace fs = std::filesystem;
using model::Doc;

constexpr std::size_t STAGE_CHUNK = 1 << 18;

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
// when the entry is absent or cannot be read whole; `error` when it is not a JSON array or
// holds more than `limit` elements.
struct DocList {
    std::vector<Doc> docs;
    bool missing = false;
    bool too_many = false;
    std::string error;
};

DocList read_doc_list(ZipReader& zip, const std::string& name, std::size_t limit) {
    DocList out;
    auto entry = zip.open_entry(name);
    if (!entry) {
        out.missing = true;
        return out;
    }
    bool& too_many = out.too_many;
    auto parsed = parse_json_stream(*entry, [&](JsonValue&& element, std::size_t i) {
        if (i >= limit) {
            too_many = true;
            return false;
        }
        if (auto doc = doc_from_value(element, i)) out.docs.push_back(std::move(*doc));
        return true;
    });
    if (too_many) {
        out.error = too_many_error(TOO_MANY_DOCUMENTS, backup_document_limit());
    } else if (parsed.read_failed) {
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

// What the manifest says of one document's attachment.
struct ManifestFile {
    std::optional<std::string> path, file_name, file_type, sha256;
};

std::optional<std::string> string_member(const JsonValue& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The manifest: its other members whole, its "files" list one element at a time into the
// attachments by document id (the first element of an id winning).
struct Manifest {
    StreamedJson parsed;
    std::unordered_map<std::string, ManifestFile> files;
    std::size_t listed = 0;  // elements of "files"
    bool too_many = false;
};

Manifest read_manifest(ZipReader& zip) {
    Manifest out;
    auto entry = zip.open_entry("manifest.json");
    if (!entry) {
        out.parsed.read_failed = true;
        return out;
    }
    JsonStreamHandlers handlers;
    handlers.lists = {"files"};
    handlers.each_element = [&](std::string_view list, JsonValue&& element, std::size_t) {
        if (list != "files") return true;
        if (++out.listed > backup_document_limit()) {
            out.too_many = true;
            return false;
        }
        if (!element.is_object()) return true;
        auto id = string_member(element, "docId");
        if (!id || out.files.count(*id)) return true;
        out.files.emplace(std::move(*id),
                          ManifestFile{string_member(element, "path"), string_member(element, "fileName"),
                                       string_member(element, "fileType"), string_member(element, "sha256")});
        return true;
    };
    out.parsed = parse_json_stream(*entry, handlers);
    return out;
}

// categories.json's "types" and "fields", each element as it comes, through the same
// hash-set merge as the store's lists. Nothing is taken from a file that does not read.
struct Categories {
    std::vector<std::string> types, fields;
    bool too_many = false;
};

Categories read_categories(ZipReader& zip) {
    Categories out;
    auto entry = zip.open_entry("categories.json");
    if (!entry) return out;
    UniqueStrings types(out.types), fields(out.fields);
    JsonStreamHandlers handlers;
    handlers.lists = {"types", "fields"};
    handlers.each_element = [&](std::string_view list, JsonValue&& element, std::size_t) {
        UniqueStrings* into = list == "types" ? &types : list == "fields" ? &fields : nullptr;
        if (!into || !element.is_string()) return true;
        into->add(text::trim(element.get_ref<const std::string&>()));
        if (into->size() > BACKUP_CATEGORY_LIMIT) {
            out.too_many = true;
            return false;
        }
        return true;
    };
    auto parsed = parse_json_stream(*entry, handlers);
    if (out.too_many) return out;
    if (!parsed.value || !parsed.value->is_object()) {
        out.types.clear();
        out.fields.clear();
    }
    return out;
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

}  // namespace

Result<ImportedBackup> read_zip_backup(const fs::path& path, const fs::path& staging,
                                       const BackupProgressFn& progress_fn) {
    using R = Result<ImportedBackup>;
    auto opened = ZipReader::open(path);
    if (!opened) return R::failure(opened.error());
    ZipReader& zip = **opened;

    Manifest manifest = read_manifest(zip);
    if (manifest.too_many) return R::failure(too_many_error(TOO_MANY_FILES, backup_document_limit()));
    if (manifest.parsed.read_failed) return R::failure(std::string(MISSING_MANIFEST_ERROR));
    if (!manifest.parsed.value) return R::failure(manifest.parsed.error);
    const JsonValue& m = *manifest.parsed.value;
    {
        auto app = m.is_object() ? m.find("app") : m.end();
        if (!m.is_object() || app == m.end() || !app->is_string() ||
            app->get_ref<const std::string&>() != "Kavelo")
            return R::failure(std::string(NOT_KAVELO_ERROR));
    }
    DocList documents = read_doc_list(zip, "documents.json", backup_document_limit());
    if (documents.missing) return R::failure(missing_documents_json_error());
    if (!documents.error.empty()) return R::failure(documents.error);
    DocList trash = read_doc_list(zip, "trash.json", backup_document_limit() - documents.docs.size());
    if (trash.too_many) return R::failure(trash.error);
    std::vector<model::Relation> relations = read_relation_list(zip, "relations.json");
    Categories categories = read_categories(zip);
    if (categories.too_many) return R::failure(too_many_error(TOO_MANY_CATEGORIES, BACKUP_CATEGORY_LIMIT));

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
    std::unordered_set<std::string> claimed;  // staged file names
    for (auto* list : {&backup.documents, &backup.trash}) {
        for (auto& item : *list) {
            auto found = manifest.files.find(item.doc.id.str());
            if (found == manifest.files.end()) continue;
            const ManifestFile& entry = found->second;
            AttachmentPlan plan;
            plan.doc = &item;
            plan.staged.file_name = entry.file_name.value_or(std::string(model::DEFAULT_ATTACHMENT_NAME));
            plan.staged.file_type =
                entry.file_type ? *entry.file_type : model::mime_type_for(plan.staged.file_name);
            const std::string staged_name =
                model::safe_file_stem(item.doc.id) + "." + model::attachment_extension(plan.staged.file_name);
            plan.staged.staged_path = staging / platform::path_from_utf8(staged_name);
            plan.sha256 = entry.sha256;
            std::optional<std::uint64_t> index;
            if (entry.path) index = zip.locate(*entry.path);
            if (!index) {
                item.attachment_lost = true;  // the entry it names is not in the archive
                continue;
            }
            // A name is taken by the first document that asks for it (ids that differ only in
            // characters the stem replaces share one); a later one is restored without it.
            if (!claimed.insert(staged_name).second) {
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
    manifest.files.clear();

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
    if (auto room = check_restore_space(staging, needed); !room) return R::failure(room.error());

    RestoreProgress progress(progress_fn, manifest.listed);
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
    backup.types = std::move(categories.types);
    backup.fields = std::move(categories.fields);
    return backup;
}

}  // namespace kavelo::store
