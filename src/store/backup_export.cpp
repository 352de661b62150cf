// Backup export. ZIP entries are written with minizip through callbacks over our own output
// file, so every entry is streamed (progress follows each attachment, nothing is held whole)
// and the system's own error text is kept for a failed write. libzip's writer would hold the
// archive until it is closed.
#include "store/backup_export.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <minizip/zip.h>

#include "model/attachments.h"
#include "model/dates.h"
#include "model/ids.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/attachment_files.h"
#include "store/backup_io.h"
#include "store/backup_values.h"
#include "store/data_file.h"
#include "store/json_text.h"

namespace kavelo::store {
namespace {

namespace fs = std::filesystem;
using model::Data;
using model::Doc;

// Entries without the large-file (ZIP64) option cannot hold or start at 4 GiB.
constexpr std::uint64_t ZIP32_LIMIT = 0xFFFFFFFFull;
// 1 January 1980 00:00:00 as a DOS date (high half) and time (low half).
constexpr uLong DOS_EPOCH = (0u << 9 | 1u << 5 | 1u) << 16;
constexpr uLong UNIX_MODE_100644 = 0100644u;
constexpr uLong VERSION_MADE_BY_UNIX = 3u << 8 | 20u;

class Progress {
public:
    Progress(const BackupProgressFn& fn, std::size_t total) : fn_(fn), total_(total) {}
    void step() { report(++done_); }
    void finish() { report(total_); }

private:
    void report(std::size_t done) {
        if (fn_ && should_report_progress(done, total_)) fn_(done, total_);
    }
    const BackupProgressFn& fn_;
    std::size_t total_;
    std::size_t done_ = 0;
};

// --- minizip over OutputFile ----------------------------------------------------------

voidpf ZCALLBACK cb_open(voidpf, const void* filename, int) { return const_cast<void*>(filename); }

uLong ZCALLBACK cb_read(voidpf, voidpf, void*, uLong) { return 0; }

uLong ZCALLBACK cb_write(voidpf, voidpf stream, const void* buf, uLong size) {
    auto* out = static_cast<OutputFile*>(stream);
    if (!out->write(std::string_view(static_cast<const char*>(buf), size))) return 0;
    return size;
}

ZPOS64_T ZCALLBACK cb_tell(voidpf, voidpf stream) { return static_cast<OutputFile*>(stream)->position(); }

long ZCALLBACK cb_seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* out = static_cast<OutputFile*>(stream);
    auto from = origin == ZLIB_FILEFUNC_SEEK_SET   ? OutputFile::Origin::START
                : origin == ZLIB_FILEFUNC_SEEK_CUR ? OutputFile::Origin::CURRENT
                                                   : OutputFile::Origin::END;
    return out->seek(static_cast<std::int64_t>(offset), from) ? 0 : -1;
}

// The output file is closed by its owner after the archive is finished.
int ZCALLBACK cb_close(voidpf, voidpf) { return 0; }

int ZCALLBACK cb_error(voidpf, voidpf stream) { return static_cast<OutputFile*>(stream)->failed() ? 1 : 0; }

class ZipWriter {
public:
    explicit ZipWriter(OutputFile& out) : out_(out) {
        zlib_filefunc64_def funcs{};
        funcs.zopen64_file = cb_open;
        funcs.zread_file = cb_read;
        funcs.zwrite_file = cb_write;
        funcs.ztell64_file = cb_tell;
        funcs.zseek64_file = cb_seek;
        funcs.zclose_file = cb_close;
        funcs.zerror_file = cb_error;
        zip_ = zipOpen2_64(&out_, APPEND_STATUS_CREATE, nullptr, &funcs);
    }
    ~ZipWriter() {
        if (zip_) (void)zipClose(zip_, nullptr);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    Status opened() const { return zip_ ? Status() : Status::failure(out_.error_text()); }

    Status begin(const std::string& name) {
        if (!names_.insert(name).second)
            return Status::failure("duplicate file name in the archive: " + name);
        if (cb_tell(nullptr, &out_) >= ZIP32_LIMIT)
            return Status::failure("the archive reaches 4 GiB, which needs the ZIP64 option");
        zip_fileinfo info{};
        info.dosDate = DOS_EPOCH;
        info.external_fa = UNIX_MODE_100644 << 16;
        int r = zipOpenNewFileInZip4_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, 6, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                        nullptr, 0, VERSION_MADE_BY_UNIX, 0, /*zip64=*/0);
        entry_size_ = 0;
        return check(r);
    }

