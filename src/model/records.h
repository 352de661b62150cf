#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/shared_text.h"

namespace kavelo::model {

// One document. Fields are in the order the data file writes them. The texts are shared
// blocks (see SharedText): a million documents hold their strings in one block each, and the
// texts many documents repeat (type, field, issuer, signer, position, dates, file type) once
// when they were read through SharedText::pooled.
struct Doc {
    SharedText id;
    SharedText code;
    SharedText title;
    SharedText type;
    SharedText field;
    SharedText issuer;
    SharedText signer;
    SharedText position;
    SharedText date;  // "%Y-%m-%d" or empty
    SharedText note;
    OptionalText fileName;
    OptionalText fileType;
    SharedText updatedAt;
    OptionalText deletedAt;
    // Accent-folded search text; memory only, never written.
    SharedText cached_search_text;
    bool starred = false;
    bool frequent = false;
    bool hasFile = false;

    bool operator==(const Doc&) const = default;
};

// A typed, directed link between two documents.
struct Relation {
    SharedText id;
    SharedText from;
    SharedText to;
    SharedText type;
    SharedText createdAt;

    bool operator==(const Relation&) const = default;
};

// The whole store: the unit of loading, saving and backing up.
struct Data {
    std::vector<Doc> docs;
    std::vector<Doc> trash;
    std::vector<std::string> types;
    std::vector<std::string> fields;
    std::vector<Relation> relations;

    bool operator==(const Data&) const = default;
};

struct RelationKind {
    std::string_view key;
    std::string_view label;
};

inline constexpr std::array<RelationKind, 5> RELATION_KINDS{{
    {"amendment", "Sửa đổi / bổ sung"},
    {"replaces", "Thay thế"},
    {"guides", "Hướng dẫn"},
    {"basis", "Căn cứ"},
    {"related", "Liên quan"},
}};

// The label of the kind whose key equals `key` byte for byte; "Liên quan" otherwise.
std::string relation_kind_label(std::string_view key);

// The key under which two documents' numbers and symbols count as the same: the code trimmed
// and lower-cased (full Unicode lower-casing).
std::string code_key(std::string_view code);

}  // namespace kavelo::model
