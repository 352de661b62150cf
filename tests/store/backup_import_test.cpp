/*
 * Restores backups into throwaway folders and checks both the resulting store in memory and what
 * lies on disk. A typical case builds a store, exports it or crafts a ZIP or JSON file by hand,
 * snapshots the target folder, runs the import as a merge or a replace, and then compares
 * documents, counters, attachment bytes and folder names. Failure cases need the snapshot taken
 * after the store is saved and before the import, because the rule under test is that a refused
 * restore changes nothing. The recovery cases instead lay out by hand the folders an interrupted
 * replace leaves and then call the start-up recovery. The free-space probe, the document limit and
 * the peak-memory counter outlive a single test, so each case that changes the first two puts them
 * back.
 */
#include "store/backup_import.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "model/attachments.h"
#include "model/categories.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/backup_export.h"
#include "store/backup_readers.h"
#include "store/backup_test_support.h"
#include "store/data_file.h"
#include "support/os_errors.h"
#include "support/temp_dir.h"
#include "text/codec.h"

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
    // The explicit length keeps the embedded NUL: eight characters of %PDF-1.4, then 0x00, 0xFF
    // and 0x01 make 11 bytes. Without it the string would end at the NUL and the binary round trip
    // would go untested.
    attach(dir, data.docs[0], "Quyết định số 12.PDF", std::string("%PDF-1.4\0\xff\x01", 11));
    // The empty last argument leaves the file type blank. The round-trip test relies on this:
    // after a restore the type is expected to be the full .docx media type, not blank.
    attach(dir, data.docs[1], "cv.docx", std::string(70000, 'q'), "");
    // The document claims a file but nothing is written to files/ for it, so an export finds no
    // bytes. After a restore hasFile must be false and the name and type gone.
    data.docs[2].hasFile = true;
    data.docs[2].fileName = "gone.txt";
    data.trash = {make_doc("doc_4", "Đã xóa", "56/TB")};
    data.trash[0].deletedAt = "2024-06-01T10:00:00.000Z";
    // The trashed document has an attachment too, which makes three files in the store: two on
    // active documents and this one. Progress counts for a ZIP depend on that number.
    attach(dir, data.trash[0], "ảnh.png", "png", "image/png");
    data.types = {"Quyết định", "Công văn riêng"};
    data.fields = {"Hành chính", "Lĩnh vực riêng"};
    data.docs[1].type = "Công văn riêng";
    // Both relations join active documents, so a restore is expected to keep them. Relations that
    // touch trash or unknown ids are tried in the CombineImported rows.
    data.relations = {{"rel_1", "doc_2", "doc_1718000000000_0a1b2c3d", "guides", "2024-01-02T00:00:00.000Z"},
                      {"rel_2", "doc_3", "doc_2", "related", "2024-01-03T00:00:00.000Z"}};
    return data;
}

// Writes data.json into the folder. Calling it a second time also leaves the earlier version as
// data.json.bak, which some tests use on purpose to have both files present.
Status save(const fs::path& dir, const model::Data& data) {
    StoreLocation loc{dir, true};
    return save_data(loc, data);
}

// Reads data.json back from disk, so a test sees what was really saved and not what the job holds
// in memory. A parse failure is recorded with EXPECT because ASSERT cannot be used in a function
// that returns a value; the empty Data then lets the caller carry on.
model::Data load(const fs::path& dir) {
    auto parsed = parse_data(read_bytes(dir / "data.json"));
    EXPECT_TRUE(parsed) << parsed.error();
    return parsed ? *parsed : model::Data{};
}

// Works on its own copy and blanks the derived search text in both lists. The text is filled in a
// job's data after an import but is absent from data.json, so comparing the two without this step
// would fail on equal stores.
model::Data without_search_text(model::Data d) {
    for (auto* list : {&d.docs, &d.trash})
        for (auto& doc : *list) doc.cached_search_text.clear();
    return d;
}

// Builds the job for run_backup_import, which updates job.data in place; tests read the combined
// store from there afterwards. The flag choice means merge here, while in export_to the same field
// selects the ZIP format.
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
        // rfind with start position 0 can match only at the beginning, so a result of 0 means the
        // name starts with the prefix. A staging folder or a set-aside folder left behind by an
        // import is reported by name.
        EXPECT_NE(name.rfind("files.staging-", 0), 0u) << name;
        EXPECT_NE(name.rfind("files.old-", 0), 0u) << name;
    }
}

// Writes the given store as a backup. The ASSERT returns from this helper alone, so after a failed
// export the calling test goes on and fails at its own checks.
void export_to(const fs::path& dir, const model::Data& data, const fs::path& target) {
    BackupJob job;
    job.data_dir = dir;
    job.data = data;
    job.path = target;
    std::string ext = target.extension().string();
    // The extension picks the format: .zip in either of these two spellings gives an archive, and
    // anything else gives JSON. The upper-case name in the round-trip test needs the second
    // comparison.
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

        // The target starts with no data and an empty folder, so whatever the store holds
        // afterwards came from the backup.
        auto job = import_job(dst.path(), {}, out / name, ImportMode::REPLACE);
        // Starts the job with the data file marked as not usable. A successful replace has to
        // write a new one and set the flag back to true, which is checked below.
        job.data_file_ok = false;
        Calls calls;
        auto r = run_backup_import(job, [&](auto d, auto t) { calls.emplace_back(d, t); });
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->imported, 3u);
        EXPECT_EQ(r->skipped, 0u);
        EXPECT_EQ(r->trash_imported, 1u);
        // The flag was false before the run, so this proves that the import itself set it.
        EXPECT_TRUE(job.data_file_ok);

        model::Data expected = data;
        expected.docs[2].hasFile = false;  // its file had vanished before the export
        expected.docs[2].fileName.reset();
        expected.docs[2].fileType.reset();
        // The type was blank in the source store, so the expected value is the one worked out
        // during the round trip and not the one put in.
        expected.docs[1].fileType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
        EXPECT_EQ(without_search_text(job.data), without_search_text(expected));
        // The search text is stripped from the comparisons, so its presence in the in-memory
        // result needs a check of its own.
        EXPECT_FALSE(job.data.docs[0].cached_search_text.empty());
        EXPECT_EQ(load(dst.path()), without_search_text(expected));
        // Compares names and bytes of the whole attachment folder, which also covers the trashed
        // document's picture and the PDF bytes with the embedded NUL.
        EXPECT_EQ(testing::snapshot(dst / "files"), testing::snapshot(src / "files"));
        expect_no_leftover_folders(dst.path());
        // JSON: one step per document element; ZIP: one per restored attachment (3 of 3).
        EXPECT_EQ(calls, (Calls{{3, 3}}));
    }
}

// Merging a backup into the store it came from must be a no-op. The three active documents are
// counted as skipped, while the trashed one is dropped without being counted, so the summary reads
// 0 imported, 3 skipped and 0 from trash.
TEST(ImportBackup, MergeIntoItsOwnStoreSkipsEverything) {
    for (const char* name : {"b.zip", "b.json"}) {
        SCOPED_TRACE(name);
        TempDir dir, out;
        model::Data data = sample_store(dir.path());
        ASSERT_TRUE(save(dir.path(), data));
        export_to(dir.path(), data, out / name);
        // Taken after the export and before the merge, so a rewritten, renamed or added attachment
        // would show up as a difference.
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
        // Order matters here: imported documents come before those of the store, so importing n2
        // into a store of e1 and e2 gives n2, e1, e2. In the first row n1 is missing because its
        // code, trimmed and compared without case, equals 12/QĐ of e1, while the empty code of n2
        // matches nothing.
        std::vector<std::string> docs;   // resulting active ids, in order
        // Imported trash also goes first, giving t2 before t1. A trashed entry whose id is already
        // known, active or trashed, is left out: in the row with t1, n1 and t2 only t2 is added.
        std::vector<std::string> trash;  // resulting trash ids
        // New relations follow the existing ones. In the row with five candidates, r1 and r4 stay
        // because n1, e2 and e1 are active; r2 ends at trashed t2, rel_e reuses a taken id and r3
        // has an empty end. Although the backup's own e2 is skipped as a duplicate, r1 may point
        // at the store's e2.
        std::vector<std::string> relations;
        // Filled by position as imported, skipped and trash imported: {1, 1, 0} is one document
        // added, one skipped and nothing from trash. Replacing does not look for repeated ids, so
        // two documents called n1 count as {2, 0, 0}.
        ImportSummary summary;
    };
    // The store: active e1 (code "12/QĐ") and e2, trashed t1; relation e1->e2.
    const std::vector<Row> rows = {
        {"code differing in case and blanks is a duplicate",
         ImportMode::MERGE,
         R"({"documents":[{"id":"n1","title":"A","code":"  12/qđ "},{"id":"n2","title":"B","code":""}]})",
         {"n2", "e1", "e2"},
         {"t1"},
         {"rel_e"},
         {1, 1, 0}},
        {"same new id twice: second skipped",
         ImportMode::MERGE,
         R"({"documents":[{"id":"n1","title":"A"},{"id":"n1","title":"B"}]})",
         {"n1", "e1", "e2"},
         {"t1"},
         {"rel_e"},
         {1, 1, 0}},
        {"same id twice when replacing: both kept",
         ImportMode::REPLACE,
         R"({"documents":[{"id":"n1","title":"A"},{"id":"n1","title":"B"}]})",
         {"n1", "n1"},
         {},
         {},
         {2, 0, 0}},
        {"trash against seen ids is dropped uncounted",
         ImportMode::MERGE,
         R"({"documents":[{"id":"n1","title":"A"}],"trash":[{"id":"t1","title":"x"},{"id":"n1","title":"y"},
             {"id":"t2","title":"z"}]})",
         {"n1", "e1", "e2"},
         {"t2", "t1"},
         {"rel_e"},
         {1, 0, 1}},
        {"relations need two active ends and a new id",
         ImportMode::MERGE,
         R"({"documents":[{"id":"n1","title":"A"},{"id":"e2","title":"dup"}],"trash":[{"id":"t2","title":"z"}],
             "relations":[{"id":"r1","from":"n1","to":"e2","type":"basis"},{"id":"r2","from":"n1","to":"t2"},
             {"id":"rel_e","from":"n1","to":"e1"},{"id":"r3","from":"","to":"e1"},
             {"id":"r4","from":"n1","to":"e1"}]})",
         {"n1", "e1", "e2"},
         {"t2", "t1"},
         {"rel_e", "r1", "r4"},
         {1, 1, 1}},
        {"replace drops relations to trashed documents",
         ImportMode::REPLACE,
         R"({"documents":[{"id":"n1","title":"A"},{"id":"n2","title":"B"}],"trash":[{"id":"t2","title":"z"}],
             "relations":[{"id":"r1","from":"n1","to":"n2"},{"id":"r2","from":"n1","to":"t2"}]})",
         {"n1", "n2"},
         {"t2"},
         {"r1"},
         {2, 0, 1}},
        {"an array root is the document list",
         ImportMode::MERGE,
         R"([{"id":"n1","title":"A"}])",
         {"n1", "e1", "e2"},
         {"t1"},
         {"rel_e"},
         {1, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir, out;
        // This store lives only in the job and is never saved first. The load at the end of the
        // loop therefore proves that the import wrote the combined result itself.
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
        // Ids are copied out in list order, so the comparisons check position as well as
        // membership.
        std::vector<std::string> docs, trash, rels;
        for (auto& d : job.data.docs) docs.push_back(d.id.str());
        for (auto& d : job.data.trash) trash.push_back(d.id.str());
        for (auto& x : job.data.relations) rels.push_back(x.id.str());
        EXPECT_EQ(docs, row.docs);
        EXPECT_EQ(trash, row.trash);
        EXPECT_EQ(rels, row.relations);
        // Types are kept and extended: by the imported documents' own type.
        EXPECT_EQ(job.data.types.front(), "Riêng");
        EXPECT_EQ(load(dir.path()), without_search_text(job.data));
    }
}

