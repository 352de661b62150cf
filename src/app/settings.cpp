#include "app/settings.h"

#include <nlohmann/json.hpp>

#include <string>

#include "platform/files.h"

namespace kavelo::app {

bool auto_ocr_from_settings(std::string_view bytes) {
    // The reader would skip a byte-order mark; the file must hold the JSON text alone.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return true;
    // parse() without exceptions returns a discarded value for invalid JSON and for any text
    // after the value.
    const nlohmann::json root = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return true;
    const auto it = root.find("autoOcr");
    if (it == root.end() || !it->is_boolean()) return true;
    return it->get<bool>();
}

bool read_auto_ocr_setting(const std::filesystem::path& data_dir) {
    const Result<std::string> bytes = platform::read_file(data_dir / std::string(SETTINGS_FILE));
    if (!bytes) return true;
    return auto_ocr_from_settings(*bytes);
}

Status write_auto_ocr_setting(const std::filesystem::path& data_dir, bool enabled) {
    const std::string text = enabled ? R"({"autoOcr":true})" : R"({"autoOcr":false})";
    return platform::write_file_atomic(data_dir / std::string(SETTINGS_FILE), text);
}

}  // namespace kavelo::app
