#include "app/settings.h"

#include <nlohmann/json.hpp>

#include <string>

#include "platform/files.h"
#include "platform/new_file.h"
#include "store/json_text.h"

namespace kavelo::app {

bool auto_ocr_from_settings(std::string_view bytes) {
    // The reader would skip a byte-order mark; the file must hold the JSON text alone.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return true;
    // parse() without exceptions returns a discarded value for invalid JSON and for any text
    // after the value. Nesting as deep as the data file's limit refuses the file as the
    // data-file reader would; the callback drops those values so they are never built.
    bool too_deep = false;
    const nlohmann::json::parser_callback_t depth_check =
        [&too_deep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                               event == nlohmann::json::parse_event_t::array_start;
            if (opens && depth + 1 >= store::JSON_DEPTH_LIMIT) too_deep = true;
            return !too_deep;
        };
    const nlohmann::json root = nlohmann::json::parse(bytes.begin(), bytes.end(), depth_check, false);
    if (too_deep || root.is_discarded() || !root.is_object()) return true;
    const auto it = root.find("autoOcr");
    if (it == root.end() || !it->is_boolean()) return true;
    return it->get<bool>();
}

bool read_auto_ocr_setting(const std::filesystem::path& data_dir) {
    const Result<std::string> bytes =
        platform::read_file(data_dir / std::string(SETTINGS_FILE), SETTINGS_FILE_MAX_BYTES);
    if (!bytes) return true;
    return auto_ocr_from_settings(*bytes);
}

Status write_auto_ocr_setting(const std::filesystem::path& data_dir, bool enabled) {
    const std::string text = enabled ? R"({"autoOcr":true})" : R"({"autoOcr":false})";
    return platform::write_new_file_atomic(data_dir / std::string(SETTINGS_FILE), text);
}

}  // namespace kavelo::app