// A replace swaps the documents but keeps the store's own types and fields and adds to them.
// Starting from A, the backup's " B " is trimmed and appended, its A is already present, and T3
// comes last because only a document uses it, giving A, B, T3.
TEST(CombineImported, ReplaceExtendsTypesAndFields) {
    TempDir dir, out;
    model::Data store;
    store.types = {"A"};
    store.fields = {"F"};
    write_bytes(out / "b.json",
                R"({"documents":[{"title":"x","type":"T3"}],"types":[" B ","A"],"fields":["G"]})");
    auto job = import_job(dir.path(), store, out / "b.json", ImportMode::REPLACE);
    ASSERT_TRUE(run_backup_import(job, {}));
    EXPECT_EQ(job.data.types, (std::vector<std::string>{"A", "B", "T3"}));
    EXPECT_EQ(job.data.fields, (std::vector<std::string>{"F", "G"}));
}

TEST(CombineImported, MergeNeverWritesOverAnotherDocumentsFile) {
    TempDir dir, src, out;
    model::Data store;
    // The ids a:b and a/b are different documents, yet both turn into the file stem a_b. The
    // backup's PDF would therefore land on the store's a_b.pdf.
    store.docs = {make_doc("a:b", "Của kho")};
    attach(dir.path(), store.docs[0], "x.pdf", "store bytes");
    ASSERT_TRUE(save(dir.path(), store));
    model::Data other;
    // The second document has a name of its own, which shows that one collision costs only that
    // attachment and not the rest of the merge.
    other.docs = {make_doc("a/b", "Từ sao lưu"), make_doc("c", "Khác")};
    attach(src.path(), other.docs[0], "y.pdf", "backup bytes");
    attach(src.path(), other.docs[1], "z.pdf", "other bytes");
    export_to(src.path(), other, out / "b.zip");

    auto job = import_job(dir.path(), store, out / "b.zip", ImportMode::MERGE);
    auto r = run_backup_import(job, {});
    ASSERT_TRUE(r) << r.error();
    // Losing the attachment does not lose the document: a/b is still imported and counted, with
    // hasFile false. Index 0 is a/b and index 1 is c, as imported documents come first.
    EXPECT_EQ(r->imported, 2u);
    EXPECT_FALSE(job.data.docs[0].hasFile);
    EXPECT_TRUE(job.data.docs[1].hasFile);
    EXPECT_EQ(read_bytes(dir / "files" / "a_b.pdf"), "store bytes");
    EXPECT_EQ(read_bytes(dir / "files" / "c.pdf"), "other bytes");
}

