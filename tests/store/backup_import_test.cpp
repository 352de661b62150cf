#include "store/backup_import.h"

#include <gtest/gtest.h>

#include "store/backup_test_support.h"
#include "model/categories.h"
#include "platform/files.h"
#include "store/backup_export.h"
#include "store/data_file.h"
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

// A store with every kind of record: attachments on active and trashed documents, one
// document whose file has vanished, relations, own types and fields.
model::Data sample_store(const fs::path& dir) {
    model::Data data;
    data.docs = {make_doc("doc_1718000000000_0a1b2c3d", "Quyết định về việc A", "12/QĐ-UBND"),
                 make_doc("doc_2", "Công văn B", "34/CV"), make_doc("doc_3", "Không đính kèm", "")};
    data.docs[1].frequent = true;
    data.docs[1].starred = false;
    attach(dir, data.docs[0], "Quyết định số 12.PDF", std::string("%PDF-1.4\0\xff\x01", 11));
    attach(dir, data.docs[1], "cv.docx", std::string(70000, 'q'), "");
    data.docs[2].hasFile = true;
    data.docs[2].fileName = "gone.txt";
    data.trash = {make_doc("doc_4", "Đã xóa", "56/TB")};
    data.trash[0].deletedAt = "2024-06-01T10:00:00.000Z";
    attach(dir, data.trash[0], "ảnh.png", "png", "image/png");
    data.types = {"Quyết định", "Công văn riêng"};
    data.fields = {"Hành chính", "Lĩnh vực riêng"};
    data.docs[1].type = "Công văn riêng";
    data.relations = {{"rel_1", "doc_2", "doc_1718000000000_0a1b2c3d", "guides", "2024-01-02T00:00:00.000Z"},
                      {"rel_2", "doc_3", "doc_2", "related", "2024-01-03T00:00:00.000Z"}};
    return data;
}

Status save(const fs::path& dir, const model::Data& data) {
    StoreLocation loc{dir, true};
    return save_data(loc, data);
}

model::Data load(const fs::path& dir) {
    auto parsed = parse_data(read_bytes(dir / "data.json"));
    EXPECT_TRUE(parsed) << parsed.error();
    return parsed ? *parsed : model::Data{};
}

model::Data without_search_text(model::Data d) {
    for (auto* list : {&d.docs, &d.trash})
        for (auto& doc : *list) doc.cached_search_text.clear();
    return d;
}

BackupJob import_job(const fs::path& dir, model::Data data, const fs::path& backup, ImportMode mode) {
    BackupJob job;
    job.data_dir = dir;
    job.data = std::move(data);
    job.path = backup;
    job.choice = mode == ImportMode::MERGE;
    return job;
}

void expect_no_leftover_folders(const fs::path& dir) {
    for (const auto& name : testing::entry_names(dir)) {
        EXPECT_NE(name.rfind("files.staging-", 0), 0u) << name;
        EXPECT_NE(name.rfind("files.old-", 0), 0u) << name;
    }
}

void export_to(const fs::path& dir, const model::Data& data, const fs::path& target) {
    BackupJob job;
    job.data_dir = dir;
    job.data = data;
    job.path = target;
    std::string ext = target.extension().string();
    job.choice = ext == ".zip" || ext == ".ZIP";
    auto st = write_backup(job, {});
    ASSERT_TRUE(st) << st.error();
}

TEST(ImportBackup, ReplaceIntoAnEmptyFolderGivesBackTheStore) {
    for (const char* name : {"backup.zip", "backup.json", "BACKUP.ZIP"}) {
        SCOPED_TRACE(name);
        TempDir src, dst, out;
        model::Data data = sample_store(src.path());
        export_to(src.path(), data, out / name);

        auto job = import_job(dst.path(), {}, out / name, ImportMode::REPLACE);
        job.data_file_ok = false;
        Calls calls;
        auto r = run_backup_import(job, [&](auto d, auto t) { calls.emplace_back(d, t); });
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->imported, 3u);
        EXPECT_EQ(r->skipped, 0u);
        EXPECT_EQ(r->trash_imported, 1u);
        EXPECT_TRUE(job.data_file_ok);

        model::Data expected = data;
        expected.docs[2].hasFile = false;  // its file had vanished before the export
        expected.docs[2].fileName.reset();
        expected.docs[2].fileType.reset();
        expected.docs[1].fileType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
        EXPECT_EQ(without_search_text(job.data), without_search_text(expected));
        EXPECT_FALSE(job.data.docs[0].cached_search_text.empty());
        EXPECT_EQ(load(dst.path()), without_search_text(expected));
        EXPECT_EQ(testing::snapshot(dst / "files"), testing::snapshot(src / "files"));
        expect_no_leftover_folders(dst.path());
        // JSON: one step per document element; ZIP: one per restored attachment (3 of 3).
        EXPECT_EQ(calls, (Calls{{3, 3}}));
    }
}

