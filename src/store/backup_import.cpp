// Backup restore. Entry names of a ZIP backup are lookup keys only: every staged file is named
// after its document's id (safe_file_stem), never after anything the archive says, and an
// archive holding an entry name that could leave a folder is refused as a whole.
#include "store/backup_import.h"

#include <memory>
#include <set>
#include <utility>

#include <zip.h>

#include "model/attachments.h"
#include "model/categories.h"
#include "model/ids.h"
#include "model/search_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/backup_export.h"
#include "store/backup_io.h"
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

// A name that is absolute, carries a drive or stream colon, a backslash or a ".." part.
bool is_unsafe_entry_name(std::string_view name) {
    if (name.empty() || name.front() == '/') return true;
    if (name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos) return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

std::string zip_error_message(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

class ZipReader {
public:
    ~ZipReader() {
        if (zip_) zip_discard(zip_);
    }
    static Result<std::unique_ptr<ZipReader>> open(const fs::path& path) {
        using R = Result<std::unique_ptr<ZipReader>>;
        auto in = InputFile::open(path);
        if (!in) return R::failure(std::string(CANNOT_READ_FILE_ERROR) + in.error());
        std::FILE* fp = (*in)->release();
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_filep_create(fp, 0, -1, &error);
        if (!source) {
            std::fclose(fp);
            return R::failure(zip_error_message(&error));
        }
        zip_t* za = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!za) {
            zip_source_free(source);
            return R::failure(zip_error_message(&error));
        }
        zip_error_fini(&error);
        std::unique_ptr<ZipReader> reader(new ZipReader());
        reader->zip_ = za;
        return reader;
    }

    // The first entry whose name could leave a folder, if any.
    std::optional<std::string> unsafe_name() const {
        zip_int64_t n = zip_get_num_entries(zip_, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
            if (!name || is_unsafe_entry_name(name)) return text::make_valid_utf8(name ? name : "");
        }
        return std::nullopt;
    }

    bool has_entry(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), ZIP_FL_ENC_RAW) >= 0; }

    // Calls `sink` with pieces of at most BACKUP_COPY_CHUNK bytes; false when the entry is
    // missing or cannot be read whole (a CRC mismatch included) or `sink` refuses a piece.
    template <class Sink>
    bool read_entry(const std::string& name, Sink&& sink) const {
        zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_ENC_RAW);
        if (index < 0) return false;
        zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
        if (!file) return false;
        std::string buffer(BACKUP_COPY_CHUNK, '\0');
        bool ok = true;
        while (true) {
            zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            if (!sink(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
                ok = false;
                break;
            }
        }
        if (zip_fclose(file) != 0) ok = false;
        return ok;
    }

    std::optional<std::string> read_zip_entry(const std::string& name) const {
        std::string out;
        if (!read_entry(name, [&](std::string_view piece) {
                out.append(piece);
                return true;
            }))
            return std::nullopt;
        return out;
    }

private:
    ZipReader() = default;
    zip_t* zip_ = nullptr;
};

std::optional<StagedAttachment> stage_zip_attachment(const JsonList& files, const fs::path& staging,
                                                     const ZipReader& zip, const std::string& id) {
    const JsonValue* entry = nullptr;
    for (const auto& element : files) {
        if (!element.is_object()) continue;
        auto it = element.find("docId");
        if (it != element.end() && it->is_string() && it->get_ref<const std::string&>() == id) {
            entry = &element;
            break;
        }
    }
    if (!entry) return std::nullopt;
    StagedAttachment staged;
    auto name_it = entry->find("fileName");
    staged.file_name = name_it != entry->end() && name_it->is_string() ? name_it->get<std::string>()
                                                                       : std::string(model::DEFAULT_ATTACHMENT_NAME);
    auto type_it = entry->find("fileType");
    staged.file_type = type_it != entry->end() && type_it->is_string() ? type_it->get<std::string>()
                                                                       : model::mime_type_for(staged.file_name);
    staged.staged_path = staging / (model::safe_file_stem(id) + "." + model::attachment_extension(staged.file_name));

    auto path_it = entry->find("path");
    if (path_it == entry->end() || !path_it->is_string()) return std::nullopt;
    const std::string& entry_name = path_it->get_ref<const std::string&>();
    if (!zip.has_entry(entry_name)) return std::nullopt;

    // Created exclusively: a document whose id shares a stem with an earlier one is restored
    // without its attachment rather than over the other's bytes.
    auto out = OutputFile::create_new(staged.staged_path);
    if (!out) return std::nullopt;
    Sha256 sha;
    bool copied = zip.read_entry(entry_name, [&](std::string_view piece) {
        sha.update(piece);
        return static_cast<bool>((*out)->write(piece));
    });
    // Where the whole file system can be flushed in one call, that happens once before the
    // staged files are swapped in (a sync per file costs more than the restore itself).
    bool finished = static_cast<bool>((*out)->finish(!platform::can_sync_file_system()));
    bool digest_ok = true;
    if (auto sha_it = entry->find("sha256"); sha_it != entry->end() && sha_it->is_string())
        digest_ok = sha_it->get_ref<const std::string&>() == sha.hex_final();
    if (!copied || !finished || !digest_ok) {
        std::error_code ignored;
        fs::remove(staged.staged_path, ignored);
        return std::nullopt;
    }
    return staged;
}