TEST(ReadBackupFile, DropsAttachmentsThatDoNotCheckOut) {
    struct Row {
        const char* name;
        // Called once on a freshly exported archive, with its parsed manifest as a starting point,
        // and expected to spoil only what belongs to d1.
        std::function<void(const fs::path&, const JsonValue&)> damage;  // (zip, manifest)
    };
    // Turns a small edit of the manifest into a damage function. The edit works on a copy and only
    // manifest.json is replaced in the archive, so the attachment entries keep their bytes.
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
             // The cast to unsigned char is required because toupper has undefined behaviour for
             // negative values. The digest still names the right bytes, but it is compared as
             // lower-case text, so the attachment is dropped.
             for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             m["files"][0]["sha256"] = s;
         })},
        {"path naming no entry",
         with_manifest([](JsonValue& m) { m["files"][0]["path"] = "files/other.pdf"; })},
        {"path not a text", with_manifest([](JsonValue& m) { m["files"][0]["path"] = 5; })},
        {"entry missing",
         [](const fs::path& zip, const JsonValue&) {
             // An empty optional in place of new bytes removes the entry, leaving a manifest line
             // that points at nothing.
             testing::edit_zip(zip, {{"files/d1.pdf", std::nullopt}});
         }},
        {"crc mismatch",
         [](const fs::path& zip, const JsonValue&) {
             auto entries = testing::read_zip(zip);
             // Rebuilt without compression so that the attachment's text appears literally in the
             // archive; in a deflated entry the search below could not count on finding it.
             testing::make_zip(zip, entries, /*store=*/true);
             std::string bytes = read_bytes(zip);
             auto at = bytes.find("ATTACHMENT-BYTES");
             ASSERT_NE(at, std::string::npos);
             // One byte is changed in place, so the lengths and offsets in the archive stay right
             // while the recorded CRC no longer matches the data.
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
        // Relies on manifest.json being the last entry of an exported archive.
        auto manifest = *parse_json(testing::read_zip(out / "b.zip").back().second);
        row.damage(out / "b.zip", manifest);
        Calls calls;
        auto r = read_backup_file(out / "b.zip", staging.path(),
                                  [&](auto d, auto t) { calls.emplace_back(d, t); });
        ASSERT_TRUE(r) << r.error();
        ASSERT_EQ(r->documents.size(), 2u);
        // A bad attachment is not an error of the whole backup: the call succeeds, d1 arrives
        // without its file and d2 keeps its own.
        EXPECT_FALSE(r->documents[0].attachment);
        ASSERT_TRUE(r->documents[1].attachment);
        // Exact equality also shows that no partly written file for d1 stays in the staging
        // folder, where a later step could have moved it into the store.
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
    // The copy is made before fileType is erased below, so the second line is the complete one.
    // The result must still follow the first line, with the name a.pdf.
    JsonValue second = manifest["files"][0];
    second["fileName"] = "khác.txt";
    manifest["files"].push_back(second);
    // Without a stated type the attachment is still expected to come out as application/pdf, so a
    // missing fileType must not make the reader pass over the first line.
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
    // The middle document has a blank title and is dropped, yet it still counts as a step. Two
    // documents come out while progress reaches 3 of 3.
    write_bytes(out / "b.json", R"([{"title":"a"},{"title":" "},{"title":"c"}])");
    Calls calls;
    auto r =
        read_backup_file(out / "b.json", staging.path(), [&](auto d, auto t) { calls.emplace_back(d, t); });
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
    // Removing one entry keeps the total at four while only three can be restored. As calls come
    // at multiples of ten and at the total, none is made.
    testing::edit_zip(out / "b.zip", {{"files/d2.pdf", std::nullopt}});
    calls.clear();
    ASSERT_TRUE(
        read_backup_file(out / "b.zip", staging2.path(), [&](auto d, auto t) { calls.emplace_back(d, t); }));
    EXPECT_EQ(calls, (Calls{}));
}

TEST(ImportBackup, BadFilesLeaveTheStoreAsItWas) {
    // Two hundred arrays nested inside each other form valid JSON, so the refusal comes from the
    // depth limit and not from a syntax error.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    // A manifest that passes the format check, for rows whose fault lies elsewhere in the archive.
    const std::string manifest = R"({"app":"Kavelo","format":"kvl-zip","version":1})";
    struct Row {
        const char* name;
        const char* file;
        // Creates the bad file at the given path. The rows for missing files leave it empty so
        // that the path does not exist.
        std::function<void(const fs::path&)> make;
        std::string error;  // the whole text, or a part of it after "~"
    };
    // Returns a maker that holds its own copy of the entries, since it runs later in the loop,
    // after the arguments of the row are gone.
    auto zip_of = [](std::vector<std::pair<std::string, std::string>> entries) {
        return [entries](const fs::path& p) { testing::make_zip(p, entries); };
    };
    auto text = [](std::string s) { return [s](const fs::path& p) { write_bytes(p, s); }; };
    const std::vector<Row> rows = {
        {"missing file", "none.json", [](const fs::path&) {},
         "~Không đọc được file: " + kavelo::testing::os_error_text(std::errc::no_such_file_or_directory)},
        {"missing zip", "none.zip", [](const fs::path&) {},
         "~Không đọc được file: " + kavelo::testing::os_error_text(std::errc::no_such_file_or_directory)},
        {"not json", "b.json", text("xyz"), "~parse error"},
        {"json with trailing text", "b.json", text("[{\"title\":\"a\"}] x"), "~parse error"},
        {"json nested too deeply", "b.json", text(deep), "~nested too deeply"},
        {"object without documents", "b.json", text(R"({"docs":[]})"),
         "Không tìm thấy danh sách văn bản hợp lệ."},
        {"only non-objects", "b.json", text(R"({"documents":[1,"x",[]]})"),
         "File sao lưu không có văn bản hợp lệ."},
        {"zip under another extension", "b.bak", zip_of({{"manifest.json", manifest}}), "~parse error"},
        {"not a zip", "b.zip", text("PK\x03\x04 not really"), "~Not a zip archive"},
        {"truncated zip", "b.zip",
         [&](const fs::path& p) {
             testing::make_zip(p, {{"manifest.json", manifest}, {"documents.json", "[]"}});
             std::string bytes = read_bytes(p);
             // The record that ends a ZIP takes 22 bytes when it has no comment. Cutting 30
             // removes it whole together with the tail of the central directory, so the archive
             // can no longer be recognised.
             write_bytes(p, bytes.substr(0, bytes.size() - 30));
         },
         "~Not a zip archive"},
        {"no manifest", "b.zip", zip_of({{"documents.json", "[]"}}), "Không thấy manifest.json"},
        {"manifest not json", "b.zip", zip_of({{"manifest.json", "{"}, {"documents.json", "[]"}}),
         "~parse error"},
        {"manifest of another program", "b.zip",
         zip_of({{"manifest.json", R"({"app":"kavelo"})"}, {"documents.json", "[]"}}),
         "Không đúng định dạng Kavelo."},
        {"manifest app with blanks", "b.zip", zip_of({{"manifest.json", R"({"app":"Kavelo "})"}}),
         "Không đúng định dạng Kavelo."},
        {"manifest app a number", "b.zip", zip_of({{"manifest.json", R"({"app":1})"}}),
         "Không đúng định dạng Kavelo."},
        {"no documents.json", "b.zip", zip_of({{"manifest.json", manifest}}), "Không thấy documents.json"},
        {"documents.json not an array", "b.zip",
         zip_of({{"manifest.json", manifest}, {"documents.json", "{}"}}), "~type must be array"},
        {"documents.json nested too deeply", "b.zip",
         zip_of({{"manifest.json", manifest}, {"documents.json", deep}}), "~nested too deeply"},
    };
    for (const auto& row : rows) {
        // Both modes run on the same bad file because they change the store in different ways, and
        // neither may have started doing so when the read fails.
        for (ImportMode mode : {ImportMode::MERGE, ImportMode::REPLACE}) {
            SCOPED_TRACE(std::string(row.name) + (mode == ImportMode::MERGE ? " merge" : " replace"));
            TempDir dir, out;
            model::Data data = sample_store(dir.path());
            ASSERT_TRUE(save(dir.path(), data));
            ASSERT_TRUE(save(dir.path(), data));  // and a data.json.bak
            row.make(out / row.file);
            // The snapshot covers the bytes and the list of entry names covers the folder itself,
            // so an extra folder is noticed as well as a changed file.
            auto before = testing::snapshot(dir.path());
            auto names_before = testing::entry_names(dir.path());
            auto job = import_job(dir.path(), data, out / row.file, mode);
            auto r = run_backup_import(job, {});
            ASSERT_FALSE(r);
            // The tilde marks a part of the message, used where the rest comes from a library or
            // from the operating system. Without it the text has to match exactly.
            if (row.error[0] == '~')
                EXPECT_NE(r.error().find(row.error.substr(1)), std::string::npos) << r.error();
            else
                EXPECT_EQ(r.error(), row.error);
            EXPECT_EQ(testing::snapshot(dir.path()), before);
            EXPECT_EQ(testing::entry_names(dir.path()), names_before);
        }
    }
}

// An archive with an empty document list is accepted for a merge, which then adds nothing. The
// same list is refused for a replace, since that would empty the store.
TEST(ImportBackup, EmptyZipDocumentListSucceeds) {
    TempDir dir, out;
    testing::make_zip(out / "b.zip", {{"manifest.json", R"({"app":"Kavelo"})"}, {"documents.json", "[]"}});
    auto job = import_job(dir.path(), {}, out / "b.zip", ImportMode::MERGE);
    auto r = run_backup_import(job, {});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->imported, 0u);
    // The job started without any types, and after the import it holds as many as the default list
    // has.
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
            // The id doc_2 exists in the store with a file of the same name but other bytes. A
            // merge skips it as a duplicate; a replace puts the new bytes in its place and has to
            // restore the old ones when the save fails. The id n1 covers a file that must
            // disappear again.
            other.docs = {make_doc("n1", "Mới", "1/X"), make_doc("doc_2", "Thay", "9/Y")};
            attach(src.path(), other.docs[0], "n.pdf", "new bytes");
            attach(src.path(), other.docs[1], "cv.docx", "replacing bytes");
            export_to(src.path(), other, out / name);
            // The data file cannot be written: its temporary name is taken by a folder.
            fs::create_directories(dir / "data.json.tmp");
            // Taken after the blocking folder is made, so that folder is part of the expected
            // state and must survive too.
            auto before = testing::snapshot(dir.path());
            auto names_before = testing::entry_names(dir.path());

            auto job = import_job(dir.path(), data, out / name, mode);
            auto r = run_backup_import(job, {});
            ASSERT_FALSE(r);
            // Shows that the failure came from the blocked temporary name, which means the restore
            // got as far as saving and really had attachments to undo.
            EXPECT_NE(r.error().find("Is a directory"), std::string::npos) << r.error();
            EXPECT_EQ(testing::snapshot(dir.path()), before);
            EXPECT_EQ(testing::entry_names(dir.path()), names_before);
        }
    }
}

// There is neither files/ nor data.json to set aside. The replace has to cope with that and leave
// just the two new entries, without a data.json.bak as there was no earlier data file.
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
    // Three attachments were there before and one remains, so the folder is exchanged as a whole
    // and not filled up.
    EXPECT_EQ(testing::entry_names(dir / "files"), (std::vector<std::string>{"n1.pdf"}));
    EXPECT_EQ(job.data.docs.size(), 1u);
    // The types of the previous store survive a replace, and nothing was added to them by this
    // backup.
    EXPECT_EQ(job.data.types, data.types);
    expect_no_leftover_folders(dir.path());
}

TEST(CreateStagingFolder, MakesANewFolderEachTime) {
    TempDir dir;
    // The parent folder does not exist yet, so the first call has to create it; the second finds
    // it in place and must still pick a different name.
    auto a = create_staging_folder(dir / "sub");
    auto b = create_staging_folder(dir / "sub");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    // The random part has 16 characters. Recovery recognises leftover folders by this form and
    // leaves names such as files.staging-XYZ alone, so the two must stay in step.
    EXPECT_EQ(a->filename().string().size(), std::string("files.staging-").size() + 16);
    EXPECT_TRUE(fs::is_directory(*a) && fs::is_empty(*a));
    // A plain file where the parent folder should be makes creation impossible, and this must come
    // back as an error result.
    write_bytes(dir / "plain", "x");
    EXPECT_FALSE(create_staging_folder(dir / "plain"));
}

// --- crafted, hostile archives ----------------------------------------------------------

// Documents d0 .. d{n-1}, as documents.json holds them.
std::string docs_json(int n) {
    // For n = 2 this gives documents d0 and d1 titled T0 and T1. Having no code, they cannot be
    // taken for duplicates by code, and file_entry lines refer to them by id.
    JsonValue list = JsonValue::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"id", "d" + std::to_string(i)}, {"title", "T" + std::to_string(i)}});
    return list.dump();
}

// One line of the manifest's file list. The path and digest are taken as given and not checked, so
// a row can name a missing entry, an odd path or a wrong digest. The fixed name a.pdf is why
// restored files end in .pdf.
JsonValue file_entry(const std::string& doc, const std::string& path, const std::string& sha256) {
    return {{"docId", doc},
            {"path", path},
            {"fileName", "a.pdf"},
            {"fileType", "application/pdf"},
            {"sha256", sha256}};
}

std::string manifest_of(const JsonValue& files) {
    return JsonValue{{"app", "Kavelo"}, {"format", "kvl-zip"}, {"version", 1}, {"files", files}}.dump();
}

