#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavelo::parse {

// Metadata recognised from a document's text. An absent text means "not recognised".
struct RecognitionResult {
    std::optional<std::string> code;
    std::optional<std::string> title;
    std::optional<std::string> type;
    std::optional<std::string> issuer;
    std::optional<std::string> signer;
    std::optional<std::string> position;
    std::optional<std::string> date;   // "%Y-%m-%d"
    std::optional<std::string> field;  // one of the default fields
    // Confidences between 0 and 1, one per text above (0 when absent).
    double code_confidence = 0;
    double title_confidence = 0;
    double type_confidence = 0;
    double issuer_confidence = 0;
    double signer_confidence = 0;
    double position_confidence = 0;
    double date_confidence = 0;
    double field_confidence = 0;
};

// Recognises the fields of one document's text against the store's known types (in list
// order) and the issuing bodies of stored documents. Pure and thread-safe; never fails.
RecognitionResult recognize_fields(std::string_view text, const std::vector<std::string>& known_types,
                                   const std::vector<std::string>& known_issuers);

}  // namespace kavelo::parse
