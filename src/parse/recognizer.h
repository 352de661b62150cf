#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavelo::parse {

// Metadata recognised from a document's text. An absent text means
// "not recognised"; an absent text is distinct from an empty one.
struct RecognitionResult {
    std::optional<std::string> code = std::nullopt;    // number and symbol
    std::optional<std::string> title = std::nullopt;   // title or summary, beginning with the type's name
    std::optional<std::string> type = std::nullopt;    // a known type, or a fixed type name
    std::optional<std::string> issuer = std::nullopt;  // a known issuing body, or the cleaned header line
    std::optional<std::string> signer = std::nullopt;
    std::optional<std::string> position = std::nullopt;  // first letter upper-case, rest lower-case
    std::optional<std::string> date = std::nullopt;      // "%Y-%m-%d"
    std::optional<std::string> field = std::nullopt;     // one of the default fields

    bool operator==(const RecognitionResult&) const = default;
};

// Recognises the fields of one document's text (any size, any line endings, invalid UTF-8
// repaired) against the store's known types (in list order) and the issuing bodies of
// stored documents. Pure: no file, setting or state is read; never fails (a text with
// nothing recognisable gives a record with every text absent). Any thread may call it,
// also several at once.
RecognitionResult recognize_fields(std::string_view text, const std::vector<std::string>& known_types,
                                   const std::vector<std::string>& known_issuers);

}  // namespace kavelo::parse