TEST(ImportBackup, MergeIntoItsOwnStoreSkipsEverything) {
    for (const char* name : {"b.zip", "b.json"}) {
        SCOPED_TRACE(name);
        TempDir dir, out;
        model::Data data = sample_store(dir.path());
        ASSERT_TRUE(save(dir.path(), data));
        export_to(dir.path(), data, out / name);
        auto files_before = testing::snapshot(dir / "files");

        auto job = import_job(dir.path(), data, out / name, ImportMode::MERGE);
        auto r = run_backup_import(job, {});
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->imported, 0u);
        EXPECT_EQ(r->skipped, 3u);
        EXPECT_EQ(r->trash_imported, 0u);
        EXPECT_EQ(without_search_text(job.data), without_search_text(data));
        EXPECT_EQ(load(dir.path()), without_search_text(data));
        EXPECT_EQ(testing::snapshot(dir / "files"), files_before);
        expect_no_leftover_folders(dir.path());
    }
}

// JSON backups written by hand: each row is a backup, the store it meets, and what comes out.
TEST(CombineImported, MergeAndReplaceRules) {
    struct Row {
        const char* name;
        ImportMode mode;
        const char* backup;
        std::vector<std::string> docs;   // resulting active ids, in order
        std::vector<std::string> trash;  // resulting trash ids
        std::vector<std::string> relations;
        ImportSummary summary;
    };
    // The store: active e1 (code "12/QĐ") and e2, trashed t1; relation e1->e2.
    const std::vector<Row> rows = {
        {"code differing in case and blanks is a duplicate", ImportMode::MERGE,
         R"({"documents":[{"id":"n1","title":"A","code":"  12/qđ "},{"id":"n2","title":"B","code":""}]})",
         {"n2", "e1", "e2"}, {"t1"}, {"rel_e"}, {1, 1, 0}},
        {"same new id twice: second skipped", ImportMode::MERGE,
         R"({"documents":[{"id":"n1","title":"A"},{"id":"n1","title":"B"}]})", {"n1", "e1", "e2"}, {"t1"},
         {"rel_e"}, {1, 1, 0}},
        {"same id twice when replacing: both kept", ImportMode::REPLACE,
         R"({"documents":[{"id":"n1","title":"A"},{"id":"n1","title":"B"}]})", {"n1", "n1"}, {}, {}, {2, 0, 0}},
        {"trash against seen ids is dropped uncounted", ImportMode::MERGE,
         R"({"documents":[{"id":"n1","title":"A"}],"trash":[{"id":"t1","title":"x"},{"id":"n1","title":"y"},
             {"id":"t2","title":"z"}]})",
         {"n1", "e1", "e2"}, {"t2", "t1"}, {"rel_e"}, {1, 0, 1}},
        {"relations need two active ends and a new id", ImportMode::MERGE,
         R"({"documents":[{"id":"n1","title":"A"},{"id":"e2","title":"dup"}],"trash":[{"id":"t2","title":"z"}],
             "relations":[{"id":"r1","from":"n1","to":"e2","type":"basis"},{"id":"r2","from":"n1","to":"t2"},
             {"id":"rel_e","from":"n1","to":"e1"},{"id":"r3","from":"","to":"e1"},
             {"id":"r4","from":"n1","to":"e1"}]})",
         {"n1", "e1", "e2"}, {"t2", "t1"}, {"rel_e", "r1", "r4"}, {1, 1, 1}},
        {"replace drops relations to trashed documents", ImportMode::REPLACE,
         R"({"documents":[{"id":"n1","title":"A"},{"id":"n2","title":"B"}],"trash":[{"id":"t2","title":"z"}],
             "relations":[{"id":"r1","from":"n1","to":"n2"},{"id":"r2","from":"n1","to":"t2"}]})",
         {"n1", "n2"}, {"t2"}, {"r1"}, {2, 0, 1}},
        {"an array root is the document list", ImportMode::MERGE, R"([{"id":"n1","title":"A"}])",
         {"n1", "e1", "e2"}, {"t1"}, {"rel_e"}, {1, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir, out;
        model::Data store;
        store.docs = {make_doc("e1", "Có", "12/QĐ"), make_doc("e2", "Hai")};
        store.trash = {make_doc("t1", "Rác")};
        store.relations = {{"rel_e", "e1", "e2", "related", "t"}};
        store.types = {"Riêng"};
        store.fields = {"Hành chính"};
        write_bytes(out / "b.json", row.backup);
        auto job = import_job(dir.path(), store, out / "b.json", row.mode);
        auto r = run_backup_import(job, {});
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->imported, row.summary.imported);
        EXPECT_EQ(r->skipped, row.summary.skipped);
        EXPECT_EQ(r->trash_imported, row.summary.trash_imported);
        std::vector<std::string> docs, trash, rels;
        for (auto& d : job.data.docs) docs.push_back(d.id);
        for (auto& d : job.data.trash) trash.push_back(d.id);
        for (auto& x : job.data.relations) rels.push_back(x.id);
        EXPECT_EQ(docs, row.docs);
        EXPECT_EQ(trash, row.trash);
        EXPECT_EQ(rels, row.relations);
        // Types are kept and extended: by the imported documents' own type.
        EXPECT_EQ(job.data.types.front(), "Riêng");
        EXPECT_EQ(load(dir.path()), without_search_text(job.data));
    }
}

