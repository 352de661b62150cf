/*
 * Turns relation keys into labels, unknown ones taking the table's last label, and reduces
 * document codes to comparable keys.
 */
#include "model/records.h"

#include "text/unicode.h"

namespace kavelo::model {

std::string relation_kind_label(std::string_view key) {
    for (const auto& kind : RELATION_KINDS)
        if (kind.key == key) return std::string(kind.label);
    return std::string(RELATION_KINDS.back().label);
}

std::string code_key(std::string_view code) { return text::to_lower(text::trim(code)); }

}  // namespace kavelo::model