// Sets the inflated size an archive declares for `name` (local and central headers).
void declare_size(const fs::path& zip, const std::string& name, std::uint32_t size) {
    std::string bytes = read_bytes(zip);
    // Writes four bytes, lowest first, as ZIP headers store numbers: 1000 is 0x3E8 and becomes E8
    // 03 00 00.
    auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    int patched = 0;
    for (std::size_t at = 0; (at = bytes.find("PK", at)) != std::string::npos; ++at) {
        // Reads a two-byte number, low byte first. Going through unsigned char keeps bytes of 0x80
        // and above from turning negative and spoiling the sum.
        auto u16 = [&](std::size_t p) {
            return static_cast<std::size_t>(static_cast<unsigned char>(bytes[p]) |
                                            static_cast<unsigned char>(bytes[p + 1]) << 8);
        };
        // A local header has its name at offset 30, the name's length at 26 and the inflated size
        // at 22. Comparing the length as well stops files/a from matching files/ab. The length is
        // read only once the name has matched, which guarantees that those bytes lie within the
        // archive.
        if (bytes.compare(at, 4, "PK\x03\x04") == 0 && bytes.compare(at + 30, name.size(), name) == 0 &&
            u16(at + 26) == name.size()) {
            put(at + 22);
            ++patched;
        } else if (bytes.compare(at, 4, "PK\x01\x02") == 0 &&
                   bytes.compare(at + 46, name.size(), name) == 0 && u16(at + 28) == name.size()) {
            // A central directory header keeps the same facts elsewhere: name at 46, its length at
            // 28 and inflated size at 24. Both copies are changed so that the archive agrees with
            // itself and only the data contradicts it.
            put(at + 24);
            ++patched;
        }
    }
    // One local and one central header are expected. Another count means a name was missed, or
    // that bytes inside the data looked like a header, and the case would not test what it says.
    ASSERT_EQ(patched, 2);
    write_bytes(zip, bytes);
}

// Peak resident memory since the last reset, and the reset (Linux).
std::uint64_t status_kib(const char* key) {
    // The kernel writes lines such as "VmRSS:", a tab, a padded number and kB. Skipping the key
    // and one more character lands on the padding, which stoull passes over before it reads the
    // number. A missing key gives 0.
    std::string status = read_bytes("/proc/self/status");
    auto at = status.find(key);
    return at == std::string::npos ? 0 : std::stoull(status.substr(at + std::strlen(key) + 1));
}
// Writing 5 to this kernel file sets the peak VmHWM back to the current resident size, so a later
// reading reflects only what happened since.
void reset_peak_memory() { write_bytes("/proc/self/clear_refs", "5"); }

// An entry of `head`, `blanks` blanks and `tail`, made as libzip deflates it, never held whole.
struct BlankEntry {
    std::string head, tail;
    std::uint64_t blanks = 0;
    // How far libzip has read. Opening sets it to 0, so an entry can be read more than once from
    // its beginning.
    std::uint64_t pos = 0;
    std::uint64_t size() const { return head.size() + blanks + tail.size(); }
};

// Callback through which libzip pulls an entry's bytes while it writes the archive. The bytes are
// computed from the position, so an entry of 256 MiB needs no buffer of that size. The userdata
// pointer is the BlankEntry and stays the caller's property.
zip_int64_t blank_source(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto& e = *static_cast<BlankEntry*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            e.pos = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            auto* out = static_cast<char*>(data);
            zip_uint64_t n = 0;
            // The position selects the part. With head "[" and 268435456 blanks, byte 0 is the
            // bracket, bytes 1 to 268435456 are blanks and byte 268435457 is the first of the
            // tail. The loop ends when the buffer is full or the entry is used up.
            for (; n < len && e.pos < e.size(); ++n, ++e.pos) {
                out[n] = e.pos < e.head.size()              ? e.head[e.pos]
                         : e.pos < e.head.size() + e.blanks ? ' '
                                                            : e.tail[e.pos - e.head.size() - e.blanks];
            }
            // Reports how many bytes were filled in; 0 tells libzip that the entry has ended.
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            // The structure is initialised first, and the size then needs its flag in valid, as
            // libzip ignores fields not marked as set.
            zip_stat_init(st);
            st->size = e.size();
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        // Nothing to free, because the entry belongs to the vector the caller passed in.
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Declares a source that can be read from start to end but not positioned.
            return ZIP_SOURCE_SUPPORTS_READABLE;
        default:
            return -1;
    }
}

