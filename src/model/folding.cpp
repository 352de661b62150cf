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
    // U+0130 (capital I with dot above) is kept whole through the decomposition, so that its
    // dot is produced by the lower-casing below and stays: "İ" folds to "i" + U+0307.
    std::u32string cps;
    std::size_t start = 0;
    static constexpr std::string_view DOTTED_I = "\u0130";
    while (start <= text.size()) {
        std::size_t at = text.find(DOTTED_I, start);
        std::size_t end = at == std::string_view::npos ? text.size() : at;
        cps += text::to_code_points(text::to_nfd(text.substr(start, end - start)));
        if (at == std::string_view::npos) break;
        cps += U'\u0130';
        start = at + DOTTED_I.size();
    }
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
