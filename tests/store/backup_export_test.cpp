#include "store/backup_export.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <zip.h>

#include <ctime>

#include "store/backup_test_support.h"
#include "store/backup_values.h"
#include "support/temp_dir.h"

namespace kavelo::store {
namespace {

namespace fs = std::filesystem;
using testing::attach;
using testing::make_doc;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

using Calls = std::vector<std::pair<std::size_t, std::size_t>>;

BackupJob job_for(const TempDir& dir, model::Data data, const fs::path& target, bool zip) {
    BackupJob job;
    job.data_dir = dir.path();
    job.data = std::move(data);
    job.path = target;
    job.choice = zip;
    return job;
}

// The export time (always 24 characters, "YYYY-MM-DDTHH:MM:SS.mmmZ") replaced by TIME.
std::string without_time(std::string text) {
    const std::string key = "\"exportedAt\": \"";
    auto at = text.find(key);
    if (at == std::string::npos || text.size() < at + key.size() + 24) return text;
    std::string stamp = text.substr(at + key.size(), 24);
    EXPECT_TRUE(stamp[4] == '-' && stamp[10] == 'T' && stamp[19] == '.' && stamp[23] == 'Z') << stamp;
    return text.replace(at + key.size(), 24, "TIME");
}

TEST(WriteBackup, EmptyStoreZipHasTheFiveJsonEntries) {
    TempDir dir;
    Calls calls;
    auto st = write_backup(job_for(dir, {}, dir / "b.zip", true),
                           [&](auto d, auto t) { calls.emplace_back(d, t); });
    ASSERT_TRUE(st) << st.error();
    EXPECT_EQ(calls, (Calls{{0, 0}}));
    auto entries = testing::read_zip(dir / "b.zip");
    std::vector<std::string> names;
    for (auto& e : entries) names.push_back(e.first);
    EXPECT_EQ(names, (std::vector<std::string>{"documents.json", "trash.json", "categories.json",
                                               "relations.json", "manifest.json"}));
    EXPECT_EQ(entries[0].second, "[]");
    EXPECT_EQ(entries[2].second, "{\n  \"fields\": [],\n  \"types\": []\n}");
    EXPECT_EQ(without_time(entries[4].second),
              "{\n  \"app\": \"Kavelo\",\n  \"counts\": {\n    \"documents\": 0,\n    \"files\": 0,\n"
              "    \"relations\": 0,\n    \"trash\": 0\n  },\n  \"exportedAt\": \"TIME\",\n  \"files\": [],\n"
              "  \"format\": \"kvl-zip\",\n  \"version\": 1\n}");

    // Entry options: deflate, 1980-01-01 00:00:00, Unix mode 100644.
    zip_t* za = zip_open((dir / "b.zip").string().c_str(), ZIP_RDONLY, nullptr);
    ASSERT_NE(za, nullptr);
    std::tm epoch{};
    epoch.tm_year = 80;
    epoch.tm_mday = 1;
    epoch.tm_isdst = -1;
    for (zip_uint64_t i = 0; i < 5; ++i) {
        zip_stat_t s;
        zip_stat_index(za, i, 0, &s);
        EXPECT_EQ(s.comp_method, ZIP_CM_DEFLATE);
        EXPECT_EQ(s.mtime, std::mktime(&epoch));
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(za, i, 0, &opsys, &attributes);
        EXPECT_EQ(opsys, ZIP_OPSYS_UNIX);
        EXPECT_EQ(attributes >> 16, 0100644u);
    }
    zip_discard(za);
}

TEST(WriteBackup, EmptyStoreJsonIsTheFixedText) {
    TempDir dir;
    ASSERT_TRUE(write_backup(job_for(dir, {}, dir / "b.json", false), {}));
    EXPECT_EQ(without_time(read_bytes(dir / "b.json")),
              "{\n\"app\": \"Kavelo\", \"format\": \"kvl-json\", \"version\": 2, \"exportedAt\": \"TIME\",\n"
              "\"documents\": [],\n\"trash\": [],\n\"types\": [], \"fields\": [], \"relations\": []\n}");
}

TEST(WriteBackup, ZipCarriesAttachmentsWithTheirDigests) {
    TempDir dir;
    model::Data data;
    data.docs = {make_doc("doc_1", "Một"), make_doc("doc_2", "Hai"), make_doc("doc_3", "Ba")};
    attach(dir.path(), data.docs[0], "Quyết định.PDF", "pdf bytes");
    data.docs[1].hasFile = true;  // its file is gone
    data.docs[1].fileName = "gone.pdf";
    data.trash = {make_doc("doc_4", "Bốn")};
    data.trash[0].deletedAt = "2024-05-01T00:00:00.000Z";
    attach(dir.path(), data.trash[0], "", "");
    data.trash[0].fileName.reset();
    data.types = {"Quyết định"};
    data.fields = {"Hành chính"};
    data.relations = {{"rel_1", "doc_1", "doc_3", "basis", "2024-01-01T00:00:00.000Z"}};
    ASSERT_TRUE(write_backup(job_for(dir, data, dir / "b.zip", true), {}));

    auto entries = testing::read_zip(dir / "b.zip");
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"files/doc_1.pdf", "pdf bytes"}));
    EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{"files/doc_4.bin", ""}));
    auto manifest = *parse_json(entries[6].second);
    EXPECT_EQ(manifest["counts"],
              (JsonValue{{"documents", 3}, {"files", 2}, {"relations", 1}, {"trash", 1}}));
    EXPECT_EQ(manifest["files"][0], (JsonValue{{"docId", "doc_1"},
                                               {"fileName", "Quyết định.PDF"},
                                               {"fileType", "application/pdf"},
                                               {"path", "files/doc_1.pdf"},
                                               {"sha256", testing::sha256_hex("pdf bytes")},
                                               {"size", 9}}));
    EXPECT_EQ(manifest["files"][1]["fileName"], "tep_dinh_kem");
    EXPECT_EQ(manifest["files"][1]["sha256"], testing::sha256_hex(""));
    auto docs = *parse_json(entries[2].second);
    EXPECT_EQ(docs[1]["fileName"], "gone.pdf");  // stored values, not resolved ones
    EXPECT_EQ(entries[2].second.substr(0, 24), "[\n  {\n    \"code\": \"\",\n  ");
    EXPECT_TRUE((*parse_json(entries[3].second))[0]["fileName"].is_null());
    EXPECT_EQ(
        entries[5].second,
        "[\n  {\n    \"createdAt\": \"2024-01-01T00:00:00.000Z\",\n    \"from\": \"doc_1\",\n    \"id\": "
        "\"rel_1\",\n    \"to\": \"doc_3\",\n    \"type\": \"basis\"\n  }\n]");
}

