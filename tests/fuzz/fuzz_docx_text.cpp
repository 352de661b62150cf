// The DOCX body's text walk on any bytes: tags, unclosed tags, field instructions and
// entities in any order. The text never grows past the body it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "extract/docx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    const std::string text = kavelo::extract::docx_xml_to_text(xml);
    if (text.size() > xml.size()) std::abort();
    return 0;
}
