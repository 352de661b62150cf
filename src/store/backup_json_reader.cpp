// The JSON backup reader: a list of documents, or an object with "documents", "trash",
// "relations", "types" and "fields". The file is read as a stream, one list element at a
// time, and a document's "fileData" data URL is decoded into the staging folder as it
// arrives: neither the backup nor an attachment is ever held whole.
#include <memory>
#include <optional>
#include <utility>

#include "platform/files.h"
#include "platform/paths.h"
#include "store/backup_io.h"
#include "store/backup_plan.h"
#include "store/backup_readers.h"
#include "store/json_stream.h"
#include "text/unicode.h"

namespace kavelo::store {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t READ_CHUNK = 1 << 18;
constexpr std::size_t HEADER_LIMIT = 256;  // "data:" + a type and its parameters

// The backup file itself as a source, read in large pieces.
class FileBytes : public ByteSource {
public:
    explicit FileBytes(platform::InputFile& file) : file_(file) {}
    Result<std::size_t> pull(char* out, std::size_t size) override { return file_.read(out, size); }

private:
    platform::InputFile& file_;
};

// A decoded data URL waiting for the document it belongs to.
struct PendingFile {
    fs::path temp;
    std::string mime;
    bool ok = false;
};

// Decodes the data URLs of "fileData" strings into files of the staging folder, the way
// base64_decode reads a whole one: blanks at both ends of the payload are ignored, "="
// padding is optional, and a payload with any other character, or with bits left over, is
// not a file.
class DataUrlDivert : public StringDivert {
public:
    explicit DataUrlDivert(const fs::path& staging) : staging_(staging) {}
    ~DataUrlDivert() override { discard(); }

    // Documents are objects in the top-level list, or in the lists of a top-level object.
    bool wants(const StringPlace& place) override {
        if (place.key != "fileData") return false;
        return place.top_is_array
                   ? place.depth == 2
                   : place.depth == 3 && (place.top_key == "documents" || place.top_key == "trash");
    }
    void begin() override {
        discard();
        header_.clear();
        in_payload_ = false;
        valid_ = true;
        quad_ = 0;
        quad_len_ = 0;
        pads_ = 0;
        trailing_blank_ = false;
        written_any_ = false;
        out_.reset();
        buffer_.clear();
        pending_.emplace();
        pending_->temp = staging_ / platform::path_from_utf8("json#" + std::to_string(count_++));
    }
    void feed(std::string_view bytes) override {
        if (!valid_) return;
        std::size_t i = 0;
        if (!in_payload_) {
            const std::size_t comma = bytes.find(',');
            header_.append(bytes.substr(0, comma));
            if (header_.size() > HEADER_LIMIT) return invalidate();
            if (comma == std::string_view::npos) return;
            if (header_.compare(0, 5, "data:") != 0) return invalidate();
            in_payload_ = true;
            i = comma + 1;
        }
        for (; i < bytes.size() && valid_; ++i) payload_char(bytes[i]);
        if (buffer_.size() >= READ_CHUNK) flush();
    }
    void end() override {
        if (!pending_) return;
        if (valid_ && in_payload_) {
            // Bits left over from an incomplete group must be none, as the whole decoder asks.
            if (quad_len_ == 1) {
                invalidate();
            } else if (quad_len_ > 1) {
                const int bits = quad_len_ * 6;
                const int bytes = bits / 8;
                if (pads_ != 0 && pads_ != 4 - quad_len_) invalidate();
                if ((quad_ & ((1u << (bits - bytes * 8)) - 1)) != 0) invalidate();
                for (int k = 0; valid_ && k < bytes; ++k)
                    buffer_ += static_cast<char>((quad_ >> (bits - 8 * (k + 1))) & 0xFF);
            } else if (pads_ != 0) {
                invalidate();
            }
        } else {
            invalidate();
        }
        if (valid_) flush();
        if (valid_ && out_) {
            if (!(*out_).finish(!platform::can_sync_file_system())) invalidate();
            out_.reset();
        } else if (valid_) {
            // An empty payload: an empty file.
            auto made = OutputFile::create_new(pending_->temp, 1);
            if (!made || !(*made)->finish(!platform::can_sync_file_system())) invalidate();
        }
        if (!valid_) return;
        std::string type = header_.substr(5);
        pending_->mime = type.substr(0, type.find(';'));
        pending_->ok = true;
    }

    // The file decoded for the element just completed, if any; the caller owns it from now.
    std::optional<PendingFile> take() { return std::exchange(pending_, std::nullopt); }
    // Removes a decoded file nobody took.
    void discard() {
        out_.reset();
        if (pending_) remove_quietly(pending_->temp);
        pending_.reset();
    }
    static void remove_quietly(const fs::path& p) {
        std::error_code ignored;
        fs::remove(p, ignored);
    }

private:
    static int value_of(char c) {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    }
    static bool is_blank(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    }
    void payload_char(char c) {
        if (is_blank(c)) {
            // Leading blanks go; one inside the payload ends it, and only blanks may follow.
            if (quad_len_ != 0 || pads_ != 0 || written_any_) trailing_blank_ = true;
            return;
        }
        if (trailing_blank_) return invalidate();
        if (c == '=') {
            if (quad_len_ < 2 || ++pads_ > 4 - quad_len_) return invalidate();
            return;
        }
        if (pads_ != 0) return invalidate();
        const int v = value_of(c);
        if (v < 0) return invalidate();
        quad_ = (quad_ << 6) | static_cast<unsigned>(v);
        written_any_ = true;
        if (++quad_len_ == 4) {
            buffer_ += static_cast<char>((quad_ >> 16) & 0xFF);
            buffer_ += static_cast<char>((quad_ >> 8) & 0xFF);
            buffer_ += static_cast<char>(quad_ & 0xFF);
            quad_ = 0;
            quad_len_ = 0;
        }
    }
    void flush() {
        if (buffer_.empty() || !valid_) return;
        if (!out_) {
            // Created exclusively, under a name of our own ('#' is never in a stem).
            auto made = OutputFile::create_new(pending_->temp, 0);
            if (!made) return invalidate();
            out_ = std::move(*made);
        }
        if (!out_->write(buffer_)) return invalidate();
        buffer_.clear();
    }
    void invalidate() {
        valid_ = false;
        out_.reset();
        if (pending_) remove_quietly(pending_->temp);
    }

