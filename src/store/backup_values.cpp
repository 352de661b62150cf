/*
 * Converts documents, relations and attachments between the model and the JSON of a backup,
 * treating what it reads as possibly malformed. Text goes through parse_json, which measures
 * nesting before the library builds a value; the entry readers wrap it and turn failures into an
 * empty optional. From such values doc_from_value and the relation functions build records,
 * dropping the ones they cannot use instead of failing the whole list. An attachment embedded in a
 * document is decoded and written into the staging folder under a name derived from the document's
 * id. Two functions at the end turn library errors into text.
 */
#include "store/backup_values.h"

#include <algorithm>

#include <minizip/zip.h>
#include <zlib.h>

#include "model/attachments.h"
#include "model/dates.h"
#include "model/ids.h"
#include "model/search_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/backup_io.h"
#include "store/backup_plan.h"
#include "store/json_text.h"
#include "text/unicode.h"

namespace kavelo::store {
namespace {

using model::Doc;
using model::Relation;

// The first place where `text` opens its JSON_DEPTH_LIMIT-th nested array or object, ignoring
// brackets inside strings. nlohmann's parser is not recursive, but destroying and walking a
// value is, so such input is refused before it becomes a value.
std::optional<std::size_t> too_deep_at(std::string_view text) {
    // Counts open brackets in one pass over the bytes without checking that kinds match. UTF-8
    // needs no decoding, because the bytes of a multi-byte character never equal a quote, a
    // backslash or a bracket.
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string. Without this, the brackets in "a\"[[" would be counted as nesting.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth >= JSON_DEPTH_LIMIT) return i;
        } else if (c == ']' || c == '}') {
            // Surplus closing brackets do not take the depth below zero, where they would hide
            // later nesting from the limit; rejecting such text is left to the parser.
            if (depth > 0) --depth;
        }
    }
    return std::nullopt;
}

// A missing key and a value of another type both read as empty, so one odd field does not lose the
// record that holds it.
std::string string_or_empty(const JsonValue& obj, const char* key) {
    auto it = obj.find(key);
    if (it != obj.end() && it->is_string()) return it->get<std::string>();
    return {};
}

bool bool_or_false(const JsonValue& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// The depth check has to come before the parse, and its failure carries a position like a parser
// message. Exceptions of the parser end here as a failed result.
Result<JsonValue> parse_json(std::string_view text) {
    if (auto at = too_deep_at(text)) {
        std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + *at, '\n'));
        auto line_start = text.rfind('\n', *at);
        std::size_t column = line_start == std::string_view::npos ? *at + 1 : *at - line_start;
        return Result<JsonValue>::failure("JSON nested too deeply (" + std::to_string(JSON_DEPTH_LIMIT) +
                                          " levels or more) at line " + std::to_string(line) + ", column " +
                                          std::to_string(column));
    }
    try {
        return JsonValue::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        return Result<JsonValue>::failure(json_error_text(e));
    }
}

// The attachment appears only as its name, type and flag, never its bytes, and the search text is
// left out because doc_from_value rebuilds it.
JsonValue doc_to_value(const Doc& doc) {
    JsonValue v = JsonValue::object();
    v["id"] = doc.id;
    v["code"] = doc.code;
    v["title"] = doc.title;
    v["type"] = doc.type;
    v["field"] = doc.field;
    v["issuer"] = doc.issuer;
    v["signer"] = doc.signer;
    v["position"] = doc.position;
    v["date"] = doc.date;
    v["note"] = doc.note;
    v["starred"] = doc.starred;
    v["frequent"] = doc.frequent;
    v["hasFile"] = doc.hasFile;
    // An absent file name or type is written as null, so the key is always present, whereas
    // deletedAt is written only when set.
    v["fileName"] = doc.fileName ? JsonValue(*doc.fileName) : JsonValue(nullptr);
    v["fileType"] = doc.fileType ? JsonValue(*doc.fileType) : JsonValue(nullptr);
    v["updatedAt"] = doc.updatedAt;
    if (doc.deletedAt) v["deletedAt"] = *doc.deletedAt;
    return v;
}

JsonValue relations_value(const std::vector<Relation>& relations) {
    JsonValue list = JsonValue::array();
    for (const auto& r : relations) {
        list.push_back(JsonValue{
            {"id", r.id}, {"from", r.from}, {"to", r.to}, {"type", r.type}, {"createdAt", r.createdAt}});
    }
    return list;
}