// The generated entries are registered by address and read only when the archive is closed. The
// vector must therefore stay alive and unchanged until this function has finished, which is why it
// comes in by reference.
void make_zip_with_blanks(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& plain,
                          std::vector<std::pair<std::string, BlankEntry>>& generated) {
    int err = 0;
    zip_t* za = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (auto& [name, entry] : generated) {
        zip_source_t* src = zip_source_function(za, blank_source, &entry);
        zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << zip_strerror(za);
        // Deflate at its fastest level is enough here, since a long run of one character shrinks
        // to almost nothing anyway.
        zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    for (const auto& [name, bytes] : plain) {
        // The buffer must come from malloc because the last argument of zip_source_buffer hands it
        // to libzip, which releases it with free. The extra byte avoids asking for zero bytes when
        // an entry is empty.
        void* copy = malloc(bytes.size() + 1);
        memcpy(copy, bytes.data(), bytes.size());
        ASSERT_GE(
            zip_file_add(za, name.c_str(), zip_source_buffer(za, copy, bytes.size(), 1), ZIP_FL_ENC_RAW), 0);
    }
    // The archive is written only at this point, and the callback runs during this call.
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

TEST(ReadBackupFile, JsonBombsStayInBoundedMemory) {
    // 256 shifted by 20 is 268435456 bytes, that is 256 MiB of blanks. They are legal between JSON
    // tokens, so the text stays valid and a reader that loads it whole shows up in the memory
    // figure.
    constexpr std::uint64_t BLANKS = std::uint64_t{256} << 20;
    const std::string docs = R"([{"id":"d0","title":"Một"}])";
    const std::string manifest = manifest_of(JsonValue::array());
    struct Row {
        const char* name;
        const char* entry;  // the entry made of blanks; "" for a JSON backup file
        std::string head, tail;
    };
    const std::vector<Row> rows = {
        {"documents.json", "documents.json", "[{\"id\":\"d0\",\"title\":\"Một\"}", "]"},
        {"manifest.json", "manifest.json", R"({"app":"Kavelo","files":[)", "]}"},
        {"trash.json", "trash.json", "[", "]"},
        {"relations.json", "relations.json", "[", "]"},
        {"categories.json", "categories.json", R"({"types":[)", "]}"},
        {"JSON backup", "", R"({"documents":[{"title":"Một"}],"trash":[)", "]}"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir out, staging;
        fs::path file;
        if (*row.entry) {
            file = out / "b.zip";
            std::vector<std::pair<std::string, std::string>> plain;
            // Adds the two required entries except the one that is generated, so an archive never
            // holds the same name twice.
            for (auto [name, bytes] : {std::pair<std::string, std::string>{"manifest.json", manifest},
                                       std::pair<std::string, std::string>{"documents.json", docs}})
                if (name != row.entry) plain.emplace_back(name, bytes);
            std::vector<std::pair<std::string, BlankEntry>> generated{
                {row.entry, {row.head, row.tail, BLANKS}}};
            make_zip_with_blanks(file, plain, generated);
            // Confirms the point of the case: a file under 2 MiB that expands to more than 256
            // MiB. Checking the size of the archive alone would not stop it.
            EXPECT_LT(fs::file_size(file), std::uint64_t{2} << 20);
        } else {
            file = out / "b.json";
            std::FILE* f = std::fopen(file.string().c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs(row.head.c_str(), f);
            std::string blanks(1 << 20, ' ');
            // Writes 256 blocks of 1 MiB, so the test does not hold the whole text either.
            for (std::uint64_t i = 0; i < BLANKS >> 20; ++i) std::fwrite(blanks.data(), 1, blanks.size(), f);
            std::fputs(row.tail.c_str(), f);
            std::fclose(f);
        }
        // Reset only after the backup is made, so that memory used in building it is not charged
        // to the reader.
        reset_peak_memory();
        const std::uint64_t before = status_kib("VmRSS:");
        auto r = read_backup_file(file, staging.path(), {});
        const std::uint64_t peak = status_kib("VmHWM:");
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->documents.size(), 1u);
        // The counters are updated lazily, so the peak may read a little below the start.
        const auto above = static_cast<std::int64_t>(peak) - static_cast<std::int64_t>(before);
        // Both counters are in KiB, so 64 shifted by 10 is 64 MiB, a quarter of the blanks.
        // Reading the entry whole would pass this bound at once.
        EXPECT_LT(above, std::int64_t{64} << 10) << "KiB above the start: " << above;
    }
}

// Room for a restore's attachments, as the stubbed probe reports it.
std::uint64_t stub_free_bytes = 0;
// Ignores the folder and returns whatever the running row has set, so the outcome does not depend
// on the disk of the machine.
Result<std::uint64_t> stub_free_space(const fs::path&) { return stub_free_bytes; }

TEST(ImportBackup, RefusesARestoreThatWouldFillTheDisk) {
    constexpr std::uint64_t MIB = 1 << 20;
    struct Row {
        const char* name;
        bool shared;         // every document names the same entry, or each its own
        std::size_t size;    // of each entry
        std::uint64_t free;  // bytes free
        // Worked from the rows: 4 MiB plus a thirty-second is 4.125 MiB, which fits in 5 but not
        // in 4 and is shown rounded up as 5. Eight separate entries need 32 plus 1, so 33. For 2.5
        // MiB the need is about 2.58 against 2.3 free; both would round up to 3, so one decimal is
        // shown, 2,6 and 2,3. Half a megabyte free is shown as 1.
        std::string error;   // "" for success
    };
    // The need is the entries' bytes, a shared entry once, and a thirty-second of them more.
    const std::vector<Row> rows = {
        {"eight documents share one entry, room for it", true, 4 << 20, 5 * MIB, ""},
        {"eight documents share one entry, no room", true, 4 << 20, 4 * MIB,
         "Không đủ chỗ trống trên ổ đĩa để khôi phục sao lưu: cần 5 MB, còn trống 4 MB."},
        {"eight entries of their own, no room", false, 4 << 20, 5 * MIB,
         "Không đủ chỗ trống trên ổ đĩa để khôi phục sao lưu: cần 33 MB, còn trống 5 MB."},
        {"a few bytes with ten megabytes free", false, 125, 10 * MIB, ""},
        {"thirteen megabytes with thirty free", true, 13 << 20, 30 * MIB, ""},
        {"figures that round alike show a decimal", true, 5 << 19, 23 * MIB / 10,
         "Không đủ chỗ trống trên ổ đĩa để khôi phục sao lưu: cần 2,6 MB, còn trống 2,3 MB."},
        {"less than a megabyte free is not none", true, 1 << 20, MIB / 2,
         "Không đủ chỗ trống trên ổ đĩa để khôi phục sao lưu: cần 2 MB, còn trống 1 MB."},
    };
    // Installing a probe returns the one in force so far. It is put back after the loop so that
    // later tests do not get this stub.
    FreeSpaceProbe previous = set_free_space_probe(&stub_free_space);
    for (const auto& row : rows) {
        const std::string big(row.size, 'b');
        for (ImportMode mode : {ImportMode::MERGE, ImportMode::REPLACE}) {
            SCOPED_TRACE(std::string(row.name) + (mode == ImportMode::MERGE ? " merge" : " replace"));
            TempDir dir, out;
            model::Data data = sample_store(dir.path());
            ASSERT_TRUE(save(dir.path(), data));
            JsonValue files = JsonValue::array();
            std::vector<std::pair<std::string, std::string>> entries;
            for (int i = 0; i < 8; ++i) {
                std::string path = row.shared ? "files/big.bin" : "files/big" + std::to_string(i) + ".bin";
                // In a shared row the archive holds the bytes once although eight manifest lines
                // point at them; otherwise each document gets an entry of its own.
                if (!row.shared || i == 0) entries.emplace_back(path, big);
                files.push_back(file_entry("d" + std::to_string(i), path, testing::sha256_hex(big)));
            }
            entries.emplace_back("documents.json", docs_json(8));
            entries.emplace_back("manifest.json", manifest_of(files));
            testing::make_zip(out / "b.zip", entries);
            // Set before the run because the probe reads this variable at the time of the check.
            stub_free_bytes = row.free;
            auto before = testing::snapshot(dir.path());
            auto names_before = testing::entry_names(dir.path());

            auto job = import_job(dir.path(), data, out / "b.zip", mode);
            auto r = run_backup_import(job, {});
            if (!row.error.empty()) {
                ASSERT_FALSE(r);
                EXPECT_EQ(r.error(), row.error);
                // The refusal has to come before the store is touched, and in both modes nothing
                // may be left over, not even a staging folder.
                EXPECT_EQ(testing::snapshot(dir.path()), before);
                EXPECT_EQ(testing::entry_names(dir.path()), names_before);
                continue;
            }
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(r->files_not_restored, 0u);
            for (int i = 0; i < 8; ++i) {
                fs::path file = dir / "files" / ("d" + std::to_string(i) + ".pdf");
                EXPECT_EQ(read_bytes(file), big);
                // The link count shows that the shared bytes take up space once, as the estimate
                // assumed. Eight separate copies would need 32 MiB where only a little over 4 were
                // checked for.
                EXPECT_EQ(fs::hard_link_count(file), row.shared ? 8u : 1u);  // one file under eight names
            }
            expect_no_leftover_folders(dir.path());
        }
    }
    set_free_space_probe(previous);
}

// In a JSON backup the attachment is text inside the document, without a separate entry whose size
// could be looked up. Its 4 MiB must still be weighed against the free space: 1 MiB is too little
// and 8 are enough.
TEST(ImportBackup, AJsonBackupIsCheckedForRoomToo) {
    FreeSpaceProbe previous = set_free_space_probe(&stub_free_space);
    for (std::uint64_t free_mib : {1u, 8u}) {
        SCOPED_TRACE(std::to_string(free_mib) + " MB free");
        TempDir dir, src, out;
        model::Data data = sample_store(dir.path());
        ASSERT_TRUE(save(dir.path(), data));
        model::Data other;
        other.docs = {make_doc("big", "Lớn", "9/Z")};
        attach(src.path(), other.docs[0], "big.pdf", std::string(4 << 20, 'z'));
        export_to(src.path(), other, out / "b.json");
        stub_free_bytes = free_mib << 20;
        const auto before = testing::snapshot(dir.path());
        auto job = import_job(dir.path(), data, out / "b.json", ImportMode::REPLACE);
        auto r = run_backup_import(job, {});
        if (free_mib == 1) {
            ASSERT_FALSE(r);
            // Only the opening and the free figure are compared, so the test does not fix how
            // large the need is estimated to be for JSON.
            EXPECT_EQ(r.error().rfind(NO_SPACE_ERROR_PREFIX, 0), 0u) << r.error();
            EXPECT_NE(r.error().find(", còn trống 1 MB."), std::string::npos) << r.error();
            EXPECT_EQ(testing::snapshot(dir.path()), before);
        } else {
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(read_bytes(dir / "files" / "big.pdf"), std::string(4 << 20, 'z'));
        }
    }
    set_free_space_probe(previous);
}

TEST(ImportBackup, RestoresWhatChecksOutAndCountsTheRest) {
    const std::string a = "first attachment", b = "second attachment";
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;  // besides documents.json
        JsonValue files;
        // Applied after the archive is built; rows that need no damage leave it empty and the loop
        // tests for that before calling.
        std::function<void(const fs::path&)> damage;
        // Compared with the complete content of files/, so an unexpected file fails the row just
        // as a missing one does. It also determines which documents must have hasFile set.
        std::map<std::string, std::string> restored;  // the files in files/ with their bytes
        // Counts attachments and not documents: both documents are imported in each row, even in
        // the one where neither file can be restored.
        std::size_t not_restored;
    };
    auto sha = [](const std::string& s) { return testing::sha256_hex(s); };
    const std::vector<Row> rows = {
        {"both check out",
         {{"files/a", a}, {"files/b", b}},
         {file_entry("d0", "files/a", sha(a)), file_entry("d1", "files/b", sha(b))},
         {},
         {{"d0.pdf", a}, {"d1.pdf", b}},
         0},
        {"stored entry longer than it declares",
         {{"files/a", a}, {"files/b", b}},
         {file_entry("d0", "files/a", sha(a)), file_entry("d1", "files/b", sha(b))},
         [&](const fs::path& zip) {
             auto entries = testing::read_zip(zip);
             testing::make_zip(zip, entries, /*store=*/true);
             // The text is 16 bytes long but both headers now claim 4. Stored data has no end mark
             // of its own, so the declared size is the only hint, and the mismatch has to be
             // treated as a failed attachment and not as a short file.
             declare_size(zip, "files/a", 4);
         },
         {{"d1.pdf", b}},
         1},
        {"deflated entry longer than it declares",
         {{"files/a", std::string(100000, 'a')}, {"files/b", b}},
         {file_entry("d0", "files/a", sha(std::string(100000, 'a'))), file_entry("d1", "files/b", sha(b))},
         [](const fs::path& zip) { declare_size(zip, "files/a", 1000); },
         {{"d1.pdf", b}},
         1},
        {"missing entry and wrong hash",
         {{"files/b", b}},
         {file_entry("d0", "files/a", sha(a)), file_entry("d1", "files/b", std::string(64, '0'))},
         {},
         {},
         2},
        {"a shared entry with one wrong hash",
         {{"files/a", a}},
         {file_entry("d0", "files/a", std::string(64, 'f')), file_entry("d1", "files/a", sha(a))},
         {},
         {{"d1.pdf", a}},
         1},
        {"unreferenced odd names are ignored",
         {{"files/a", a},
          {"files/b", b},
          {"../evil.txt", "x"},
          {"/etc/evil", "x"},
          {"C:evil", "x"},
          {"files\\..\\evil", "x"},
          {"files/../../evil", "x"}},
         {file_entry("d0", "files/a", sha(a)), file_entry("d1", "files/b", sha(b))},
         {},
         {{"d0.pdf", a}, {"d1.pdf", b}},
         0},
        {"a referenced odd name is only read",
         {{"../evil.txt", a}, {"files/b", b}},
         {file_entry("d0", "../evil.txt", sha(a)), file_entry("d1", "files/b", sha(b))},
         {},
         {{"d0.pdf", a}, {"d1.pdf", b}},
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir root;
        // The data folder sits one level below the temporary root, next to the backup folder. A
        // path such as ../evil.txt that was followed would create something in a place the last
        // checks look at.
        const fs::path dir = root / "data", out = root / "out";
        fs::create_directories(out);
        auto entries = row.entries;
        entries.emplace_back("documents.json", docs_json(2));
        entries.emplace_back("manifest.json", manifest_of(row.files));
        testing::make_zip(out / "b.zip", entries);
        if (row.damage) row.damage(out / "b.zip");

        // The data folder itself has not been created, so the restore has to make it as well.
        auto job = import_job(dir, {}, out / "b.zip", ImportMode::REPLACE);
        auto r = run_backup_import(job, {});
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->imported, 2u);
        EXPECT_EQ(r->files_not_restored, row.not_restored);
        EXPECT_EQ(testing::snapshot(dir / "files"), row.restored);
        for (const auto& doc : job.data.docs)
            EXPECT_EQ(doc.hasFile, row.restored.count(doc.id + ".pdf") == 1) << doc.id;
        // Shows that nothing appeared beside the data folder. For the referenced odd name the
        // bytes are restored, but under the document's own name d0.pdf and not under the path in
        // the archive.
        EXPECT_EQ(testing::entry_names(root.path()), (std::vector<std::string>{"data", "out"}));
        EXPECT_EQ(testing::entry_names(dir), (std::vector<std::string>{"data.json", "files"}));
    }
}

TEST(ImportBackup, MergeCountsAttachmentsLeftOutForATakenName) {
    // doc.1 and doc_1 share the stem doc_1, whose file the store already holds.
    TempDir dir, src, out;
    model::Data data;
    data.docs = {make_doc("doc_1", "Có sẵn")};
    attach(dir.path(), data.docs[0], "a.pdf", "kept");
    ASSERT_TRUE(save(dir.path(), data));
    model::Data other;
    other.docs = {make_doc("doc.1", "Mới")};
    attach(src.path(), other.docs[0], "b.pdf", "new");
    export_to(src.path(), other, out / "b.zip");
    auto job = import_job(dir.path(), data, out / "b.zip", ImportMode::MERGE);
    auto r = run_backup_import(job, {});
    ASSERT_TRUE(r) << r.error();
    // The document itself is new and is taken; only its file is left out, and the counter below
    // tells the user about it.
    EXPECT_EQ(r->imported, 1u);
    EXPECT_EQ(r->files_not_restored, 1u);
    EXPECT_EQ(read_bytes(dir / "files" / "doc_1.pdf"), "kept");
}

TEST(ImportBackup, AReplaceWithoutAnyValidDocumentIsRefused) {
    const std::vector<std::pair<const char*, std::string>> lists = {
        {"an empty list", "[]"},
        {"only unusable entries", R"([{"title":"  "},5,"x",{"id":"d9"}])"},
    };
    for (const auto& [name, list] : lists) {
        SCOPED_TRACE(name);
        TempDir dir, out;
        model::Data data = sample_store(dir.path());
        ASSERT_TRUE(save(dir.path(), data));
        testing::make_zip(out / "b.zip",
                          {{"manifest.json", R"({"app":"Kavelo"})"}, {"documents.json", list}});
        const auto before = testing::snapshot(dir.path());
        auto job = import_job(dir.path(), data, out / "b.zip", ImportMode::REPLACE);
        auto r = run_backup_import(job, {});
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), NO_VALID_DOCUMENT_ERROR);
        EXPECT_EQ(testing::snapshot(dir.path()), before);
        expect_no_leftover_folders(dir.path());
        // Merging it adds nothing and changes nothing the store holds.
        auto merge = import_job(dir.path(), data, out / "b.zip", ImportMode::MERGE);
        ASSERT_TRUE(run_backup_import(merge, {}));
        EXPECT_EQ(without_search_text(merge.data), without_search_text(data));
    }
}

