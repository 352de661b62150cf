// The backups' JSON values on any bytes: the strict parse, then the lenient record readers
// over whatever it accepted, as a restore reads documents.json and relations.json.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "store/backup_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavelo;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Result<store::JsonValue> parsed = store::parse_json(text);
    if (!parsed.ok()) return 0;
    const store::JsonValue& value = *parsed;
    if (value.is_array()) {
        const store::JsonList& list = value.get_ref<const store::JsonList&>();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (auto doc = store::doc_from_value(list[i], i)) (void)store::doc_to_value(*doc).dump();
        const auto relations = store::relations_from_values(list);
        (void)store::relations_value(relations).dump();
        std::size_t position = 0;
        while (store::next_relation_from_value(list, position)) {
        }
        std::vector<std::string> strings;
        store::append_unique_strings(value, strings);
    } else {
        (void)store::doc_from_value(value, 0);
        (void)store::relation_from_value(value);
    }
    (void)store::read_json_list_entry(std::optional<std::string>(text));
    (void)store::read_json_value_entry(std::optional<std::string>(text));
    return 0;
}
