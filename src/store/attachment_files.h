#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/records.h"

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
// + ".", except a file that another document of `store` (one with a different id) resolves
// to: ids that differ only in replaced characters share a stem. Failures are ignored.
// UI thread.
void remove_attachment_files(const std::filesystem::path& data_dir, std::string_view id,
                             const model::Data& store);

}  // namespace kavelo::store