// A merge cut short after moving its files in leaves them at the staged names; the same
// merge again takes a file that holds the right bytes and replaces one that does not.
TEST(ImportBackup, MergeTakesOrReplacesAFileAtTheStagedName) {
    struct Row {
        const char* name;
        std::string there;  // in files/ under the staged name before the merge
    };
    const std::vector<Row> rows = {
        {"the same bytes, left by a merge cut short", "backup bytes"},
        {"other bytes no document uses", "stale bytes"},
    };
    for (const auto& row : rows) {
        for (bool zip : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (zip ? " (ZIP)" : " (JSON)"));
            TempDir dir, src, out;
            model::Data store;
            store.docs = {make_doc("doc_1", "Có sẵn", "1/A")};
            attach(dir.path(), store.docs[0], "a.pdf", "kept");
            ASSERT_TRUE(save(dir.path(), store));
            // Written after the save and mentioned by no document. The name is what doc_new with a
            // .pdf attachment will get, so the merge meets a file that exists but belongs to
            // nobody.
            write_bytes(dir / "files" / "doc_new.pdf", row.there);
            model::Data other;
            other.docs = {make_doc("doc_new", "Mới", "2/B")};
            attach(src.path(), other.docs[0], "b.pdf", "backup bytes");
            const fs::path backup = out / (zip ? "b.zip" : "b.json");
            export_to(src.path(), other, backup);

            auto job = import_job(dir.path(), store, backup, ImportMode::MERGE);
            auto r = run_backup_import(job, {});
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(r->imported, 1u);
            // A name taken by an unused file must not count as a lost attachment. That differs
            // from the case where the name belongs to a document of the store, whose file stays
            // and whose rival is counted.
            EXPECT_EQ(r->files_not_restored, 0u);
            // Index 0 is the imported document, placed before the store's doc_1.
            ASSERT_TRUE(job.data.docs[0].hasFile);
            EXPECT_EQ(read_bytes(dir / "files" / "doc_new.pdf"), "backup bytes");
            EXPECT_EQ(read_bytes(dir / "files" / "doc_1.pdf"), "kept");
            EXPECT_EQ(load(dir.path()), without_search_text(job.data));
        }
    }
}