Result<ImportedBackup> read_zip_backup(const fs::path& path, const fs::path& staging,
                                       const BackupProgressFn& progress_fn) {
    using R = Result<ImportedBackup>;
    auto opened = ZipReader::open(path);
    if (!opened) return R::failure(opened.error());
    const ZipReader& zip = **opened;
    if (auto bad = zip.unsafe_name()) return R::failure(std::string(UNSAFE_ENTRY_ERROR) + *bad);

    auto manifest_bytes = zip.read_zip_entry("manifest.json");
    if (!manifest_bytes) return R::failure(std::string(MISSING_MANIFEST_ERROR));
    auto manifest = parse_json(*manifest_bytes);
    if (!manifest) return R::failure(manifest.error());
    {
        const JsonValue& m = *manifest;
        auto app = m.is_object() ? m.find("app") : m.end();
        if (!m.is_object() || app == m.end() || !app->is_string() || app->get_ref<const std::string&>() != "Kavelo")
            return R::failure(std::string(NOT_KAVELO_ERROR));
    }
    auto documents_bytes = zip.read_zip_entry("documents.json");
    if (!documents_bytes) return R::failure(missing_documents_json_error());
    auto documents = parse_json(*documents_bytes);
    if (!documents) return R::failure(documents.error());
    if (!documents->is_array()) {
        // The reader's own wording for a value of the wrong type.
        try {
            (void)documents->get<JsonList>();
        } catch (const std::exception& e) {
            return R::failure(json_error_text(e));
        }
    }
    documents_bytes.reset();
    auto trash = read_json_list_entry(zip.read_zip_entry("trash.json")).value_or(JsonList{});
    auto relations = read_json_list_entry(zip.read_zip_entry("relations.json")).value_or(JsonList{});
    auto categories = read_json_value_entry(zip.read_zip_entry("categories.json"));

    JsonList files;
    if (auto it = manifest->find("files"); it != manifest->end() && it->is_array()) files = it->get<JsonList>();
    Progress progress(progress_fn, files.size());
    std::size_t done = 0;

    ImportedBackup backup;
    for (auto [list, out] : {std::pair{&documents->get_ref<const JsonList&>(), &backup.documents},
                             std::pair{static_cast<const JsonList*>(&trash), &backup.trash}}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            auto doc = doc_from_value((*list)[i], i);
            if (!doc) continue;
            auto staged = stage_zip_attachment(files, staging, zip, doc->id);
            if (staged) progress.report(++done);
            out->push_back({std::move(*doc), std::move(staged)});
        }
    }
    backup.relations = relations_from_values(relations);
    if (categories && categories->is_object()) {
        if (auto it = categories->find("types"); it != categories->end()) append_unique_strings(*it, backup.types);
        if (auto it = categories->find("fields"); it != categories->end()) append_unique_strings(*it, backup.fields);
    }
    return backup;
}

