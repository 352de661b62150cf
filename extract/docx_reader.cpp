#include "extract/docx_reader.h"

#include <cerrno>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/files.h"
#include "platform/paths.h"
#include "text/unicode.h"

#include <zip.h>

namespace kavelo::extract {

namespace {

constexpr const char* BODY_ENTRY = "word/document.xml";

bool is_tag_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Appends `run` with the five XML entities replaced, each exactly once: "&amp;lt;" gives "&lt;".
void append_unescaped(std::string& out, std::string_view run) {
    static constexpr std::pair<std::string_view, char> ENTITIES[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    for (;;) {
        std::size_t amp = run.find('&');
        if (amp == std::string_view::npos) break;
        out.append(run.substr(0, amp));
        run.remove_prefix(amp);
        std::size_t taken = 1;
        char replaced = '&';
        for (const auto& [entity, c] : ENTITIES)
            if (run.substr(0, entity.size()) == entity) {
                taken = entity.size();
                replaced = c;
                break;
            }
        out += replaced;
        run.remove_prefix(taken);
    }
    out.append(run);
}

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

std::string docx_xml_to_text(std::string_view xml) {
    std::string out;
    out.reserve(xml.size() / 2);
    bool dropping = false;
    std::size_t i = 0;
    while (i < xml.size()) {
        char c = xml[i];
        if (c != '<') {
            // Bytes of a multi-byte character never equal '<', so a byte walk is a character walk.
            std::size_t next = xml.find('<', i);
            if (next == std::string_view::npos) next = xml.size();
            if (!dropping) append_unescaped(out, xml.substr(i, next - i));
            i = next;
            continue;
        }
        std::size_t close = xml.find('>', i + 1);
        std::string_view tag =
            close == std::string_view::npos ? xml.substr(i + 1) : xml.substr(i + 1, close - i - 1);
        i = close == std::string_view::npos ? xml.size() : close + 1;

        bool closing = !tag.empty() && tag.front() == '/';
        std::size_t name_start = tag.find_first_not_of('/');
        std::string_view name =
            name_start == std::string_view::npos ? std::string_view() : tag.substr(name_start);
        std::size_t name_end = 0;
        while (name_end < name.size() && name[name_end] != '/' && !is_tag_space(name[name_end])) ++name_end;
        name = name.substr(0, name_end);

        if (name == "w:instrText") {
            dropping = !closing;
        } else if (name == "w:p") {
            if (closing) out += '\n';
        } else if (name == "w:br" || name == "w:cr") {
            if (!closing) out += '\n';
        } else if (name == "w:tab") {
            if (!closing) out += ' ';
        }
    }
    return out;
}

Result<std::string> read_docx_text(const std::filesystem::path& path) {
    // The archive is read from the file as needed, not loaded whole: pictures in it cost nothing.
    {
        std::ifstream probe(path, std::ios::binary);
        if (!probe)
            return Result<std::string>::failure(
                platform::error_message(std::error_code(errno, std::generic_category())));
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(platform::path_to_utf8(path).c_str(), 0, -1, &error);
    if (!source) {
        zip_error_fini(&error);
        return Result<std::string>::failure(std::string(DOCX_INVALID));
    }
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return Result<std::string>::failure(std::string(DOCX_INVALID));
    }

    zip_int64_t index = zip_name_locate(archive.get(), BODY_ENTRY, ZIP_FL_ENC_RAW);
    if (index < 0) return Result<std::string>::failure(std::string(DOCX_NO_BODY));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        ((stat.valid & ZIP_STAT_SIZE) && stat.size > DOCX_BODY_LIMIT)) {
        return Result<std::string>::failure(std::string(DOCX_NO_BODY));
    }
    std::unique_ptr<zip_file_t, EntryCloser> entry(
        zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!entry) return Result<std::string>::failure(std::string(DOCX_NO_BODY));

    std::string xml;
    if (stat.valid & ZIP_STAT_SIZE) xml.reserve(static_cast<std::size_t>(stat.size));
    char buffer[65536];
    for (;;) {
        zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
        if (n < 0) return Result<std::string>::failure(zip_file_strerror(entry.get()));
        if (n == 0) break;
        xml.append(buffer, static_cast<std::size_t>(n));
        // The stored size can lie; the limit holds for what is actually inflated.
        if (xml.size() > DOCX_BODY_LIMIT) return Result<std::string>::failure(std::string(DOCX_NO_BODY));
    }
    if (!text::is_valid_utf8(xml)) {
        return Result<std::string>::failure("word/document.xml: stream did not contain valid UTF-8");
    }
    return docx_xml_to_text(xml);
}

}  // namespace kavelo::extract
