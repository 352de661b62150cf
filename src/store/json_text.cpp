#include "store/json_text.h"

namespace kavelo::store {
namespace {

void append_optional(std::string& out, const std::optional<std::string>& s) {
    if (s)
        append_json_string(out, *s);
    else
        out += "null";
}

void append_key(std::string& out, std::string_view key) {
    out += '"';
    out += key;
    out += "\":";
}

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                out += "\\u00";
                out += HEX[c >> 4];
                out += HEX[c & 15];
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

void append_doc_json(std::string& out, const model::Doc& d) {
    out += '{';
    append_key(out, "id"), append_json_string(out, d.id), out += ',';
    append_key(out, "code"), append_json_string(out, d.code), out += ',';
    append_key(out, "title"), append_json_string(out, d.title), out += ',';
    append_key(out, "type"), append_json_string(out, d.type), out += ',';
    append_key(out, "field"), append_json_string(out, d.field), out += ',';
    append_key(out, "issuer"), append_json_string(out, d.issuer), out += ',';
    append_key(out, "signer"), append_json_string(out, d.signer), out += ',';
    append_key(out, "position"), append_json_string(out, d.position), out += ',';
    append_key(out, "date"), append_json_string(out, d.date), out += ',';
    append_key(out, "note"), append_json_string(out, d.note), out += ',';
    append_key(out, "starred"), out += d.starred ? "true," : "false,";
    append_key(out, "frequent"), out += d.frequent ? "true," : "false,";
    append_key(out, "hasFile"), out += d.hasFile ? "true," : "false,";
    append_key(out, "fileName"), append_optional(out, d.fileName), out += ',';
    append_key(out, "fileType"), append_optional(out, d.fileType), out += ',';
    append_key(out, "updatedAt"), append_json_string(out, d.updatedAt);
    if (d.deletedAt) {
        out += ',';
        append_key(out, "deletedAt"), append_json_string(out, *d.deletedAt);
    }
    out += '}';
}

void append_relation_json(std::string& out, const model::Relation& r) {
    out += '{';
    append_key(out, "id"), append_json_string(out, r.id), out += ',';
    append_key(out, "from"), append_json_string(out, r.from), out += ',';
    append_key(out, "to"), append_json_string(out, r.to), out += ',';
    append_key(out, "type"), append_json_string(out, r.type), out += ',';
    append_key(out, "createdAt"), append_json_string(out, r.createdAt);
    out += '}';
}

void write_relations(std::string& out, const std::vector<model::Relation>& relations) {
    out += '[';
    for (std::size_t i = 0; i < relations.size(); ++i) {
        if (i) out += ',';
        append_relation_json(out, relations[i]);
    }
    out += ']';
}

std::string data_to_json(const model::Data& data) {
    std::string out;
    out.reserve(128);
    auto docs = [&](const std::vector<model::Doc>& list) {
        out += '[';
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i) out += ',';
            append_doc_json(out, list[i]);
        }
        out += ']';
    };
    auto strings = [&](const std::vector<std::string>& list) {
        out += '[';
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i) out += ',';
            append_json_string(out, list[i]);
        }
        out += ']';
    };
    out += "{\"docs\":";
    docs(data.docs);
    out += ",\"trash\":";
    docs(data.trash);
    out += ",\"types\":";
    strings(data.types);
    out += ",\"fields\":";
    strings(data.fields);
    out += ",\"relations\":";
    write_relations(out, data.relations);
    out += '}';
    return out;
}

}  // namespace kavelo::store