Result<ImportedBackup> read_json_backup(const fs::path& path, const fs::path& staging,
                                        const BackupProgressFn& progress_fn) {
    using R = Result<ImportedBackup>;
    auto bytes = platform::read_file(path);
    if (!bytes) return R::failure(std::string(CANNOT_READ_FILE_ERROR) + bytes.error());
    auto root = parse_json(*bytes);
    if (!root) return R::failure(root.error());
    bytes = std::string();

    const JsonValue* docs = nullptr;
    if (root->is_array()) {
        docs = &*root;
    } else if (root->is_object()) {
        if (auto it = root->find("documents"); it != root->end() && it->is_array()) docs = &*it;
    }
    if (!docs) return R::failure(std::string(NO_DOCUMENT_LIST_ERROR));

    ImportedBackup backup;
    Progress progress(progress_fn, docs->size());
    for (std::size_t i = 0; i < docs->size(); ++i) {
        const JsonValue& element = (*docs)[i];
        if (auto doc = doc_from_value(element, i)) {
            auto staged = stage_json_attachment(element, doc->id, staging);
            backup.documents.push_back({std::move(*doc), std::move(staged)});
        }
        progress.report(i + 1);
    }
    if (backup.documents.empty()) return R::failure(std::string(NO_VALID_DOCUMENT_ERROR));
    if (!root->is_object()) return backup;

    if (auto it = root->find("trash"); it != root->end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            const JsonValue& element = (*it)[i];
            if (auto doc = doc_from_value(element, i)) {
                auto staged = stage_json_attachment(element, doc->id, staging);
                backup.trash.push_back({std::move(*doc), std::move(staged)});
            }
        }
    }
    if (auto it = root->find("relations"); it != root->end() && it->is_array()) {
        const auto& list = it->get_ref<const JsonList&>();
        std::size_t pos = 0;
        while (auto r = next_relation_from_value(list, pos)) backup.relations.push_back(std::move(*r));
    }
    if (auto it = root->find("types"); it != root->end()) append_unique_strings(*it, backup.types);
    if (auto it = root->find("fields"); it != root->end()) append_unique_strings(*it, backup.fields);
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

// Swaps the staged folder in as the attachments folder, keeping the previous one aside until
// the data file is saved. Where the system can exchange two folders in one step there is no
// moment without an attachments folder.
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
    auto old = unused_name(location.dir, OLD_FILES_PREFIX);
    if (!old) return failure_of(std::make_error_code(std::errc::file_exists));

    bool exchanged = false;
    if (auto e = exchange_paths(staging, files); !e) {
        exchanged = true;
        // The previous attachments now sit under the staging name; give them their own name
        // at once so the removal of the staging folder can never reach them.
        if (auto e2 = rename_no_replace(staging, *old)) {
            (void)exchange_paths(staging, files);
            return failure_of(e2);
        }
    } else if (e == std::errc::not_supported) {
        if (auto e2 = rename_no_replace(files, *old)) return failure_of(e2);
        if (auto e3 = rename_no_replace(staging, files)) {
            (void)rename_no_replace(*old, files);
            return failure_of(e3);
        }
    } else {
        return failure_of(e);
    }
    platform::sync_folder(location.dir);

    if (auto st = save_data(location, store); !st) {
        if (exchanged) {
            if (!exchange_paths(*old, files)) {
                std::error_code ignored;
                fs::remove_all(*old, ignored);  // now the restored attachments this run staged
            }
        } else if (!rename_no_replace(files, staging)) {
            (void)rename_no_replace(*old, files);
        }
        platform::sync_folder(location.dir);
        return st;
    }
    fs::remove_all(*old, ec);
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

Result<ImportSummary> combine_imported(StoreLocation& location, Data& data, ImportedBackup backup, ImportMode mode,
                                       const fs::path& staging) {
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
        std::set<fs::path> claimed;
        for (auto* list : {&kept, &kept_trash}) {
            for (auto& item : *list) {
                if (!item.attachment) continue;
                fs::path dest = location.dir / "files" / item.attachment->staged_path.filename();
                std::error_code ec;
                if (!claimed.insert(dest).second || fs::exists(fs::symlink_status(dest, ec))) item.attachment.reset();
            }
        }
    }

    Data next;
    next.types = start.types;
    next.fields = start.fields;
    for (auto& item : kept) next.docs.push_back(apply_staged_attachment(std::move(item.doc), item.attachment));
    for (auto& d : start.docs) next.docs.push_back(std::move(d));
    for (auto& item : kept_trash) next.trash.push_back(apply_staged_attachment(std::move(item.doc), item.attachment));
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
    summary.imported = kept.size();
    summary.trash_imported = kept_trash.size();
    data = std::move(next);
    return summary;
}

Result<ImportSummary> import_backup(StoreLocation& location, Data& data, const fs::path& backup, ImportMode mode,
                                    const fs::path& staging, const BackupProgressFn& progress) {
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
        auto result = import_backup(location, job.data, job.path, import_mode_from_choice(job.choice), *staging,
                                    progress);
        job.data_file_ok = location.data_file_ok;
        std::error_code ignored;
        fs::remove_all(*staging, ignored);
        return result;
    } catch (const std::exception& e) {
        return Result<ImportSummary>::failure(e.what());
    }
}

}  // namespace kavelo::store
