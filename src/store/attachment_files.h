#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/records.h"
#include "platform/new_file.h"
#include "platform/result.h"

namespace kavelo::store {

// A document's attachment file with the name and MIME type a backup records for it.
struct ResolvedAttachment {
    std::filesystem::path path;
    std::string file_name;  // stored fileName (even empty), else DEFAULT_ATTACHMENT_NAME
    std::string mime;       // stored non-empty fileType, else mime_type_for(file_name)
};

// The document's attachment path when hasFile is set and something exists there; nothing
// otherwise. Only reads the file system; any thread.
std::optional<std::filesystem::path> existing_attachment_path(const std::filesystem::path& data_dir,
                                                              const model::Doc& doc);
std::optional<ResolvedAttachment> resolve_attachment(const std::filesystem::path& data_dir,
                                                     const model::Doc& doc);
// Documents of docs and trash whose attachment exists: the total of backup progress.
std::size_t count_attachments(const std::filesystem::path& data_dir, const model::Data& data);

// Deletes every file of the attachments folder whose name begins with safe_file_stem(id)
// + ".", except `keep` (a file name in that folder, when not empty) and a file that another
// document of `store` (one with a different id) resolves to: ids that differ only in
// replaced characters share a stem. Failures are ignored. UI thread.
void remove_attachment_files(const std::filesystem::path& data_dir, std::string_view id,
                             const model::Data& store, std::string_view keep = {});

// A file chosen as a document's new attachment, copied beside its final name and waiting
// for the save of data.json that names it. Until then the document's earlier attachment is
// untouched.
struct PendingAttachment {
    std::filesystem::path temp;  // the copy: the final name followed by ".tmp"
    std::filesystem::path dest;  // its final name in the attachments folder
    std::string file_name;       // the chosen file's own name (DEFAULT_ATTACHMENT_NAME when none)
    std::string mime;            // mime_type_for(file_name)
};

// Copies `picked` to the temporary name of document `id`'s new attachment. The error is the
// system's text, with `failed_step` telling whether reading `picked` or writing the copy
// failed; no copy is left then.
Result<PendingAttachment> stage_attachment(const std::filesystem::path& data_dir, const std::string& id,
                                           const std::filesystem::path& picked,
                                           platform::CopyStep& failed_step);

// Once data.json names the new attachment: the copy takes its final name (replacing a file
// of that name) and the document's other attachment files go, sparing other documents'
// files. The error is the system's text; the copy then stays under its temporary name.
Status commit_attachment(const std::filesystem::path& data_dir, const std::string& id,
                         const PendingAttachment& pending, const model::Data& store);

// After a save that failed: removes the copy, so the earlier attachment stays the only one.
void discard_attachment(const PendingAttachment& pending);

}  // namespace kavelo::store