TEST(WriteBackup, JsonInlinesLargeAttachmentsAsOneDataUrl) {
    TempDir dir;
    model::Data data;
    data.docs = {make_doc("doc_1", "Một"), make_doc("doc_2", "Hai")};
    std::string big(49152 * 2 + 7, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
    attach(dir.path(), data.docs[0], "a.pdf", big, "");
    data.relations = {{"r", "doc_1", "doc_2", "guides", "t"}};
    ASSERT_TRUE(write_backup(job_for(dir, data, dir / "b.json", false), {}));
    std::string text = read_bytes(dir / "b.json");
    auto root = *parse_json(text);
    const std::string url = root["documents"][0]["fileData"];
    ASSERT_EQ(url.rfind("data:application/pdf;base64,", 0), 0u);
    std::string b64 = url.substr(28);
    EXPECT_EQ(b64.find('='), b64.size() - 2);  // 98,311 bytes: one byte over a multiple of 3
    std::string decoded(big.size(), '\0');
    std::size_t len = 0;
    ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), b64.data(),
                                b64.size(), nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL),
              0);
    EXPECT_EQ(len, big.size());
    EXPECT_EQ(decoded, big);
    EXPECT_EQ(root["documents"][0]["fileType"], "application/pdf");
    EXPECT_NE(text.find("\"updatedAt\":\"2024-03-15T08:00:00.000Z\",\"fileData\": \"data:"),
              std::string::npos);
    EXPECT_NE(
        text.find("\"relations\": [{\"id\":\"r\",\"from\":\"doc_1\",\"to\":\"doc_2\",\"type\":\"guides\","
                  "\"createdAt\":\"t\"}]\n}"),
        std::string::npos);
    EXPECT_NE(text.find("}],\n\"trash\": []"), std::string::npos);
    EXPECT_NE(text.find("\"},{\"code\""), std::string::npos) << "documents are separated by a bare comma";
}

