#include "model/attachments.h"

#include <optional>

#include "platform/paths.h"
#include "text/unicode.h"

namespace kavelo::model {
namespace {

bool is_ascii_alnum(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Lower-cased text after the last ".", or nothing when there is no ".".
std::optional<std::string> lowered_extension(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return text::to_lower(name.substr(dot + 1));
}

}  // namespace

std::string safe_file_stem(std::string_view id) {
    std::string out;
    out.reserve(id.size());
    for (char32_t cp : text::to_code_points(id))
        out.push_back(is_ascii_alnum(cp) || cp == '-' ? static_cast<char>(cp) : '_');
    return out;
}

std::string attachment_extension(std::string_view file_name) {
    auto ext = lowered_extension(file_name);
    if (!ext || ext->empty() || ext->size() > 10) return "bin";
    for (unsigned char c : *ext)
        if (!is_ascii_alnum(c)) return "bin";
    return *ext;
}

std::filesystem::path attachment_path(const std::filesystem::path& data_dir, std::string_view id,
                                      std::string_view file_name) {
    return data_dir / "files" /
           platform::path_from_utf8(safe_file_stem(id) + "." + attachment_extension(file_name));
}

std::string mime_type_for(std::string_view file_name) {
    auto ext = lowered_extension(file_name);
    if (!ext) return "application/octet-stream";
    static constexpr std::pair<std::string_view, std::string_view> TYPES[] = {
        {"pdf", "application/pdf"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"doc", "application/msword"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"txt", "text/plain"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"bmp", "image/bmp"},
    };
    for (const auto& [e, type] : TYPES)
        if (*ext == e) return std::string(type);
    return "application/octet-stream";
}

}  // namespace kavelo::model
