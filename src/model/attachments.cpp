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

const FileType* find_file_type(std::string_view extension) {
    for (const FileType& type : FILE_TYPES)
        if (type.extension == extension) return &type;
    return nullptr;
}

const FileType* file_type_of(std::string_view file_name) {
    const auto ext = lowered_extension(file_name);
    return ext ? find_file_type(*ext) : nullptr;
}

std::vector<std::string_view> extensions_in(FileGroup group) {
    std::vector<std::string_view> out;
    for (const FileType& type : FILE_TYPES)
        if (type.group == group) out.push_back(type.extension);
    return out;
}

std::vector<std::string_view> readable_extensions() {
    std::vector<std::string_view> out;
    for (const FileType& type : FILE_TYPES)
        if (type.readable) out.push_back(type.extension);
    return out;
}

std::string mime_type_for(std::string_view file_name) {
    const FileType* type = file_type_of(file_name);
    return std::string(type ? type->mime_type : "application/octet-stream");
}

}  // namespace kavelo::model