TEST(WriteBackup, ReportsProgressEveryTenAttachmentsAndAtTheEnd) {
    for (bool zip : {true, false}) {
        SCOPED_TRACE(zip ? "zip" : "json");
        TempDir dir;
        model::Data data;
        for (int i = 0; i < 25; ++i) {
            data.docs.push_back(make_doc("doc_" + std::to_string(i), "T"));
            attach(dir.path(), data.docs.back(), "a.txt", "x");
        }
        Calls calls;
        ASSERT_TRUE(write_backup(job_for(dir, data, dir / "b.bak", zip),
                                 [&](auto d, auto t) { calls.emplace_back(d, t); }));
        EXPECT_EQ(calls, (Calls{{10, 25}, {20, 25}, {25, 25}, {25, 25}}));
    }
}

TEST(WriteBackup, FailureLeavesTheTargetAsItWas) {
    struct Row {
        const char* name;
        bool zip;
        std::string target;  // relative to the data folder
        bool attachment_is_folder;
        bool same_stem;
        std::string error;  // a part of the expected text
    };
    const std::vector<Row> rows = {
        {"missing folder", true, "nowhere/b.zip", false, false, "No such file or directory"},
        {"missing folder json", false, "nowhere/b.json", false, false, "No such file or directory"},
        {"unreadable attachment zip", true, "b.zip", true, false, "Is a directory"},
        {"unreadable attachment json", false, "b.json", true, false, "Is a directory"},
        {"two entries of one name", true, "b.zip", false, true,
         "duplicate file name in the archive: files/a_b.pdf"},
        {"over data.json", true, "data.json", false, false, std::string(EXPORT_INTO_STORE_ERROR)},
        {"over data.json.bak", false, "./data.json.bak", false, false, std::string(EXPORT_INTO_STORE_ERROR)},
        {"into files", true, "files/x.zip", false, false, std::string(EXPORT_INTO_STORE_ERROR)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        model::Data data;
        data.docs = {make_doc("a/b", "T")};
        attach(dir.path(), data.docs[0], "a.pdf", "bytes");
        if (row.same_stem) {
            data.docs.push_back(make_doc("a:b", "U"));
            data.docs[1].hasFile = true;
            data.docs[1].fileName = "b.pdf";
        }
        if (row.attachment_is_folder) {
            fs::remove(dir / "files" / "a_b.pdf");
            fs::create_directories(dir / "files" / "a_b.pdf");
        }
        write_bytes(dir / "data.json", "{}");
        write_bytes(dir / "data.json.bak", "{}");
        if (!fs::exists(dir / row.target) && fs::exists((dir / row.target).parent_path()))
            write_bytes(dir / row.target, "OLD");
        auto before = testing::snapshot(dir.path());
        Calls calls;
        auto st = write_backup(job_for(dir, data, dir / row.target, row.zip),
                               [&](auto d, auto t) { calls.emplace_back(d, t); });
        ASSERT_FALSE(st);
        EXPECT_NE(st.error().find(row.error), std::string::npos) << st.error();
        EXPECT_EQ(testing::snapshot(dir.path()), before);
        for (auto& [d, t] : calls) EXPECT_LT(d, t) << "no final progress after a failure";
    }
}

}  // namespace
}  // namespace kavelo::store
