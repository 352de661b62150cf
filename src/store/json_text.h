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

// The data file's text cut into slices of at most `items_per_slice` records each, in file
// order: the slices joined are exactly append_data_json's text. Holds a reference to `data`,
// which must not change while slices are written; write() may run on several threads at once.
class DataJsonSlices {
public:
    explicit DataJsonSlices(const model::Data& data, std::size_t items_per_slice = 2048);
    std::size_t count() const { return slices_.size(); }
    // Writes slice `index` into `out` from its start, growing `out` when it is too small (it
    // is never shrunk, so a buffer used again costs no new memory); returns the bytes used.
    std::size_t write(std::size_t index, std::string& out) const;

private:
    struct Slice {
        int list;
        std::size_t begin;
        std::size_t end;
    };
    const model::Data& data_;
    std::vector<Slice> slices_;
};

// Nesting depth at which every JSON reader of the program refuses its input.
inline constexpr int JSON_DEPTH_LIMIT = 128;

}  // namespace kavelo::store