    Status write(std::string_view bytes) {
        entry_size_ += bytes.size();
        if (entry_size_ >= ZIP32_LIMIT)
            return Status::failure("an entry of 4 GiB or more needs the ZIP64 option");
        while (!bytes.empty()) {
            unsigned n = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
            if (auto st = check(zipWriteInFileInZip(zip_, bytes.data(), n)); !st) return st;
            bytes.remove_prefix(n);
        }
        return {};
    }

    Status end() { return check(zipCloseFileInZip(zip_)); }

    Status close() {
        int r = zipClose(zip_, nullptr);
        zip_ = nullptr;
        return check(r);
    }

private:
    Status check(int r) const {
        if (r == ZIP_OK) return {};
        if (r == ZIP_ERRNO) return Status::failure(out_.error_text());
        return Status::failure(zip_error_text(r));
    }

    OutputFile& out_;
    zipFile zip_ = nullptr;
    std::set<std::string> names_;
    std::uint64_t entry_size_ = 0;
};

Result<std::string> dump_pretty(const JsonValue& v) {
    try {
        return v.dump(2);
    } catch (const std::exception& e) {
        return Result<std::string>::failure(json_error_text(e));
    }
}

Result<std::string> dump_compact(const JsonValue& v) {
    try {
        return v.dump();
    } catch (const std::exception& e) {
        return Result<std::string>::failure(json_error_text(e));
    }
}

Status write_zip_json_entry(ZipWriter& zip, const std::string& name, const JsonValue& value) {
    auto text = dump_pretty(value);
    if (!text) return Status::failure(text.error());
    if (auto st = zip.begin(name); !st) return st;
    if (auto st = zip.write(*text); !st) return st;
    return zip.end();
}

JsonValue doc_list_value(const std::vector<Doc>& docs) {
    JsonValue list = JsonValue::array();
    for (const auto& d : docs) list.push_back(doc_to_value(d));
    return list;
}

Status write_zip(OutputFile& out, const BackupJob& job, Progress& progress) {
    ZipWriter zip(out);
    if (auto st = zip.opened(); !st) return st;
    JsonValue files = JsonValue::array();
    std::vector<char> buffer(BACKUP_COPY_CHUNK);
    for (const auto* list : {&job.data.docs, &job.data.trash}) {
        for (const auto& doc : *list) {
            auto att = resolve_attachment(job.data_dir, doc);
            if (!att) continue;
            std::string name =
                "files/" + model::safe_file_stem(doc.id) + "." + model::attachment_extension(att->file_name);
            if (auto st = zip.begin(name); !st) return st;
            auto in = InputFile::open(att->path);
            if (!in) return Status::failure(in.error());
            Sha256 sha;
            std::uint64_t size = 0;
            while (true) {
                auto n = (*in)->read(buffer.data(), buffer.size());
                if (!n) return Status::failure(n.error());
                if (*n == 0) break;
                std::string_view piece(buffer.data(), *n);
                sha.update(piece);
                if (auto st = zip.write(piece); !st) return st;
                size += *n;
            }
            if (auto st = zip.end(); !st) return st;
            files.push_back(JsonValue{{"docId", doc.id},
                                      {"path", name},
                                      {"fileName", att->file_name},
                                      {"fileType", att->mime},
                                      {"size", size},
                                      {"sha256", sha.hex_final()}});
            progress.step();
        }
    }
    if (auto st = write_zip_json_entry(zip, "documents.json", doc_list_value(job.data.docs)); !st) return st;
    if (auto st = write_zip_json_entry(zip, "trash.json", doc_list_value(job.data.trash)); !st) return st;
    JsonValue categories{{"types", job.data.types}, {"fields", job.data.fields}};
    if (auto st = write_zip_json_entry(zip, "categories.json", categories); !st) return st;
    if (auto st = write_zip_json_entry(zip, "relations.json", relations_value(job.data.relations)); !st)
        return st;
    JsonValue manifest{{"app", "Kavelo"},
                       {"format", "kvl-zip"},
                       {"version", 1},
                       {"exportedAt", model::now_rfc3339()},
                       {"counts",
                        {{"documents", job.data.docs.size()},
                         {"trash", job.data.trash.size()},
                         {"files", files.size()},
                         {"relations", job.data.relations.size()}}},
                       {"files", files}};
    if (auto st = write_zip_json_entry(zip, "manifest.json", manifest); !st) return st;
    return zip.close();
}

Status write_json_backup_doc(OutputFile& out, const fs::path& data_dir, const Doc& doc, Progress& progress,
                             std::string& chunk) {
    JsonValue v = doc_to_value(doc);
    auto att = resolve_attachment(data_dir, doc);
    if (att) {
        v["fileName"] = att->file_name;
        v["fileType"] = att->mime;
    }
    auto text = dump_compact(v);
    if (!text) return Status::failure(text.error());
    if (!att) return out.write(*text);

    auto mime = dump_compact(JsonValue(att->mime));
    if (!mime) return Status::failure(mime.error());
    std::string head = text->substr(0, text->size() - 1);
    head += ",\"fileData\": \"data:";
    head.append(*mime, 1, mime->size() - 2);
    head += ";base64,";
    if (auto st = out.write(head); !st) return st;
    auto in = InputFile::open(att->path);
    if (!in) return Status::failure(in.error());
    chunk.resize(JSON_ATTACHMENT_CHUNK);
    while (true) {
        std::size_t filled = 0;
        while (filled < chunk.size()) {
            auto n = (*in)->read(chunk.data() + filled, chunk.size() - filled);
            if (!n) return Status::failure(n.error());
            if (*n == 0) break;
            filled += *n;
        }
        if (filled == 0) break;
        if (auto st = out.write(base64_encode(std::string_view(chunk.data(), filled))); !st) return st;
        if (filled < chunk.size()) break;
    }
    if (auto st = out.write("\"}"); !st) return st;
    progress.step();
    return {};
}

Status write_json(OutputFile& out, const BackupJob& job, Progress& progress) {
    auto exported = dump_compact(JsonValue(model::now_rfc3339()));
    if (!exported) return Status::failure(exported.error());
    std::string head = "{\n\"app\": \"Kavelo\", \"format\": \"kvl-json\", \"version\": 2, \"exportedAt\": ";
    head += *exported;
    head += ",\n\"documents\": [";
    if (auto st = out.write(head); !st) return st;
    std::string chunk;
    for (const auto* list : {&job.data.docs, &job.data.trash}) {
        if (list == &job.data.trash)
            if (auto st = out.write("],\n\"trash\": ["); !st) return st;
        bool first = true;
        for (const auto& doc : *list) {
            if (!first)
                if (auto st = out.write(","); !st) return st;
            first = false;
            if (auto st = write_json_backup_doc(out, job.data_dir, doc, progress, chunk); !st) return st;
        }
    }
    auto types = dump_compact(JsonValue(job.data.types));
    if (!types) return Status::failure(types.error());
    auto fields = dump_compact(JsonValue(job.data.fields));
    if (!fields) return Status::failure(fields.error());
    std::string tail = "],\n\"types\": " + *types + ", \"fields\": " + *fields + ", \"relations\": ";
    write_relations(tail, job.data.relations);
    tail += "\n}";
    return out.write(tail);
}

// The store's own files: a backup written over one of them would destroy the store.
bool is_store_file(const fs::path& data_dir, const fs::path& target) {
    std::error_code ec;
    fs::path t = fs::weakly_canonical(fs::absolute(target, ec), ec);
    if (ec) return false;
    for (auto name : {DATA_FILE, DATA_TMP_FILE, DATA_BAK_FILE}) {
        std::error_code e2;
        if (fs::weakly_canonical(fs::absolute(data_dir / std::string(name), e2), e2) == t && !e2) return true;
    }
    std::error_code e3;
    fs::path files = fs::weakly_canonical(fs::absolute(data_dir / "files", e3), e3);
    if (e3) return false;
    auto rel = t.lexically_relative(files);
    return t == files || (!rel.empty() && *rel.begin() != "..");
}

Status write_backup_unguarded(const BackupJob& job, const BackupProgressFn& progress_fn) {
    if (is_store_file(job.data_dir, job.path)) return Status::failure(std::string(EXPORT_INTO_STORE_ERROR));
    Progress progress(progress_fn, count_attachments(job.data_dir, job.data));

    // Written under a temporary name beside the target and renamed over it when complete.
    fs::path tmp = job.path;
    tmp += ".tmp-" + model::random_hex_token();
    auto created = OutputFile::create_new(tmp);
    if (!created) return Status::failure(created.error());
    auto& out = **created;
    Status written = job.choice ? write_zip(out, job, progress) : write_json(out, job, progress);
    Status finished = out.finish(true);
    if (written && !finished) written = finished;
    if (written) written = platform::replace_file(tmp, job.path);
    if (!written) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return written;
    }
    progress.finish();
    return {};
}

}  // namespace

Status write_backup(const BackupJob& job, const BackupProgressFn& progress) {
    try {
        return write_backup_unguarded(job, progress);
    } catch (const std::exception& e) {
        return Status::failure(backup_exception_text(e));
    }
}

}  // namespace kavelo::store
