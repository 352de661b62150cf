#include "store/backup_test_support.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/attachments.h"
#include "model/search_text.h"
#include "support/temp_dir.h"

namespace kavelo::testing {

namespace fs = std::filesystem;

model::Doc make_doc(const std::string& id, const std::string& title, const std::string& code) {
    model::Doc d;
    d.id = id;
    d.code = code;
    d.title = title;
    d.type = "Quyết định";
    d.field = "Hành chính";
    d.issuer = "UBND tỉnh";
    d.signer = "Nguyễn Văn A";
    d.position = "Chủ tịch";
    d.date = "2024-03-15";
    d.note = "ghi chú \"trích\"\n";
    d.starred = true;
    d.updatedAt = "2024-03-15T08:00:00.000Z";
    model::rebuild_search_text(d);
    return d;
}

void attach(const fs::path& data_dir, model::Doc& doc, const std::string& file_name, const std::string& bytes,
            const std::string& mime) {
    fs::create_directories(data_dir / "files");
    doc.hasFile = true;
    doc.fileName = file_name;
    doc.fileType = mime;
    write_bytes(model::attachment_path(data_dir, doc.id, file_name), bytes);
}

std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[fs::relative(e.path(), folder).generic_string()] = read_bytes(e.path());
    return out;
}

std::vector<std::string> entry_names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::pair<std::string, std::string>> read_zip(const fs::path& path) {
    std::vector<std::pair<std::string, std::string>> out;
    int err = 0;
    zip_t* za = zip_open(path.string().c_str(), ZIP_RDONLY, &err);
    EXPECT_NE(za, nullptr) << "libzip error " << err;
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        std::string bytes(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (st.size) {
            EXPECT_EQ(zip_fread(f, bytes.data(), st.size), static_cast<zip_int64_t>(st.size));
        }
        zip_fclose(f);
        out.emplace_back(st.name, bytes);
    }
    zip_discard(za);
    return out;
}

void make_zip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries,
              bool store) {
    int err = 0;
    zip_t* za = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, bytes] : entries) {
        void* copy = malloc(bytes.size() + 1);
        memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* src = zip_source_buffer(za, copy, bytes.size(), 1);
        zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << zip_strerror(za);
        if (store) zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

void edit_zip(const fs::path& path, const std::map<std::string, std::optional<std::string>>& changes) {
    auto entries = read_zip(path);
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& [name, bytes] : entries) {
        auto it = changes.find(name);
        if (it == changes.end()) {
            out.emplace_back(name, bytes);
        } else if (it->second) {
            out.emplace_back(name, *it->second);
        }
    }
    for (const auto& [name, bytes] : changes) {
        bool present =
            std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; });
        if (!present && bytes) out.emplace_back(name, *bytes);
    }
    make_zip(path, out);
}

std::string sha256_hex(const std::string& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
        out += HEX[b >> 4];
        out += HEX[b & 15];
    }
    return out;
}

}  // namespace kavelo::testing