    fs::path staging_;
    std::size_t count_ = 0;
    std::optional<PendingFile> pending_;
    std::unique_ptr<OutputFile> out_;
    std::string header_;
    std::string buffer_;
    bool in_payload_ = false;
    bool valid_ = true;
    bool written_any_ = false;
    bool trailing_blank_ = false;
    unsigned quad_ = 0;
    int quad_len_ = 0;
    int pads_ = 0;
};

}  // namespace

Result<ImportedBackup> read_json_backup(const fs::path& path, const fs::path& staging,
                                        const BackupProgressFn& progress_fn) {
    using R = Result<ImportedBackup>;
    auto file = open_backup_file(path, JSON_BACKUP_SIZE_LIMIT, 1);
    if (!file) return R::failure(file.error());
    // The attachments of a JSON backup are at most three quarters of its size.
    if (auto size = (*file)->size()) {
        if (auto room = check_restore_space(staging, *size / 4 * 3); !room) return R::failure(room.error());
    }

    ImportedBackup backup;
    DataUrlDivert divert(staging);
    bool too_many = false;
    std::size_t documents_seen = 0, elements = 0;
    UniqueStrings types(backup.types), fields(backup.fields);
    RestoreProgress progress(progress_fn, 0);
    auto take_doc = [&](std::vector<ImportedDoc>& into, const JsonValue& element, std::size_t i) {
        std::optional<PendingFile> pending = divert.take();
        auto doc = doc_from_value(element, i);
        if (!doc) {
            if (pending) DataUrlDivert::remove_quietly(pending->temp);
            return;
        }
        std::optional<StagedAttachment> staged;
        bool carries = false;
        if (auto it = element.find("fileData"); it != element.end() && it->is_string()) carries = true;
        if (pending && pending->ok) {
            StagedAttachment target = json_attachment_target(element, doc->id, pending->mime, staging);
            // Two documents whose ids share a stem: the second is restored without the file.
            if (!rename_no_replace(pending->temp, target.staged_path))
                staged = std::move(target);
            else
                DataUrlDivert::remove_quietly(pending->temp);
        } else if (pending) {
            DataUrlDivert::remove_quietly(pending->temp);
        }
        const bool lost = !staged && carries;
        into.push_back({std::move(*doc), std::move(staged), lost});
    };

    JsonStreamHandlers handlers;
    handlers.lists = {"documents", "trash", "relations", "types", "fields"};
    handlers.divert = &divert;
    handlers.each_element = [&](std::string_view list, JsonValue&& element, std::size_t i) {
        if (list.empty() || list == "documents" || list == "trash") {
            if (++elements > backup_document_limit()) {
                too_many = true;
                return false;
            }
            if (list == "trash") {
                take_doc(backup.trash, element, i);
            } else {
                take_doc(backup.documents, element, i);
                ++documents_seen;
            }
        } else if (list == "relations") {
            auto r = relation_from_value(element);
            if (r && !r->from.empty() && !r->to.empty()) backup.relations.push_back(std::move(*r));
        } else if (element.is_string()) {
            UniqueStrings& into = list == "types" ? types : fields;
            into.add(text::trim(element.get_ref<const std::string&>()));
            if (into.size() > BACKUP_CATEGORY_LIMIT) {
                too_many = true;
                return false;
            }
        }
        divert.discard();
        return true;
    };
    FileBytes bytes(**file);
    StreamedJson parsed = parse_json_stream(bytes, handlers);
    file->reset();
    divert.discard();
    if (too_many) {
        const bool documents = elements > backup_document_limit();
        return R::failure(documents ? too_many_error(TOO_MANY_DOCUMENTS, backup_document_limit())
                                    : too_many_error(TOO_MANY_CATEGORIES, BACKUP_CATEGORY_LIMIT));
    }
    if (parsed.read_failed) return R::failure(std::string(CANNOT_READ_FILE_ERROR) + parsed.read_error);
    if (!parsed.value) return R::failure(parsed.error);
    const JsonValue& root = *parsed.value;

    // What the whole-value reader took: the top-level list, or the object's "documents" list;
    // from an object, "trash" only when it is a list, and "types" and "fields" likewise.
    const bool listed = root.is_array() || (root.is_object() && root.contains("documents") &&
                                            root.find("documents")->is_array());
    if (!listed) return R::failure(std::string(NO_DOCUMENT_LIST_ERROR));
    progress.set_total(documents_seen);
    progress.report(documents_seen);
    if (backup.documents.empty()) return R::failure(std::string(NO_VALID_DOCUMENT_ERROR));
    return backup;
}

}  // namespace kavelo::store
