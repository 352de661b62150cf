#include "store/data_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "model/search_text.h"
#include "platform/new_file.h"
#include "store/data_writer.h"
#include "store/json_text.h"
#include "support/failing_sink.h"
#include "support/os_errors.h"
#include "support/temp_dir.h"

namespace kavelo::store {
namespace {

using model::Data;
using model::Doc;
using model::Relation;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;
namespace fs = std::filesystem;

constexpr const char* EMPTY_STORE = R"({"docs":[],"trash":[],"types":[],"fields":[],"relations":[]})";

Doc sample_doc() {
    Doc d;
    d.id = "doc_1718000000000_0a1b2c3d";
    d.code = "12/QĐ-UBND";
    d.title = "Quyết định về việc \"A\"\\B\n\t/";
    d.type = "Quyết định";
    d.field = "Hành chính";
    d.issuer = "UBND tỉnh";
    d.signer = "Nguyễn Văn A";
    d.position = "Chủ tịch";
    d.date = "2024-03-05";
    d.note = std::string("ctl\x01\x1f\b\f\r", 8);
    d.starred = true;
    d.hasFile = true;
    d.fileName = "qd.pdf";
    d.fileType = "application/pdf";
    d.updatedAt = "2024-06-10T07:05:09.042Z";
    return d;
}

TEST(DataJson, WritesExactBytes) {
    EXPECT_EQ(data_to_json(Data{}), EMPTY_STORE);

    Data data;
    Doc plain;
    plain.id = "d1";
    plain.updatedAt = "t";
    data.docs.push_back(plain);
    Doc trashed = plain;
    trashed.deletedAt = "t2";
    data.trash.push_back(trashed);
    data.types = {"Công văn"};
    data.relations.push_back(Relation{"r", "a", "b", "basis", "c"});
    const std::string doc_body =
        R"("id":"d1","code":"","title":"","type":"","field":"","issuer":"","signer":"","position":"","date":"","note":"","starred":false,"frequent":false,"hasFile":false,"fileName":null,"fileType":null,"updatedAt":"t")";
    EXPECT_EQ(data_to_json(data),
              "{\"docs\":[{" + doc_body + "}],\"trash\":[{" + doc_body +
                  ",\"deletedAt\":\"t2\"}],\"types\":[\"Công văn\"],\"fields\":[],"
                  "\"relations\":[{\"id\":\"r\",\"from\":\"a\",\"to\":\"b\",\"type\":\"basis\","
                  "\"createdAt\":\"c\"}]}");

    std::string escaped;
    append_json_string(escaped, sample_doc().title.str() + sample_doc().note.str() + "\x7f");
    EXPECT_EQ(escaped, "\"Quyết định về việc \\\"A\\\"\\\\B\\n\\t/ctl\\u0001\\u001f\\b\\f\\r\x7f\"");
}

TEST(DataJson, RoundTripsEveryField) {
    Data data;
    data.docs = {sample_doc()};
    Doc t = sample_doc();
    t.id = "x";
    t.fileName.reset();
    t.deletedAt = "";
    data.trash = {t};
    data.types = {"A", ""};
    data.fields = {"Đảng - Đoàn thể"};
    data.relations = {Relation{"rel_1", "a", "b", "guides", "2024-06-10T07:05:09.042Z"}};
    model::rebuild_search_text(data.docs[0]);

    auto back = parse_data(data_to_json(data));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_TRUE(back->docs[0].cached_search_text.empty());
    data.docs[0].cached_search_text.clear();
    EXPECT_EQ(*back, data);
}

struct ReadRow {
    const char* name;
    std::string json;
    bool ok;
    const char* error_part = "";  // a part of the error text when it fails
};

TEST(ParseData, StrictReader) {
    const std::string deep_ok = "{\"x\":" + std::string(126, '[') + std::string(126, ']') + "}";
    const std::string deep_bad = "{\"x\":" + std::string(127, '[') + std::string(127, ']') + "}";
    const ReadRow rows[] = {
        {"empty_object", "{}", true},
        {"whitespace_around", " \t\r\n{} \n", true},
        {"array_form", R"([[],[],["A"],["B"],[]])", true},
        {"short_array_form", R"([[{"title":"A"}]])", true},
        {"doc_array_form", R"({"docs":[["id","code","title"]]})", true},
        {"unknown_key_skipped", R"({"docs":[],"version":3,"x":{"y":[1,2.5e3,-0,true,null]}})", true},
        {"deleted_at_null", R"({"docs":[{"deletedAt":null}]})", true},
        {"escapes", R"({"types":["\u0041\ud83d\ude00\/\b"]})", true},
        {"nesting_127", deep_ok, true},
        {"empty_file", "", false, "EOF"},
        {"only_whitespace", "  \n", false, "EOF"},
        {"bom", "\xEF\xBB\xBF{}", false, "byte-order mark"},
        {"trailing_text", "{}x", false, "trailing characters at line 1 column 3"},
        {"two_values", "{} {}", false, "trailing characters"},
        {"docs_null", R"({"docs":null})", false, "invalid type: null, expected a sequence"},
        {"id_null", R"({"docs":[{"id":null}]})", false, "invalid type: null"},
        {"repeated_key", R"({"docs":[],"docs":[]})", false, "duplicate field `docs`"},
        {"repeated_doc_key", R"({"docs":[{"id":"a","id":"b"}]})", false, "duplicate field `id`"},
        {"flag_as_number", R"({"docs":[{"starred":1}]})", false, "expected a boolean"},
        {"flag_as_string", R"({"docs":[{"starred":"true"}]})", false, "expected a boolean"},
        {"text_as_number", R"({"docs":[{"title":5}]})", false, "expected a string"},
        {"type_not_string", R"({"types":[1]})", false, "expected a string"},
        {"top_level_string", R"("x")", false, "expected struct Data"},
        {"doc_not_object", R"({"docs":[5]})", false, "expected struct Doc"},
        {"relation_not_object", R"({"relations":[true]})", false, "expected struct Relation"},
        {"data_array_too_long", R"([[],[],[],[],[],[]])", false, "invalid length"},
        {"doc_array_too_long",
         R"({"docs":[["","","","","","","","","","",false,false,false,null,null,"",null,""]]})", false,
         "invalid length 18, expected struct Doc"},
        {"nesting_128", deep_bad, false, "recursion limit exceeded"},
        {"unterminated", R"({"docs":[)", false, "EOF"},
        {"raw_control_char", "{\"types\":[\"a\tb\"]}", false, "control character"},
        {"bad_utf8", "{\"types\":[\"\xC3\x28\"]}", false, "invalid unicode"},
        {"lone_surrogate", R"({"types":["\ud800"]})", false, "hex escape"},
        {"bad_number", R"({"x":01})", false, ""},
        {"line_and_column", "{\n  \"docs\": nul\n}", false, "line 2 column"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = parse_data(row.json);
        EXPECT_EQ(r.ok(), row.ok) << (r.ok() ? "" : r.error());
        if (!r.ok()) {
            EXPECT_NE(r.error().find(row.error_part), std::string::npos) << r.error();
            EXPECT_NE(r.error().find(" at line "), std::string::npos) << r.error();
        }
    }
}

TEST(ParseData, DefaultsForMissingKeys) {
    auto r = parse_data(R"({"docs":[{"title":"A"}]})");
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->docs.size(), 1u);
    Doc expected;
    expected.title = "A";
    EXPECT_EQ(r->docs[0], expected);
    EXPECT_TRUE(r->trash.empty() && r->types.empty() && r->fields.empty() && r->relations.empty());

    auto arr =
        parse_data(R"({"docs":[["i","c","t","ty","f","is","s","p","d","n",true,false,true,"fn",null,"u"]]})");
    ASSERT_TRUE(arr.ok()) << arr.error();
    EXPECT_EQ(arr->docs[0].updatedAt, "u");
    EXPECT_TRUE(arr->docs[0].hasFile);
    EXPECT_EQ(arr->docs[0].fileName, "fn");
    EXPECT_FALSE(arr->docs[0].fileType);
    EXPECT_FALSE(arr->docs[0].deletedAt);
}

// A store of `docs` documents, `trashed` in the trash and `relations` relations, with texts
// that need escapes, so that slices cut through every kind of list.
Data store_of(std::size_t docs, std::size_t trashed, std::size_t relations) {
    Data d;
    for (std::size_t i = 0; i < docs + trashed; ++i) {
        Doc doc = sample_doc();
        doc.id = "doc_" + std::to_string(i);
        doc.note = i % 3 ? "" : "ghi chú \"" + std::to_string(i) + "\"\n";
        if (i % 5 == 0) doc.fileName.reset();
        if (i < docs) {
            d.docs.push_back(doc);
        } else {
            doc.deletedAt = "2024-07-01T00:00:00.000Z";
            d.trash.push_back(doc);
        }
    }
    for (std::size_t i = 0; i < relations; ++i)
        d.relations.push_back(Relation{"rel_" + std::to_string(i), "doc_0", "doc_1", "basis", "c"});
    d.types = {"Công văn", "Quyết định"};
    return d;
}

TEST(DataJsonSlices, JoinedAreTheWholeText) {
    struct Row {
        const char* name;
        std::size_t docs, trashed, relations, per_slice;
    };
    const std::vector<Row> rows = {
        {"empty store, one record a slice", 0, 0, 0, 1},
        {"empty store", 0, 0, 0, 2048},
        {"one of each, one record a slice", 1, 1, 1, 1},
        {"slices end exactly at the list ends", 6, 3, 3, 3},
        {"slices across the list ends", 7, 4, 5, 3},
        {"more records than one slice", 5000, 1000, 3000, 2048},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Data data = store_of(row.docs, row.trashed, row.relations);
        const DataJsonSlices slices(data, row.per_slice);
        std::string joined, buffer;
        for (std::size_t i = 0; i < slices.count(); ++i) {
            const std::size_t used = slices.write(i, buffer);
            joined.append(buffer.data(), used);
        }
        EXPECT_EQ(joined, data_to_json(data));
    }
}

// Large document lists are read in parts on several threads; the records and every error
// must be those of reading the list from start to end.
TEST(ParseData, LargeListsReadAsAWhole) {
    Data data;
    for (int i = 0; i < 9000; ++i) {  // 6,000 active documents: enough to be read in parts
        Doc d = sample_doc();
        d.id = "doc_" + std::to_string(i);
        // Texts with the array's own punctuation inside strings, escaped quotes included.
        d.title = "Quyết định \"số\" " + std::to_string(i) + " ],[{\"x\":1}, \\" + std::string(400, 'a');
        (i % 3 ? data.docs : data.trash).push_back(d);
    }
    data.types = {"Quyết định"};
    const std::string json = data_to_json(data);
    ASSERT_GT(json.size(), std::size_t{4} << 20);
    // Where to spoil the text: the id of a document in the middle, and the comma before it.
    const std::size_t id_at = json.find("\"doc_3001\"");
    const std::size_t comma_at = json.rfind("},{", id_at) + 1;
    ASSERT_NE(id_at, std::string::npos);
    auto with = [&](std::size_t at, std::string_view bytes) {
        std::string out = json;
        out.replace(at, 1, bytes);
        return out;
    };
    std::string spaced = json;
    for (std::size_t at = spaced.find("},{"); at != std::string::npos; at = spaced.find("},{", at + 8))
        spaced.replace(at, 3, "} ,\n\t{");
    struct Row {
        const char* name;
        std::string json;
        std::string error;  // empty: reads back as `data`
    };
    const std::vector<Row> rows = {
        {"compact", json, ""},
        {"blanks and line breaks between documents", spaced, ""},
        {"control character in an id", with(id_at + 3, "\x01"),
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column " +
             std::to_string(id_at + 4)},
        {"brace for a comma", with(comma_at, "}"),
         "expected `,` or `]` at line 1 column " + std::to_string(comma_at + 2)},
        {"cut in an id", json.substr(0, id_at + 3),
         "EOF while parsing a string at line 1 column " + std::to_string(id_at + 3)},
        {"repeated key in a document", with(id_at - 6, "{\"id\":\"x\","),
         "duplicate field `id` at line 1 column " + std::to_string(id_at - 6 + 16)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = parse_data(row.json);
        if (row.error.empty()) {
            ASSERT_TRUE(r.ok()) << r.error();
            EXPECT_TRUE(*r == data);
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error(), row.error);
        }
    }
}

// Texts that documents repeat are read into one block, read alone or in parts; their own
// texts are not.
TEST(ParseData, RepeatedTextsAreHeldOnce) {
    for (int count : {3, 9000}) {
        SCOPED_TRACE(count);
        Data data;
        for (int i = 0; i < count; ++i) {
            Doc d = sample_doc();
            d.id = "doc_" + std::to_string(i);
            d.title = "Tiêu đề " + std::to_string(i) + std::string(300, 'a');
            // Saved in twos: a stamp is shared with the neighbour saved with it.
            d.updatedAt = "2024-06-10T07:05:09." + std::to_string(100 + i / 2) + "Z";
            data.docs.push_back(d);
        }
        auto r = parse_data(data_to_json(data));
        ASSERT_TRUE(r.ok()) << r.error();
        ASSERT_EQ(r->docs.size(), data.docs.size());
        const Doc& first = r->docs.front();
        const Doc& last = r->docs.back();
        for (auto field : {&Doc::type, &Doc::field, &Doc::issuer, &Doc::signer, &Doc::position, &Doc::date}) {
            ASSERT_FALSE((first.*field).empty());
            EXPECT_EQ((first.*field).data(), (last.*field).data());
        }
        EXPECT_EQ(first.fileType->data(), last.fileType->data());
        EXPECT_NE(first.note.data(), last.note.data());
        EXPECT_EQ(r->docs[0].updatedAt.data(), r->docs[1].updatedAt.data());
        EXPECT_NE(r->docs[1].updatedAt.data(), r->docs[2].updatedAt.data());
        EXPECT_TRUE(*r == data);
    }
}

class SaveData : public ::testing::Test {
protected:
    Data store_with(const std::string& title) {
        Data d;
        Doc doc;
        doc.id = "d";
        doc.title = title;
        d.docs.push_back(doc);
        return d;
    }
    TempDir tmp_;
    StoreLocation loc_{tmp_.path(), true};
};

TEST_F(SaveData, FirstSaveCreatesDataFileOnly) {
    ASSERT_TRUE(save_data(loc_, Data{}).ok());
    EXPECT_EQ(read_bytes(tmp_ / "data.json"), EMPTY_STORE);
    EXPECT_FALSE(fs::exists(tmp_ / "data.json.bak"));
    EXPECT_FALSE(fs::exists(tmp_ / "data.json.tmp"));
    EXPECT_TRUE(loc_.data_file_ok);
}

TEST_F(SaveData, BackupHoldsThePreviousFileAfterEachSave) {
    std::string previous;
    for (const char* title : {"một", "hai", "ba", "bốn"}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(save_data(loc_, store_with(title)).ok());
        if (!previous.empty()) {
            EXPECT_EQ(read_bytes(tmp_ / "data.json.bak"), previous);
        }
        previous = read_bytes(tmp_ / "data.json");
        EXPECT_EQ(previous, data_to_json(store_with(title)));
    }
}

TEST_F(SaveData, ClearFlagLeavesBackupAndKeepsDamagedFileAside) {
    write_bytes(tmp_ / "data.json", "{damaged");
    write_bytes(tmp_ / "data.json.bak", "good backup");
    loc_.data_file_ok = false;

    ASSERT_TRUE(save_data(loc_, store_with("mới")).ok());
    EXPECT_TRUE(loc_.data_file_ok);
    EXPECT_EQ(read_bytes(tmp_ / "data.json.bak"), "good backup");
    EXPECT_EQ(read_bytes(tmp_ / "data.json"), data_to_json(store_with("mới")));
    int aside = 0;
    for (const auto& e : fs::directory_iterator(tmp_.path())) {
        if (e.path().filename().string().rfind("data.json.corrupt-", 0) == 0) {
            ++aside;
            EXPECT_EQ(read_bytes(e.path()), "{damaged");
        }
    }
    EXPECT_EQ(aside, 1);

    // From now on the backup follows data.json again.
    ASSERT_TRUE(save_data(loc_, store_with("sau")).ok());
    EXPECT_EQ(read_bytes(tmp_ / "data.json.bak"), data_to_json(store_with("mới")));
}

#ifndef _WIN32  // FIFOs and /dev/zero are POSIX's
TEST_F(SaveData, ADataFileThatIsNoRegularFileIsReplacedWithoutACopy) {
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link to an endless device");
        TempDir dir;
        if (fifo)
            ASSERT_EQ(::mkfifo((dir / "data.json").c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", dir / "data.json");
        StoreLocation loc{dir.path(), false};
        ASSERT_TRUE(save_data(loc, store_with("mới")).ok());
        EXPECT_EQ(read_bytes(dir / "data.json"), data_to_json(store_with("mới")));
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"data.json"});
    }
}

#endif

TEST_F(SaveData, UnreadableBackupDoesNotFailTheSave) {
    ASSERT_TRUE(save_data(loc_, store_with("a")).ok());
    fs::create_directory(tmp_ / "data.json.bak");  // a folder cannot be copied over
    write_bytes(tmp_ / "data.json.bak" / "x", "x");
    ASSERT_TRUE(save_data(loc_, store_with("b")).ok());
    EXPECT_EQ(read_bytes(tmp_ / "data.json"), data_to_json(store_with("b")));
}

#ifndef _WIN32
// Permission bits and the root user are POSIX notions; Windows folders have ACLs instead.
TEST_F(SaveData, UnwritableFolderFailsWithSystemMessageAndChangesNothing) {
    if (::geteuid() == 0) {
        // root ignores permission bits: make the folder's path unusable instead.
        StoreLocation missing{tmp_ / "no" / "such", true};
        auto st = save_data(missing, store_with("x"));
        ASSERT_FALSE(st.ok());
        EXPECT_EQ(st.error(), testing::os_error_text(std::errc::no_such_file_or_directory));
        return;
    }
    ASSERT_TRUE(save_data(loc_, store_with("a")).ok());
    ASSERT_TRUE(save_data(loc_, store_with("b")).ok());
    fs::permissions(tmp_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    auto st = save_data(loc_, store_with("c"));
    fs::permissions(tmp_.path(), fs::perms::owner_all);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error(), testing::os_error_text(std::errc::permission_denied));
    EXPECT_EQ(read_bytes(tmp_ / "data.json"), data_to_json(store_with("b")));
    EXPECT_EQ(read_bytes(tmp_ / "data.json.bak"), data_to_json(store_with("a")));
}
#endif

TEST_F(SaveData, FailedRenameKeepsOldFileAndNewTextInTemp) {
    ASSERT_TRUE(save_data(loc_, store_with("a")).ok());
    // A non-empty folder named data.json cannot be replaced by a rename.
    fs::remove(tmp_ / "data.json");
    fs::create_directory(tmp_ / "data.json");
    write_bytes(tmp_ / "data.json" / "keep", "x");
    auto st = save_data(loc_, store_with("b"));
    ASSERT_FALSE(st.ok());
    EXPECT_FALSE(st.error().empty());
    EXPECT_EQ(read_bytes(tmp_ / "data.json.tmp"), data_to_json(store_with("b")));
    EXPECT_TRUE(fs::exists(tmp_ / "data.json" / "keep"));
}

TEST_F(SaveData, ADiskFullAtAnyPointKeepsDataFileAndBackupByteForByte) {
    // Large enough for the threaded writer; cut at the first byte, inside a slice, between
    // slices and at the very last byte.
    const Data before = store_of(12000, 100, 50);
    const Data after = store_of(12001, 100, 50);
    const std::size_t total = data_to_json(after).size();
    struct Row {
        const char* name;
        std::size_t limit;
    };
    const std::vector<Row> rows = {
        {"nothing written", 0},
        {"one byte", 1},
        {"a megabyte and a bit", (1u << 20) + 7},
        {"all but the last byte", total - 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        StoreLocation loc{dir.path(), true};
        ASSERT_TRUE(save_data(loc, store_with("bản cũ nhất")).ok());
        ASSERT_TRUE(save_data(loc, before).ok());
        const std::string data_bytes = read_bytes(dir / "data.json");
        const std::string bak_bytes = read_bytes(dir / "data.json.bak");

        const Status st = save_data_with(loc, after, testing::disk_full_after(row.limit));
        ASSERT_FALSE(st.ok());
        EXPECT_EQ(st.error(), testing::FailAfterSink::disk_full_text());
        EXPECT_EQ(read_bytes(dir / "data.json"), data_bytes);
        EXPECT_EQ(read_bytes(dir / "data.json.bak"), bak_bytes);
        EXPECT_FALSE(fs::exists(dir / "data.json.bak.tmp"));
        EXPECT_TRUE(loc.data_file_ok);
    }
}

TEST_F(SaveData, AFailedRenameKeepsTheOlderBackup) {
    ASSERT_TRUE(save_data(loc_, store_with("một")).ok());
    ASSERT_TRUE(save_data(loc_, store_with("hai")).ok());
    SaveHooks hooks;
    const std::string refused =
        platform::error_message(std::make_error_code(std::errc::device_or_resource_busy));
    hooks.rename = [&](const fs::path& from, const fs::path& to) -> Status {
        if (to.filename() == "data.json") return Status::failure(refused);
        return platform::rename_over(from, to);
    };
    const Status st = save_data_with(loc_, store_with("ba"), hooks);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error(), refused);
    EXPECT_EQ(read_bytes(tmp_ / "data.json"), data_to_json(store_with("hai")));
    EXPECT_EQ(read_bytes(tmp_ / "data.json.bak"), data_to_json(store_with("một")));
    EXPECT_EQ(read_bytes(tmp_ / "data.json.tmp"), data_to_json(store_with("ba")));
    EXPECT_FALSE(fs::exists(tmp_ / "data.json.bak.tmp"));

    // The next save that gets through moves the backup on by one.
    ASSERT_TRUE(save_data(loc_, store_with("bốn")).ok());
    EXPECT_EQ(read_bytes(tmp_ / "data.json.bak"), data_to_json(store_with("hai")));
}

TEST_F(SaveData, WritesTheSameBytesAtEverySize) {
    // Small stores are written by one thread, large ones slice by slice by several.
    for (std::size_t docs : {0u, 1u, 3000u, 40000u}) {
        SCOPED_TRACE(docs);
        const Data data = store_of(docs, docs / 10, docs / 4);
        ASSERT_TRUE(save_data(loc_, data).ok());
        EXPECT_EQ(read_bytes(tmp_ / "data.json"), data_to_json(data));
        EXPECT_FALSE(fs::exists(tmp_ / "data.json.tmp"));
        auto back = parse_data(read_bytes(tmp_ / "data.json"));
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(back->docs.size(), docs);
    }
}

TEST_F(SaveData, NeverWritesThroughALinkPlantedInTheFolder) {
    struct Row {
        const char* name;
        const char* link_name;
        bool target_exists;
    };
    const std::vector<Row> rows = {
        {"link at the temporary file to a file", "data.json.tmp", true},
        {"link at the temporary file to a missing file", "data.json.tmp", false},
        {"link at the backup's second name", "data.json.bak.tmp", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        TempDir elsewhere;
        StoreLocation loc{dir.path(), true};
        ASSERT_TRUE(save_data(loc, store_with("trước")).ok());
        const fs::path target = elsewhere / "target";
        if (row.target_exists) write_bytes(target, "không được đổi");
        fs::create_symlink(target, dir / row.link_name);

        ASSERT_TRUE(save_data(loc, store_with("sau")).ok());
        EXPECT_EQ(read_bytes(dir / "data.json"), data_to_json(store_with("sau")));
        EXPECT_EQ(read_bytes(dir / "data.json.bak"), data_to_json(store_with("trước")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "data.json.tmp")));
        if (row.target_exists)
            EXPECT_EQ(read_bytes(target), "không được đổi");
        else
            EXPECT_FALSE(fs::exists(target));
    }
}

}  // namespace
}  // namespace kavelo::store
