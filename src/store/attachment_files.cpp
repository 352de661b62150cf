#include "store/attachment_files.h"

#include <set>

#include "model/attachments.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "text/unicode.h"

namespace kavelo::store {

namespace fs = std::filesystem;

std::optional<fs::path> existing_attachment_path(const fs::path& data_dir, const model::Doc& doc) {
    if (!doc.hasFile) return std::nullopt;
    std::string_view name = doc.fileName ? std::string_view(*doc.fileName) : model::DEFAULT_ATTACHMENT_NAME;
    fs::path path = model::attachment_path(data_dir, doc.id, name);
    std::error_code ec;
    auto st = fs::symlink_status(path, ec);
    if (ec || !fs::exists(st)) return std::nullopt;
    return path;
}

std::optional<ResolvedAttachment> resolve_attachment(const fs::path& data_dir, const model::Doc& doc) {
    auto path = existing_attachment_path(data_dir, doc);
    if (!path) return std::nullopt;
    ResolvedAttachment r;
    r.path = std::move(*path);
    r.file_name = doc.fileName ? doc.fileName->str() : std::string(model::DEFAULT_ATTACHMENT_NAME);
    r.mime = doc.fileType && !doc.fileType->empty() ? doc.fileType->str() : model::mime_type_for(r.file_name);
    return r;
}

std::size_t count_attachments(const fs::path& data_dir, const model::Data& data) {
    std::size_t n = 0;
    for (const auto* list : {&data.docs, &data.trash})
        for (const auto& doc : *list)
            if (existing_attachment_path(data_dir, doc)) ++n;
    return n;
}

void remove_attachment_files(const fs::path& data_dir, std::string_view id, const model::Data& store,
                             std::string_view keep) {
    const std::string prefix = model::safe_file_stem(id) + ".";
    std::set<std::string> kept;
    if (!keep.empty()) kept.insert(std::string(keep));
    for (const auto* list : {&store.docs, &store.trash})
        for (const auto& doc : *list)
            if (doc.id != id)
                if (auto p = existing_attachment_path(data_dir, doc))
                    kept.insert(platform::path_to_utf8(p->filename()));

    std::error_code ec;
    fs::directory_iterator it(data_dir / "files", ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        std::string name = text::make_valid_utf8(platform::path_to_utf8(it->path().filename()));
        if (name.compare(0, prefix.size(), prefix) != 0 || kept.count(name)) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

Result<PendingAttachment> stage_attachment(const fs::path& data_dir, const std::string& id,
                                           const fs::path& picked, platform::CopyStep& failed_step) {
    PendingAttachment pending;
    pending.file_name = text::make_valid_utf8(platform::path_to_utf8(picked.filename()));
    if (pending.file_name.empty()) pending.file_name = std::string(model::DEFAULT_ATTACHMENT_NAME);
    pending.mime = model::mime_type_for(pending.file_name);
    pending.dest = model::attachment_path(data_dir, id, pending.file_name);
    pending.temp = pending.dest;
    pending.temp += ".tmp";
    // A folder at the final name would make the rename after the save fail: refused now,
    // while nothing has changed.
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(pending.dest, ec))) {
        failed_step = platform::CopyStep::WRITE;
        return Result<PendingAttachment>::failure(
            platform::error_message(std::make_error_code(std::errc::is_a_directory)));
    }
    if (Status copied = platform::copy_to_new_file(picked, pending.temp, &failed_step); !copied)
        return Result<PendingAttachment>::failure(copied.error());
    return pending;
}

Status commit_attachment(const fs::path& data_dir, const std::string& id, const PendingAttachment& pending,
                         const model::Data& store) {
    if (Status moved = platform::replace_file(pending.temp, pending.dest); !moved) return moved;
    remove_attachment_files(data_dir, id, store, platform::path_to_utf8(pending.dest.filename()));
    return {};
}

void discard_attachment(const PendingAttachment& pending) {
    std::error_code ignored;
    fs::remove(pending.temp, ignored);
}

}  // namespace kavelo::store
