#include "model/folding.h"

#include "text/unicode.h"

namespace kavelo::model {

std::string fold_accents(std::string_view text) {
    bool ascii = true;
    for (unsigned char c : text)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return text::to_lower(text);
    std::u32string cps = text::to_code_points(text::to_nfd(text));
    std::string stripped;
    stripped.reserve(text.size());
    for (char32_t cp : cps) {
        if (cp >= 0x300 && cp <= 0x36F) continue;
        if (cp == 0x110 || cp == 0x111) cp = U'd';
        text::append_utf8(stripped, cp);
    }
    return text::to_lower(stripped);
}

}  // namespace kavelo::model