TEST(CombineImported, ReplaceExtendsTypesAndFields) {
    TempDir dir, out;
    model::Data store;
    store.types = {"A"};
    store.fields = {"F"};
    write_bytes(out / "b.json", R"({"documents":[{"title":"x","type":"T3"}],"types":[" B ","A"],"fields":["G"]})");
    auto job = import_job(dir.path(), store, out / "b.json", ImportMode::REPLACE);
    ASSERT_TRUE(run_backup_import(job, {}));
    EXPECT_EQ(job.data.types, (std::vector<std::string>{"A", "B", "T3"}));
    EXPECT_EQ(job.data.fields, (std::vector<std::string>{"F", "G"}));
}

TEST(CombineImported, MergeNeverWritesOverAnotherDocumentsFile) {
    TempDir dir, src, out;
    model::Data store;
    store.docs = {make_doc("a:b", "Của kho")};
    attach(dir.path(), store.docs[0], "x.pdf", "store bytes");
    ASSERT_TRUE(save(dir.path(), store));
    model::Data other;
    other.docs = {make_doc("a/b", "Từ sao lưu"), make_doc("c", "Khác")};
    attach(src.path(), other.docs[0], "y.pdf", "backup bytes");
    attach(src.path(), other.docs[1], "z.pdf", "other bytes");
    export_to(src.path(), other, out / "b.zip");

    auto job = import_job(dir.path(), store, out / "b.zip", ImportMode::MERGE);
    auto r = run_backup_import(job, {});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->imported, 2u);
    EXPECT_FALSE(job.data.docs[0].hasFile);
    EXPECT_TRUE(job.data.docs[1].hasFile);
    EXPECT_EQ(read_bytes(dir / "files" / "a_b.pdf"), "store bytes");
    EXPECT_EQ(read_bytes(dir / "files" / "c.pdf"), "other bytes");
}