// Only a non-object or a title that is blank after trimming rejects a document; other gaps get
// defaults. The attachment fields hasFile, fileName and fileType are not read here, so they keep
// the defaults of a new Doc.
std::optional<Doc> doc_from_value(const JsonValue& value, std::size_t index) {
    if (!value.is_object()) return std::nullopt;
    std::string title = text::trim(string_or_empty(value, "title"));
    if (title.empty()) return std::nullopt;
    Doc d;
    d.id = text::trim(string_or_empty(value, "id"));
    // The position in the list is appended so that ids generated for two documents of one backup
    // differ even if the generated part were the same.
    if (d.id.empty()) d.id = model::new_record_id("doc") + "_" + std::to_string(index);
    d.title = std::move(title);
    d.code = string_or_empty(value, "code");
    d.type = model::SharedText::pooled(string_or_empty(value, "type"));
    d.field = model::SharedText::pooled(string_or_empty(value, "field"));
    d.issuer = model::SharedText::pooled(string_or_empty(value, "issuer"));
    d.signer = model::SharedText::pooled(string_or_empty(value, "signer"));
    d.position = model::SharedText::pooled(string_or_empty(value, "position"));
    d.date = model::SharedText::pooled(string_or_empty(value, "date"));
    d.note = string_or_empty(value, "note");
    d.starred = bool_or_false(value, "starred");
    d.frequent = bool_or_false(value, "frequent");
    // Time stamps are mostly unique: a pool entry for each would cost more than the text.
    d.updatedAt = string_or_empty(value, "updatedAt");
    if (d.updatedAt.empty()) d.updatedAt = model::now_rfc3339();
    // Tested for presence rather than through string_or_empty, which would turn a document without
    // the key into one with an empty deletion time.
    if (auto it = value.find("deletedAt"); it != value.end() && it->is_string())
        d.deletedAt = it->get<std::string>();
    // Comes last because it works from the fields assigned above.
    model::rebuild_search_text(d);
    return d;
}

// Accepts an object with named fields or an array in the order of NAMES. Fields that are missing
// keep their defaults, but one present with a non-string value fails the relation. For example,
// ["r1", "a", "b"] sets id, from and to, and leaves type and createdAt alone.
Result<Relation> relation_from_value(const JsonValue& value) {
    Relation r;
    // Paired by index with NAMES, so both lists must keep the same order and length.
    model::SharedText* fields[] = {&r.id, &r.from, &r.to, &r.type, &r.createdAt};
    static constexpr const char* NAMES[] = {"id", "from", "to", "type", "createdAt"};
    if (value.is_object()) {
        for (std::size_t i = 0; i < 5; ++i) {
            auto it = value.find(NAMES[i]);
            if (it == value.end()) continue;
            if (!it->is_string())
                return Result<Relation>::failure(std::string("invalid type for relation field `") + NAMES[i] +
                                                 "`");
            *fields[i] = it->get<std::string>();
        }
        return r;
    }
    if (value.is_array()) {
        // Checked before the loop, which would otherwise index past the five entries of fields and
        // NAMES.
        if (value.size() > 5) return Result<Relation>::failure("a relation array holds at most 5 elements");
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_string())
                return Result<Relation>::failure(std::string("invalid type for relation field `") + NAMES[i] +
                                                 "`");
            *fields[i] = value[i].get<std::string>();
        }
        return r;
    }
    return Result<Relation>::failure("a relation must be an object or an array");
}

// Keeps relations whose from or to is empty, unlike next_relation_from_value, which skips them.
std::vector<Relation> relations_from_values(const JsonList& values) {
    std::vector<Relation> out;
    for (const auto& v : values) {
        auto r = relation_from_value(v);
        if (r) out.push_back(std::move(*r));
    }
    return out;
}

// Lets a caller walk the list one usable relation at a time. The position moves past each element
// before it is judged, so skipped ones are not read again: from 0, with an unusable first element
// and a good second one, it returns the second and leaves the position at 2.
std::optional<Relation> next_relation_from_value(const JsonList& values, std::size_t& position) {
    while (position < values.size()) {
        auto r = relation_from_value(values[position++]);
        if (r && !r->from.empty() && !r->to.empty()) return std::move(*r);
    }
    return std::nullopt;
}

std::optional<JsonList> read_json_list_entry(const std::optional<std::string>& bytes) {
    auto value = read_json_value_entry(bytes);
    if (!value || !value->is_array()) return std::nullopt;
    // The array is moved out of the local value, which saves copying every element. An empty array
    // gives an empty list, distinct from the nullopt for an absent, unparsable or non-array entry.
    return std::move(value->get_ref<JsonList&>());
}