// Lists longer than a restore takes are refused as soon as they pass the limit, before any
// attachment is staged.
TEST(ImportBackup, RefusesListsPastTheLimits) {
    // Joins n copies of an item with commas and puts the running number in place of its #. With n
    // = 2, head "[" and item {"title":"#"}, the result is [{"title":"0"},{"title":"1"}]. Each item
    // text must contain a #, as replacing at a position not found would throw.
    auto repeated = [](std::size_t n, const std::string& head, const std::string& each,
                       const std::string& tail) {
        std::string text = head;
        // Reserves once for the whole text; the 12 extra characters per item leave room for the
        // comma and the digits.
        text.reserve(head.size() + n * (each.size() + 12) + tail.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (i) text += ',';
            std::string item = each;
            item.replace(item.find('#'), 1, std::to_string(i));
            text += item;
        }
        return text + tail;
    };
    // A small document limit in place of the real one, whose lists would take minutes to
    // make and read under the sanitizers; the types' limit is the real one.
    struct SmallLimit {
        // The setter returns the earlier limit, which the destructor puts back. Because that
        // happens on leaving the scope, it also holds when an ASSERT returns early from the test.
        std::size_t previous = set_backup_document_limit(3000);
        ~SmallLimit() { set_backup_document_limit(previous); }
    } small_limit;
    const std::size_t limit = backup_document_limit();
    // One more than allowed in each case, 3001 documents here, so the refusal is tested right at
    // the edge.
    const std::size_t docs = limit + 1, kinds = BACKUP_CATEGORY_LIMIT + 1;
    const std::string one_doc = R"([{"id":"d0","title":"Một"}])";
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;  // a ZIP's; "b.json" alone a JSON backup
        std::string error;
    };
    const std::vector<Row> rows = {
        {"a manifest listing too many files",
         {{"manifest.json",
           repeated(docs, R"({"app":"Kavelo","files":[)", R"({"docId":"d#","path":"files/x"})", "]}")},
          {"documents.json", one_doc}},
         too_many_error(TOO_MANY_FILES, limit)},
        {"too many documents",
         {{"manifest.json", R"({"app":"Kavelo"})"},
          {"documents.json", repeated(docs, "[", R"({"title":"#"})", "]")}},
         too_many_error(TOO_MANY_DOCUMENTS, limit)},
        {"too many types",
         {{"manifest.json", R"({"app":"Kavelo"})"},
          {"documents.json", one_doc},
          {"categories.json", repeated(kinds, R"({"types":[)", R"("t#")", "]}")}},
         too_many_error(TOO_MANY_CATEGORIES, BACKUP_CATEGORY_LIMIT)},
        {"a JSON backup of too many documents",
         {{"b.json", repeated(docs, R"({"documents":[)", R"({"title":"#"})", "]}")}},
         too_many_error(TOO_MANY_DOCUMENTS, limit)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir, out;
        fs::path file;
        // The name of the first entry decides whether the row describes a JSON file or the
        // contents of an archive.
        if (row.entries.front().first == "b.json") {
            file = out / "b.json";
            write_bytes(file, row.entries.front().second);
        } else {
            file = out / "b.zip";
            testing::make_zip(file, row.entries);
        }
        model::Data data = sample_store(dir.path());
        ASSERT_TRUE(save(dir.path(), data));
        const auto before = testing::snapshot(dir.path());
        // A replace is used because a list cut off at the limit would then lose the rest of the
        // store's documents without notice; an outright refusal with the store unchanged is
        // required.
        auto job = import_job(dir.path(), data, file, ImportMode::REPLACE);
        auto r = run_backup_import(job, {});
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), row.error);
        EXPECT_EQ(testing::snapshot(dir.path()), before);
    }
}

TEST(ReadBackupFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
#ifdef _WIN32
    const bool pipes[] = {false};
#else
    // Windows has no mkfifo, so only the folder case runs there.
    const bool pipes[] = {true, false};
#endif
    for (bool fifo : pipes) {
        SCOPED_TRACE(fifo ? "a pipe" : "a folder");
        TempDir out, staging;
        for (const char* name : {"b.json", "b.zip"}) {
            const fs::path file = out / name;
            if (fifo) {
#ifndef _WIN32
                // Opening a pipe for reading normally waits until someone opens it for writing,
                // and nobody does here. A reader that did not look at the kind of file first would
                // hang this test.
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
#endif
            } else {
                fs::create_directory(file);
            }
            // Both extensions are tried because each leads to a different reader, and both have to
            // give the same kind of error.
            auto r = read_backup_file(file, staging.path(), {});
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().rfind(CANNOT_READ_FILE_ERROR, 0), 0u) << r.error();
        }
    }
}

// A JSON backup's attachment is decoded as it is read: JSON's escapes undone, blanks around
// the payload ignored, and never the whole backup or attachment in memory.
TEST(ReadBackupFile, JsonAttachmentsAreDecodedAsTheyArrive) {
    // Starts with 0xFF, 0xFE and a blank, which encode as //4g, so there are slashes to escape.
    // The total of 3035 bytes leaves two over after groups of three, so the encoded text ends in
    // one = for the row that removes the padding.
    const std::string bytes = "\xff\xfe binary \x01 bytes / with slashes?>>" + std::string(3000, 'q');
    const std::string b64 = text::base64_encode(bytes);
    std::string escaped;
    // Writes / as \/ in the way some JSON writers do. Both forms mean the same character, so the
    // decoded attachment must be identical.
    for (char c : b64) escaped += c == '/' ? std::string("\\/") : std::string(1, c);
    struct Row {
        const char* name;
        // Inserted into the JSON text without further escaping, so a backslash in a row is a JSON
        // escape: the \n after the payload reaches the decoder as a line break.
        std::string url;  // the fileData value as written in the file
        bool restored;
    };
    const std::vector<Row> rows = {
        {"plain", "data:application/pdf;base64," + b64, true},
        {"slashes escaped", "data:application\\/pdf;base64," + escaped, true},
        {"blanks around the payload", "data:application/pdf;base64,  " + b64 + "\\n ", true},
        {"without padding", "data:application/pdf;base64," + b64.substr(0, b64.find('=')), true},
        {"a character that is not base64", "data:application/pdf;base64,AAA*" + b64, false},
        {"a blank inside", "data:application/pdf;base64," + b64.substr(0, 8) + " " + b64.substr(8), false},
        {"not a data URL", "application/pdf;base64," + b64, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir out, staging;
        write_bytes(out / "b.json",
                    R"({"documents":[{"id":"d1","title":"Một","fileName":"a.pdf","fileData":")" + row.url +
                        R"("},{"id":"d2","title":"Hai"}]})");
        auto r = read_backup_file(out / "b.json", staging.path(), {});
        ASSERT_TRUE(r) << r.error();
        ASSERT_EQ(r->documents.size(), 2u);
        EXPECT_FALSE(r->documents[1].attachment);
        EXPECT_EQ(r->documents[0].attachment.has_value(), row.restored);
        // A file that was present but unusable is marked as lost, which sets it apart from a
        // document that never had one. The document itself is kept either way.
        EXPECT_EQ(r->documents[0].attachment_lost, !row.restored);
        if (row.restored) {
            EXPECT_EQ(r->documents[0].attachment->file_type, "application/pdf");
            EXPECT_EQ(read_bytes(r->documents[0].attachment->staged_path), bytes);
        }
        std::vector<std::string> staged = testing::entry_names(staging.path());
        // A payload can turn out bad after part of it has been decoded, so the folder is checked
        // for a half-written file as well.
        EXPECT_EQ(staged, row.restored ? std::vector<std::string>{"d1.pdf"} : std::vector<std::string>{});
    }

    // A large attachment costs memory in buffers only.
    TempDir out, staging;
    // 48 MiB of data become 64 MiB of base64 text. Reading either of them whole would be plain to
    // see against the 16 MiB allowed below.
    const std::string big(48 << 20, 'k');
    write_bytes(out / "b.json", R"([{"id":"big","title":"Lớn","fileName":"x.bin","fileData":"data:;base64,)" +
                                    text::base64_encode(big) + R"("}])");
    reset_peak_memory();
    // The test's own 48 MiB string is still in memory and so is part of the starting value; only
    // growth during the read is measured.
    const std::uint64_t before = status_kib("VmRSS:");
    auto r = read_backup_file(out / "b.json", staging.path(), {});
    const std::uint64_t peak = status_kib("VmHWM:");
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE(r->documents[0].attachment);
    EXPECT_EQ(fs::file_size(r->documents[0].attachment->staged_path), big.size());
    const auto above = static_cast<std::int64_t>(peak) - static_cast<std::int64_t>(before);
    EXPECT_LT(above, std::int64_t{16} << 10) << "KiB above the start: " << above;
}

TEST(RecoverInterruptedRestore, PutsTheSetAsideAttachmentsBack) {
    struct Row {
        const char* name;
        std::vector<std::string> folders;
        std::vector<std::string> after;
    };
    // Both names end in 16 hexadecimal digits, the form recovery looks for. The last row uses
    // endings that do not fit and must be left alone.
    const std::string staging = "files.staging-00112233445566ff", old = "files.old-00112233445566ff";
    const std::vector<Row> rows = {
        {"nothing to do", {"files"}, {"files"}},
        {"staging removed", {"files", staging, "files.staging-a1b2c3d4e5f60718"}, {"files"}},
        {"set-aside folder back", {old}, {"files"}},
        {"the newer of two set-aside folders back",
         {old, "files.old-0000000000000000"},
         {"files", "files.old-0000000000000000"}},
        {"set-aside folder left beside files", {"files", old}, {"files", old}},
        {"look-alike names left",
         {"files", "files.staging-XYZ", "files.old-1"},
         {"files", "files.old-1", "files.staging-XYZ"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        for (const auto& f : row.folders) {
            fs::create_directories(dir / f);
            // Each folder holds a file containing the folder's original name, so that after a
            // rename it can still be told where the contents came from.
            write_bytes(dir / f / "x", f);
        }
        if (row.folders.size() == 2 && row.folders[0] == old)  // make `old` the newer one
            fs::last_write_time(dir / row.folders[1], fs::last_write_time(dir / old) - std::chrono::hours(1));
        recover_interrupted_restore(dir.path());
        EXPECT_EQ(testing::entry_names(dir.path()), row.after);
        // Confirms by content that the newer folder became files/, which the list of names alone
        // would not show.
        if (row.folders.front() == old) {
            EXPECT_EQ(read_bytes(dir / "files" / "x"), old);
        }
    }
}

// Where a replacing restore can be cut short, as the folder it leaves behind: the journal,
// the set-aside folder, the new attachments in place, the new data file saved.
TEST(RecoverInterruptedRestore, EveryCutPointLeavesAConsistentStore) {
    struct Row {
        const char* name;
        bool set_aside;  // files.old-<token> holds the previous attachments
        bool new_files;  // files holds the new attachments (else the previous ones, or none)
        bool saved;      // data.json is the new one
        // The saved data file is what decides. Until it is in place the previous store has to come
        // back whole, even if the new attachments are already in files/; from then on the new one
        // stands.
        bool expect_new;
    };
    const std::vector<Row> rows = {
        {"journal only", false, false, false, false},
        {"set aside, no files", true, false, false, false},
        {"swapped, data file not yet saved", true, true, false, false},
        {"saved, old folder not yet removed", true, true, true, true},
        {"saved and removed, journal left", false, true, true, true},
    };
    const std::string old_name = "files.old-0123456789abcdef";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir, fresh;
        // Previous store: doc_1 and doc_2; new one: doc_2 (another file) and doc_3.
        model::Data before;
        before.docs = {make_doc("doc_1", "Cũ một", "1/A"), make_doc("doc_2", "Cũ hai", "2/A")};
        attach(dir.path(), before.docs[0], "mot.pdf", "old one");
        attach(dir.path(), before.docs[1], "hai.pdf", "old two");
        ASSERT_TRUE(save(dir.path(), before));
        model::Data after;
        after.docs = {make_doc("doc_2", "Mới hai", "2/B"), make_doc("doc_3", "Mới ba", "3/B")};
        attach(fresh.path(), after.docs[0], "hai.pdf", "new two");
        attach(fresh.path(), after.docs[1], "ba.docx", "new three");
        ASSERT_TRUE(save(fresh.path(), after));
        // Kept as text so that the very bytes whose digest goes into the journal can be written as
        // data.json later.
        const std::string new_text = read_bytes(fresh / "data.json");
        const auto old_files = testing::snapshot(dir / "files");
        // Taken before the mark is added. The expected folder therefore has no mark, and the
        // comparison at the end also requires recovery to have removed it.
        const auto new_files = testing::snapshot(fresh / "files");
        // The staged folder carries its run's mark into place.
        write_bytes(fresh / "files" / "restore#0123456789abcdef", "");

        // The journal holds the run's token, a blank and the SHA-256 of the data file that run is
        // about to save. Comparing it with data.json tells whether the save took place, without
        // depending on file times.
        write_bytes(dir / (old_name + ".restore"),
                    "0123456789abcdef " + testing::sha256_hex(new_text) + "\n");
        // Rebuilds the folder as it stands at the cut. The old attachments are either moved aside,
        // deleted as in the last row where the restore had already removed them, or left in files/
        // when only the journal had been written.
        if (row.set_aside)
            fs::rename(dir / "files", dir / old_name);
        else if (row.new_files)
            fs::remove_all(dir / "files");
        if (row.new_files) fs::rename(fresh / "files", dir / "files");
        if (row.saved) write_bytes(dir / "data.json", new_text);

        recover_interrupted_restore(dir.path());

        const model::Data& expected = row.expect_new ? after : before;
        model::Data loaded = load(dir.path());
        EXPECT_EQ(loaded, without_search_text(expected));
        for (const auto& doc : loaded.docs) {
            ASSERT_TRUE(doc.hasFile && doc.fileName);
            auto path = model::attachment_path(dir.path(), doc.id, *doc.fileName);
            // The id doc_2 has a file of the same name in both stores but with different bytes, so
            // a mixture of old records and new files would be found here even though no file is
            // missing.
            auto want = row.expect_new ? new_files : old_files;
            EXPECT_EQ(read_bytes(path), want.at(platform::path_to_utf8(path.filename()))) << doc.id;
        }
        EXPECT_EQ(testing::snapshot(dir / "files"), row.expect_new ? new_files : old_files);
        // Whatever the cut, the journal and the set-aside folder must be gone, so that a later
        // start has nothing left to decide.
        EXPECT_EQ(testing::entry_names(dir.path()), (std::vector<std::string>{"data.json", "files"}));
    }
}

// Run A was cut short after its swap and nothing recovered it; run B then ran on the folder.
// Whatever B left, A's journal must never put A's set-aside folder back under B's data file.
TEST(RecoverInterruptedRestore, AJournalNeverDecidesAboutAnotherRunsFolders) {
    const std::string a = "aaaaaaaaaaaaaaaa", b = "bbbbbbbbbbbbbbbb";
    struct Row {
        const char* name;
        bool b_saved;    // data.json is B's
        bool b_cleaned;  // B removed its set-aside folder, its mark and its journal
        // The store of A is never expected, because its data file was not saved in any row.
        char expect;     // the store afterwards: 'O' (before A) or 'B'
    };
    const std::vector<Row> rows = {
        {"B finished", true, true, 'B'},
        {"B saved, its clean-up cut short", true, false, 'B'},
        {"B swapped, its save cut short", false, false, 'O'},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir, fa, fb;
        // Makes and saves a complete store with one document and one file, both carrying the tag,
        // so that records and attachments can be traced to O, A or B.
        auto store_of = [](const fs::path& where, const char* tag) {
            model::Data d;
            d.docs = {
                make_doc(std::string("doc_") + tag, std::string("Văn bản ") + tag, std::string("1/") + tag)};
            attach(where, d.docs[0], "f.pdf", std::string("bytes of ") + tag);
            EXPECT_TRUE(save(where, d));
            return d;
        };
        const model::Data o = store_of(dir.path(), "O");
        const model::Data da = store_of(fa.path(), "A");
        const model::Data db = store_of(fb.path(), "B");
        const auto o_files = testing::snapshot(dir / "files");
        const auto b_files = testing::snapshot(fb / "files");
        const std::string o_text = read_bytes(dir / "data.json");
        // Computes the digest from the data in memory, as a restore must do when it writes the
        // journal before the data file exists.
        auto journal = [&](const std::string& token, const model::Data& d) {
            write_bytes(dir / ("files.old-" + token + ".restore"), token + " " + data_file_sha256(d) + "\n");
        };
        // A: journal, O's files set aside, A's staged files (with A's mark) in place, not saved.
        journal(a, da);
        fs::rename(dir / "files", dir / ("files.old-" + a));
        write_bytes(fa / "files" / ("restore#" + a), "");
        fs::rename(fa / "files", dir / "files");
        // B the same over A's leftovers.
        journal(b, db);
        fs::rename(dir / "files", dir / ("files.old-" + b));
        write_bytes(fb / "files" / ("restore#" + b), "");
        fs::rename(fb / "files", dir / "files");
        // When B has saved, data.json matches B's journal but not A's. Going by A's digest alone
        // would look like an unfinished restore and would wrongly bring O's files back under B's
        // records.
        if (row.b_saved) {
            ASSERT_TRUE(save(dir.path(), db));
        }
        // Removes what B would have removed itself, leaving A's journal and set-aside folder as
        // the only traces of an interrupted run.
        if (row.b_cleaned) {
            fs::remove_all(dir / ("files.old-" + b));
            fs::remove(dir / "files" / ("restore#" + b));
            fs::remove(dir / ("files.old-" + b + ".restore"));
        }

        // If B was cut short before its save, undoing B alone would leave A's files under O's data
        // file. The expected result needs both swaps undone.
        recover_interrupted_restore(dir.path());

        EXPECT_EQ(load(dir.path()), without_search_text(row.expect == 'B' ? db : o));
        EXPECT_EQ(testing::snapshot(dir / "files"), row.expect == 'B' ? b_files : o_files);
        for (const auto& name : testing::entry_names(dir.path()))
            EXPECT_EQ(name.find(".restore"), std::string::npos) << name;
        if (row.expect == 'O') {
            // Compares the raw bytes, since going back must leave the old data file untouched and
            // not write an equivalent one.
            EXPECT_EQ(read_bytes(dir / "data.json"), o_text);
        }
    }
}

TEST(RecoverInterruptedRestore, JournalsNeverLeadThroughLinks) {
    const std::string old_name = "files.old-0123456789abcdef", journal = old_name + ".restore";
    for (bool link_journal : {false, true}) {
        SCOPED_TRACE(link_journal ? "journal is a link" : "set-aside name is a link");
        TempDir dir, outside;
        fs::create_directories(dir / "files");
        write_bytes(dir / "files" / "a.pdf", "current");
        write_bytes(dir / "data.json", "{}");
        fs::create_directories(outside / "folder");
        write_bytes(outside / "folder" / "x", "outside");
        // Lies outside the store and is reached only by the linked journal. Its digest does not
        // match the store's data file, so following the link could make the current files look
        // like an unfinished restore.
        write_bytes(outside / "digest", std::string(64, 'a') + "\n");
        if (link_journal) {
            // In this variant the set-aside folder is real and holds other bytes than files/, so a
            // wrong decision to put it back would change a.pdf.
            fs::create_directory(dir / old_name);
            write_bytes(dir / old_name / "b.pdf", "previous");
            fs::create_symlink(outside / "digest", dir / journal);
        } else {
            write_bytes(dir / journal, std::string(64, 'a') + "\n");
            // Here the journal is a real file and the set-aside name leads out of the store.
            // Renaming or deleting through it could affect a folder that does not belong to the
            // program.
            fs::create_directory_symlink(outside / "folder", dir / old_name);
        }
        recover_interrupted_restore(dir.path());
        // Nothing read through a link decides anything: the link goes or stays, its target is kept.
        EXPECT_EQ(read_bytes(dir / "files" / "a.pdf"), "current");
        // symlink_status looks at the name itself, whereas a plain exists would follow a link and
        // judge its target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / journal)));
        EXPECT_EQ(read_bytes(outside / "folder" / "x"), "outside");
        EXPECT_EQ(read_bytes(outside / "digest"), std::string(64, 'a') + "\n");
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / old_name)));
    }
}