TEST(ReadBackupFile, DropsAttachmentsThatDoNotCheckOut) {
    struct Row {
        const char* name;
        std::function<void(const fs::path&, const JsonValue&)> damage;  // (zip, manifest)
    };
    auto with_manifest = [](auto change) {
        return [change](const fs::path& zip, const JsonValue& manifest) {
            JsonValue m = manifest;
            change(m);
            testing::edit_zip(zip, {{"manifest.json", m.dump(2)}});
        };
    };
    const std::vector<Row> rows = {
        {"wrong sha256", with_manifest([](JsonValue& m) { m["files"][0]["sha256"] = std::string(64, '0'); })},
        {"upper-case sha256", with_manifest([](JsonValue& m) {
             std::string s = m["files"][0]["sha256"];
             for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             m["files"][0]["sha256"] = s;
         })},
        {"path naming no entry", with_manifest([](JsonValue& m) { m["files"][0]["path"] = "files/other.pdf"; })},
        {"path not a text", with_manifest([](JsonValue& m) { m["files"][0]["path"] = 5; })},
        {"entry missing", [](const fs::path& zip, const JsonValue&) { testing::edit_zip(zip, {{"files/d1.pdf", std::nullopt}}); }},
        {"crc mismatch", [](const fs::path& zip, const JsonValue&) {
             auto entries = testing::read_zip(zip);
             testing::make_zip(zip, entries, /*store=*/true);
             std::string bytes = read_bytes(zip);
             auto at = bytes.find("ATTACHMENT-BYTES");
             ASSERT_NE(at, std::string::npos);
             bytes[at] = 'X';
             write_bytes(zip, bytes);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir src, staging, out;
        model::Data data;
        data.docs = {make_doc("d1", "Một"), make_doc("d2", "Hai")};
        attach(src.path(), data.docs[0], "a.pdf", "ATTACHMENT-BYTES");
        attach(src.path(), data.docs[1], "b.pdf", "second");
        export_to(src.path(), data, out / "b.zip");
        auto manifest = *parse_json(testing::read_zip(out / "b.zip").back().second);
        row.damage(out / "b.zip", manifest);
        Calls calls;
        auto r = read_backup_file(out / "b.zip", staging.path(), [&](auto d, auto t) { calls.emplace_back(d, t); });
        ASSERT_TRUE(r) << r.error();
        ASSERT_EQ(r->documents.size(), 2u);
        EXPECT_FALSE(r->documents[0].attachment);
        ASSERT_TRUE(r->documents[1].attachment);
        EXPECT_EQ(testing::entry_names(staging.path()), (std::vector<std::string>{"d2.pdf"}));
        EXPECT_EQ(calls, (Calls{}));  // 1 of 2 is neither a multiple of ten nor the total
    }
}

TEST(ReadBackupFile, ZipTakesTheFirstFileEntryOfADocument) {
    TempDir src, staging, out;
    model::Data data;
    data.docs = {make_doc("d1", "Một")};
    attach(src.path(), data.docs[0], "a.pdf", "bytes");
    export_to(src.path(), data, out / "b.zip");
    auto manifest = *parse_json(testing::read_zip(out / "b.zip").back().second);
    JsonValue second = manifest["files"][0];
    second["fileName"] = "khác.txt";
    manifest["files"].push_back(second);
    manifest["files"][0].erase("fileType");
    testing::edit_zip(out / "b.zip", {{"manifest.json", manifest.dump()}});
    auto r = read_backup_file(out / "b.zip", staging.path(), {});
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE(r->documents[0].attachment);
    EXPECT_EQ(r->documents[0].attachment->file_name, "a.pdf");
    EXPECT_EQ(r->documents[0].attachment->file_type, "application/pdf");
}

TEST(ReadBackupFile, ProgressCounts) {
    TempDir staging, out;
    write_bytes(out / "b.json", R"([{"title":"a"},{"title":" "},{"title":"c"}])");
    Calls calls;
    auto r = read_backup_file(out / "b.json", staging.path(), [&](auto d, auto t) { calls.emplace_back(d, t); });
    ASSERT_TRUE(r);
    EXPECT_EQ(r->documents.size(), 2u);
    EXPECT_EQ(calls, (Calls{{3, 3}}));

    // ZIP: four file entries, one of which cannot be restored: done stops at 3 of 4.
    TempDir src, staging2;
    model::Data data;
    for (int i = 0; i < 4; ++i) {
        data.docs.push_back(make_doc("d" + std::to_string(i), "T"));
        attach(src.path(), data.docs.back(), "a.pdf", "b" + std::to_string(i));
    }
    export_to(src.path(), data, out / "b.zip");
    testing::edit_zip(out / "b.zip", {{"files/d2.pdf", std::nullopt}});
    calls.clear();
    ASSERT_TRUE(read_backup_file(out / "b.zip", staging2.path(), [&](auto d, auto t) { calls.emplace_back(d, t); }));
    EXPECT_EQ(calls, (Calls{}));
}

TEST(ImportBackup, BadFilesLeaveTheStoreAsItWas) {
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const std::string manifest = R"({"app":"Kavelo","format":"kvl-zip","version":1})";
    struct Row {
        const char* name;
        const char* file;
        std::function<void(const fs::path&)> make;
        std::string error;  // the whole text, or a part of it after "~"
    };
    auto zip_of = [](std::vector<std::pair<std::string, std::string>> entries) {
        return [entries](const fs::path& p) { testing::make_zip(p, entries); };
    };
    auto text = [](std::string s) { return [s](const fs::path& p) { write_bytes(p, s); }; };
    const std::vector<Row> rows = {
        {"missing file", "none.json", [](const fs::path&) {}, "~Không đọc được file: No such file or directory"},
        {"missing zip", "none.zip", [](const fs::path&) {}, "~Không đọc được file: No such file or directory"},
        {"not json", "b.json", text("xyz"), "~parse error"},
        {"json with trailing text", "b.json", text("[{\"title\":\"a\"}] x"), "~parse error"},
        {"json nested too deeply", "b.json", text(deep), "~nested too deeply"},
        {"object without documents", "b.json", text(R"({"docs":[]})"), "Không tìm thấy danh sách văn bản hợp lệ."},
        {"only non-objects", "b.json", text(R"({"documents":[1,"x",[]]})"), "File sao lưu không có văn bản hợp lệ."},
        {"zip under another extension", "b.bak", zip_of({{"manifest.json", manifest}}), "~parse error"},
        {"not a zip", "b.zip", text("PK\x03\x04 not really"), "~Not a zip archive"},
        {"truncated zip", "b.zip",
         [&](const fs::path& p) {
             testing::make_zip(p, {{"manifest.json", manifest}, {"documents.json", "[]"}});
             std::string bytes = read_bytes(p);
             write_bytes(p, bytes.substr(0, bytes.size() - 30));
         },
         "~Not a zip archive"},
        {"no manifest", "b.zip", zip_of({{"documents.json", "[]"}}), "Không thấy manifest.json"},
        {"manifest not json", "b.zip", zip_of({{"manifest.json", "{"}, {"documents.json", "[]"}}), "~parse error"},
        {"manifest of another program", "b.zip",
         zip_of({{"manifest.json", R"({"app":"kavelo"})"}, {"documents.json", "[]"}}), "Không đúng định dạng Kavelo."},
        {"manifest app with blanks", "b.zip", zip_of({{"manifest.json", R"({"app":"Kavelo "})"}}),
         "Không đúng định dạng Kavelo."},
        {"manifest app a number", "b.zip", zip_of({{"manifest.json", R"({"app":1})"}}), "Không đúng định dạng Kavelo."},
        {"no documents.json", "b.zip", zip_of({{"manifest.json", manifest}}), "Không thấy documents.json"},
        {"documents.json not an array", "b.zip", zip_of({{"manifest.json", manifest}, {"documents.json", "{}"}}),
         "~type must be array"},
        {"documents.json nested too deeply", "b.zip",
         zip_of({{"manifest.json", manifest}, {"documents.json", deep}}), "~nested too deeply"},
    };
    for (const auto& row : rows) {
        for (ImportMode mode : {ImportMode::MERGE, ImportMode::REPLACE}) {
            SCOPED_TRACE(std::string(row.name) + (mode == ImportMode::MERGE ? " merge" : " replace"));
            TempDir dir, out;
            model::Data data = sample_store(dir.path());
            ASSERT_TRUE(save(dir.path(), data));
            ASSERT_TRUE(save(dir.path(), data));  // and a data.json.bak
            row.make(out / row.file);
            auto before = testing::snapshot(dir.path());
            auto names_before = testing::entry_names(dir.path());
            auto job = import_job(dir.path(), data, out / row.file, mode);
            auto r = run_backup_import(job, {});
            ASSERT_FALSE(r);
            if (row.error[0] == '~')
                EXPECT_NE(r.error().find(row.error.substr(1)), std::string::npos) << r.error();
            else
                EXPECT_EQ(r.error(), row.error);
            EXPECT_EQ(testing::snapshot(dir.path()), before);
            EXPECT_EQ(testing::entry_names(dir.path()), names_before);
        }
    }
}

TEST(ImportBackup, EmptyZipDocumentListSucceeds) {
    TempDir dir, out;
    testing::make_zip(out / "b.zip", {{"manifest.json", R"({"app":"Kavelo"})"}, {"documents.json", "[]"}});
    auto job = import_job(dir.path(), {}, out / "b.zip", ImportMode::MERGE);
    auto r = run_backup_import(job, {});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->imported, 0u);
    EXPECT_EQ(job.data.types.size(), model::DEFAULT_DOC_TYPES.size());
}

TEST(ImportBackup, FailedSaveUndoesTheAttachments) {
    for (ImportMode mode : {ImportMode::MERGE, ImportMode::REPLACE}) {
        for (const char* name : {"b.zip", "b.json"}) {
            SCOPED_TRACE(std::string(name) + (mode == ImportMode::MERGE ? " merge" : " replace"));
            TempDir dir, src, out;
            model::Data data = sample_store(dir.path());
            ASSERT_TRUE(save(dir.path(), data));
            model::Data other;
            other.docs = {make_doc("n1", "Mới", "1/X"), make_doc("doc_2", "Thay", "9/Y")};
            attach(src.path(), other.docs[0], "n.pdf", "new bytes");
            attach(src.path(), other.docs[1], "cv.docx", "replacing bytes");
            export_to(src.path(), other, out / name);
            // The data file cannot be written: its temporary name is taken by a folder.
            fs::create_directories(dir / "data.json.tmp");
            auto before = testing::snapshot(dir.path());
            auto names_before = testing::entry_names(dir.path());

            auto job = import_job(dir.path(), data, out / name, mode);
            auto r = run_backup_import(job, {});
            ASSERT_FALSE(r);
            EXPECT_NE(r.error().find("Is a directory"), std::string::npos) << r.error();
            EXPECT_EQ(testing::snapshot(dir.path()), before);
            EXPECT_EQ(testing::entry_names(dir.path()), names_before);
        }
    }
}

TEST(ImportBackup, ReplaceWithoutAnAttachmentsFolder) {
    TempDir dir, src, out;
    model::Data other;
    other.docs = {make_doc("n1", "Mới")};
    attach(src.path(), other.docs[0], "n.pdf", "new bytes");
    export_to(src.path(), other, out / "b.zip");
    auto job = import_job(dir.path(), {}, out / "b.zip", ImportMode::REPLACE);
    ASSERT_TRUE(run_backup_import(job, {}));
    EXPECT_EQ(testing::entry_names(dir.path()), (std::vector<std::string>{"data.json", "files"}));
    EXPECT_EQ(read_bytes(dir / "files" / "n1.pdf"), "new bytes");
}

TEST(ImportBackup, ReplaceSwapsOutThePreviousAttachments) {
    TempDir dir, src, out;
    model::Data data = sample_store(dir.path());
    ASSERT_TRUE(save(dir.path(), data));
    model::Data other;
    other.docs = {make_doc("n1", "Mới")};
    attach(src.path(), other.docs[0], "n.pdf", "new bytes");
    export_to(src.path(), other, out / "b.json");
    auto job = import_job(dir.path(), data, out / "b.json", ImportMode::REPLACE);
    auto r = run_backup_import(job, {});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(testing::entry_names(dir / "files"), (std::vector<std::string>{"n1.pdf"}));
    EXPECT_EQ(job.data.docs.size(), 1u);
    EXPECT_EQ(job.data.types, data.types);
    expect_no_leftover_folders(dir.path());
}

TEST(CreateStagingFolder, MakesANewFolderEachTime) {
    TempDir dir;
    auto a = create_staging_folder(dir / "sub");
    auto b = create_staging_folder(dir / "sub");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(a->filename().string().size(), std::string("files.staging-").size() + 16);
    EXPECT_TRUE(fs::is_directory(*a) && fs::is_empty(*a));
    write_bytes(dir / "plain", "x");
    EXPECT_FALSE(create_staging_folder(dir / "plain"));
}

}  // namespace
}  // namespace kavelo::store
