#pragma once

// Helpers shared by the recognition tests.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/categories.h"
#include "parse/lines.h"
#include "text/unicode.h"

namespace kavelo::parse::testing {

// A Vietnamese test text in both Unicode forms, each with a label for SCOPED_TRACE.
struct TextForm {
    const char* form;
    std::string text;
};

inline std::vector<TextForm> both_forms(std::string_view source) {
    return {{"composed", kavelo::text::to_nfc(source)}, {"decomposed", kavelo::text::to_nfd(source)}};
}

// The prepared lines of a text, as recognize_fields hands them to every step.
inline std::vector<std::string> lines_of(std::string_view source) { return split_clean_lines(source).lines; }

inline std::vector<std::string> default_types() {
    return {model::DEFAULT_DOC_TYPES.begin(), model::DEFAULT_DOC_TYPES.end()};
}

// Lines that hold no number, no date, no type and no start of the body, to push what follows
// them down the text.
inline std::string filler(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "Dòng nội dung thứ " + std::to_string(i + 1) + "\n";
    return out;
}

// Prints an optional text readably in failure messages.
inline std::string shown(const std::optional<std::string>& value) {
    return value ? "\"" + *value + "\"" : std::string("(absent)");
}

}  // namespace kavelo::parse::testing
