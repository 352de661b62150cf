#include "parse/recognizer.h"

namespace kavelo::parse {

RecognitionResult recognize_fields(std::string_view, const std::vector<std::string>&, const std::vector<std::string>&) {
    return {};
}

}  // namespace kavelo::parse