std::optional<JsonValue> read_json_value_entry(const std::optional<std::string>& bytes) {
    if (!bytes) return std::nullopt;
    auto value = parse_json(*bytes);
    if (!value) return std::nullopt;
    return std::move(*value);
}

void append_unique_strings(const JsonValue& value, std::vector<std::string>& list) {
    if (!value.is_array()) return;
    // Strings already in the list count as seen, so repeated calls can gather several values into
    // one list. Trimming before the add makes " a " and "a" the same entry and drops blank ones.
    UniqueStrings into(list);
    for (const auto& element : value)
        if (element.is_string()) into.add(text::trim(element.get_ref<const std::string&>()));
}

StagedAttachment json_attachment_target(const JsonValue& value, std::string_view id, std::string_view mime,
                                        const std::filesystem::path& staging) {
    StagedAttachment staged;
    auto name_it = value.find("fileName");
    staged.file_name = name_it != value.end() && name_it->is_string()
                           ? name_it->get<std::string>()
                           : std::string(model::DEFAULT_ATTACHMENT_NAME);
    // The type in the data URL wins over the document's fileType, and the guess from the file name
    // is used only when neither is there.
    if (!mime.empty()) {
        staged.file_type = std::string(mime);
    } else if (auto type_it = value.find("fileType"); type_it != value.end() && type_it->is_string()) {
        staged.file_type = type_it->get<std::string>();
    } else {
        staged.file_type = model::mime_type_for(staged.file_name);
    }
    // The stem comes from the id and only the extension from the file name, so two documents with
    // the same file name still get separate staged files when their stems differ.
    staged.staged_path = staging / platform::path_from_utf8(model::safe_file_stem(id) + "." +
                                                            model::attachment_extension(staged.file_name));
    return staged;
}

std::optional<StagedAttachment> stage_json_attachment(const JsonValue& value, std::string_view id,
                                                      const std::filesystem::path& staging) {
    if (!value.is_object()) return std::nullopt;
    auto data_it = value.find("fileData");
    if (data_it == value.end() || !data_it->is_string()) return std::nullopt;
    const std::string& url = data_it->get_ref<const std::string&>();
    if (url.size() < 5 || url.compare(0, 5, "data:") != 0) return std::nullopt;
    // For "data:image/png;base64,AAAA" the rest is "image/png;base64,AAAA", the header
    // "image/png;base64", the payload "AAAA" and the type "image/png". A header without a
    // semicolon is taken whole as the type.
    std::string_view rest(url);
    rest.remove_prefix(5);
    auto comma = rest.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view header = rest.substr(0, comma);
    std::string payload = text::trim(rest.substr(comma + 1));
    // Decoded before the file is created, so an undecodable payload leaves nothing in the staging
    // folder.
    auto bytes = base64_decode(payload);
    if (!bytes) return std::nullopt;
    StagedAttachment staged = json_attachment_target(value, id, header.substr(0, header.find(';')), staging);

    // Created exclusively: two documents whose ids share a stem must not overwrite each
    // other's staged bytes; the second one is restored without its attachment.
    auto out = OutputFile::create_new(staged.staged_path);
    if (!out) return std::nullopt;
    auto written = (*out)->write(*bytes);
    // Forces this file to the disk by itself only where the platform cannot sync a whole file
    // system at once. It is called even after a failed write, and both results are checked.
    auto finished = (*out)->finish(!platform::can_sync_file_system());
    // A partly written file is removed, since the staging folder may become the attachments folder
    // as a whole.
    if (!written || !finished) {
        std::error_code ec;
        std::filesystem::remove(staged.staged_path, ec);
        return std::nullopt;
    }
    return staged;
}

std::string json_error_text(const std::exception& error) { return error.what(); }

std::string zip_error_text(int code) {
    switch (code) {
        case ZIP_PARAMERROR:
            return "invalid parameter for the ZIP writer";
        case ZIP_BADZIPFILE:
            return "bad ZIP file";
        case ZIP_INTERNALERROR:
            return "internal error of the ZIP writer";
        default: {
            // Codes outside the ZIP writer's own are looked up as zlib's. Where zlib has no text,
            // as for code 0, the number is shown so that the message is never blank.
            const char* z = zError(code);
            return z && *z ? std::string(z) : "ZIP writer error " + std::to_string(code);
        }
    }
}

std::string missing_documents_json_error() { return "Không thấy documents.json"; }

}  // namespace kavelo::store