TEST(RecoverInterruptedRestore, JournalDigestIsThatOfTheSavedDataFile) {
    TempDir dir;
    model::Data data = sample_store(dir.path());
    // Enough records for the data file to be written by several threads, slice by slice.
    for (int i = 0; i < 9000; ++i)
        data.trash.push_back(make_doc("t" + std::to_string(i), "Đã xóa " + std::to_string(i)));
    ASSERT_TRUE(save(dir.path(), data));
    // The digest is worked out from memory and must equal that of the bytes on disk. If the two
    // ways of producing the text ever differed, recovery would take a finished restore for an
    // unfinished one and roll it back.
    EXPECT_EQ(data_file_sha256(data), testing::sha256_hex(read_bytes(dir / "data.json")));
}

TEST(ImportBackup, SuccessfulReplaceLeavesNoJournal) {
    for (const char* name : {"b.zip", "b.json"}) {
        SCOPED_TRACE(name);
        TempDir dir, src, out;
        model::Data data = sample_store(dir.path());
        ASSERT_TRUE(save(dir.path(), data));
        model::Data other;
        other.docs = {make_doc("doc_2", "Thay", "9/Y")};
        attach(src.path(), other.docs[0], "cv.docx", "replacing bytes");
        export_to(src.path(), other, out / name);
        auto job = import_job(dir.path(), data, out / name, ImportMode::REPLACE);
        auto r = run_backup_import(job, {});
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(testing::entry_names(dir.path()),
                  (std::vector<std::string>{"data.json", "data.json.bak", "files"}));
        // Equality with the source folder also shows that the run's mark file has been removed
        // from files/.
        EXPECT_EQ(testing::snapshot(dir / "files"), testing::snapshot(src / "files"));
        // Start-up afterwards changes nothing.
        recover_interrupted_restore(dir.path());
        EXPECT_EQ(testing::snapshot(dir / "files"), testing::snapshot(src / "files"));
    }
}

}  // namespace
}  // namespace kavelo::store
