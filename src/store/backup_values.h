#pragma once

// Record-level JSON values of the backups. Backups write documents and relations as general
// JSON values (keys sorted by their bytes) and read them back leniently: an entry that cannot
// be used is skipped rather than failing the whole restore.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/records.h"
#include "platform/result.h"

namespace kavelo::store {

// Objects keep their keys in a std::map, so they are written sorted by bytes.
using JsonValue = nlohmann::json;
using JsonList = JsonValue::array_t;

// An attachment restored into the staging folder, to be moved into the attachments folder.
struct StagedAttachment {
    std::filesystem::path staged_path;
    std::string file_name;  // becomes the document's fileName
    std::string file_type;  // becomes the document's fileType

    bool operator==(const StagedAttachment&) const = default;
};

// Parses one whole JSON text (only blanks may follow the value). Input nested
// JSON_DEPTH_LIMIT levels deep or more is refused before the parser sees it. The error is
// the JSON reader's message.
Result<JsonValue> parse_json(std::string_view text);

// The document object of the data file: "deletedAt" only when set, null fileName/fileType
// when absent, no search text.
JsonValue doc_to_value(const model::Doc& doc);
// One object per relation (createdAt, from, id, to, type), in list order.
JsonValue relations_value(const std::vector<model::Relation>& relations);

// The lenient document reader of restores; nothing when the value is not an object or its
// title is blank. `index` is the entry's position in its list (used for a missing id).
std::optional<model::Doc> doc_from_value(const JsonValue& value, std::size_t index);
// An object with any of the five keys (each a string) or an array of at most five strings.
Result<model::Relation> relation_from_value(const JsonValue& value);
// Every value that reads as a relation, in order; the others are skipped.
std::vector<model::Relation> relations_from_values(const JsonList& values);
// From `position` on, the next value that reads as a relation with both ends named;
// `position` is left after it. Nothing at the end of the list.
std::optional<model::Relation> next_relation_from_value(const JsonList& values, std::size_t& position);

// An optional backup entry's bytes as a JSON array / any JSON value; nothing, silently, when
// the bytes are missing or do not parse (or, for the list, are not an array).
std::optional<JsonList> read_json_list_entry(const std::optional<std::string>& bytes);
std::optional<JsonValue> read_json_value_entry(const std::optional<std::string>& bytes);

// Appends every trimmed, non-empty string element of an array that is not yet in `list`.
void append_unique_strings(const JsonValue& value, std::vector<std::string>& list);

// Where a JSON backup's document object (`value`, with the id `id`) has its attachment staged,
// with the name and type it records; `mime` is the data URL's type, when it has one.
StagedAttachment json_attachment_target(const JsonValue& value, std::string_view id, std::string_view mime,
                                        const std::filesystem::path& staging);

// Decodes the "fileData" data URL of a JSON backup's document object into a new file of the
// staging folder named after `id`. Nothing when there is no usable data URL or the file
// cannot be written; a file already at that name is never replaced.
std::optional<StagedAttachment> stage_json_attachment(const JsonValue& value, std::string_view id,
                                                      const std::filesystem::path& staging);

// The JSON library's own message for a failed parse or write.
std::string json_error_text(const std::exception& error);
// The ZIP writer's own message for one of its (minizip) result codes.
std::string zip_error_text(int code);
// "Không thấy documents.json".
std::string missing_documents_json_error();

}  // namespace kavelo::store
