#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/records.h"

namespace kavelo::testing {

// A document with the given id and title and plausible other fields.
model::Doc make_doc(const std::string& id, const std::string& title, const std::string& code = "");
// Gives `doc` an attachment named `file_name` holding `bytes` in data_dir/files.
void attach(const std::filesystem::path& data_dir, model::Doc& doc, const std::string& file_name,
            const std::string& bytes, const std::string& mime = "application/pdf");

// Every regular file under `folder`, by relative path, with its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder);
// Names of the entries directly in `folder`.
std::vector<std::string> entry_names(const std::filesystem::path& folder);

// ZIP archives through libzip: the entries of an archive in order, a new archive from
// entries (stored uncompressed when `store`), and an archive with entries replaced, added
// (a value) or removed (nothing).
std::vector<std::pair<std::string, std::string>> read_zip(const std::filesystem::path& path);
void make_zip(const std::filesystem::path& path,
              const std::vector<std::pair<std::string, std::string>>& entries, bool store = false);
void edit_zip(const std::filesystem::path& path,
              const std::map<std::string, std::optional<std::string>>& changes);

std::string sha256_hex(const std::string& bytes);

}  // namespace kavelo::testing
