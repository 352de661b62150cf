#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"

namespace kavelo::store {

// Compact JSON writing in the data file's exact form: no whitespace, raw UTF-8, only the
// escapes JSON requires (short forms for \b \t \n \f \r, \u00xx for other controls).
void append_json_string(std::string& out, std::string_view s);
void append_doc_json(std::string& out, const model::Doc& doc);
void append_relation_json(std::string& out, const model::Relation& rel);
// [relation,...] with members in record order id, from, to, type, createdAt.
void write_relations(std::string& out, const std::vector<model::Relation>& relations);
std::string data_to_json(const model::Data& data);
void append_data_json(std::string& out, const model::Data& data);

// Nesting depth at which every JSON reader of the program refuses its input.
inline constexpr int JSON_DEPTH_LIMIT = 128;

}  // namespace kavelo::store
