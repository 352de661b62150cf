#include "store/backup_values.h"

#include <gtest/gtest.h>

#include "store/backup_test_support.h"
#include "support/temp_dir.h"

namespace kavelo::store {
namespace {

using testing::make_doc;
using testing::TempDir;

TEST(DocToValue, WritesSortedKeysAndDeletedAtOnlyWhenSet) {
    model::Doc d = make_doc("doc_1", "Tiêu đề");
    JsonValue v = doc_to_value(d);
    EXPECT_EQ(v.size(), 16u);
    EXPECT_FALSE(v.contains("deletedAt"));
    EXPECT_TRUE(v["fileName"].is_null());
    std::string keys;
    for (auto it = v.begin(); it != v.end(); ++it) keys += it.key() + ",";
    EXPECT_EQ(
        keys,
        "code,date,field,fileName,fileType,frequent,hasFile,id,issuer,note,position,signer,starred,title,"
        "type,updatedAt,");
    d.deletedAt = "2024-01-01T00:00:00.000Z";
    EXPECT_EQ(doc_to_value(d).size(), 17u);
    EXPECT_EQ(relations_value({{"r", "a", "b", "basis", "t"}}).dump(),
              R"([{"createdAt":"t","from":"a","id":"r","to":"b","type":"basis"}])");
}

TEST(DocFromValue, SkipsUnusableEntriesAndFillsDefaults) {
    struct Row {
        const char* name;
        const char* json;
        bool kept;
    };
    const Row rows[] = {
        {"string", R"("x")", false},
        {"number", "3", false},
        {"array", R"(["title"])", false},
        {"no title", R"({"id":"a"})", false},
        {"blank title", R"({"title":"   "})", false},
        {"title only", R"({"title":"T"})", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto d = doc_from_value(*parse_json(row.json), 0);
        ASSERT_EQ(d.has_value(), row.kept);
        if (!d) continue;
        EXPECT_EQ(d->title, "T");
        EXPECT_TRUE(d->code.empty() && d->note.empty());
        EXPECT_FALSE(d->starred || d->frequent || d->hasFile);
        EXPECT_FALSE(d->fileName || d->fileType || d->deletedAt);
        EXPECT_EQ(d->updatedAt.size(), 24u);
        EXPECT_FALSE(d->cached_search_text.empty());
    }
}

TEST(DocFromValue, ReadsFieldsLeniently) {
    auto v = *parse_json(R"({"title":"  Nghị quyết  ","code":" 12/NQ ","starred":"true","frequent":true,
        "deletedAt":"","hasFile":true,"fileName":"a.pdf","updatedAt":"u"})");
    auto d = doc_from_value(v, 7);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title, "Nghị quyết");
    EXPECT_EQ(d->code, " 12/NQ ");
    EXPECT_FALSE(d->starred);
    EXPECT_TRUE(d->frequent);
    EXPECT_EQ(d->deletedAt, std::optional<std::string>(""));
    EXPECT_FALSE(d->hasFile);
    EXPECT_FALSE(d->fileName);
    EXPECT_EQ(d->updatedAt, "u");
    EXPECT_FALSE(doc_from_value(*parse_json(R"({"title":"T","deletedAt":null})"), 0)->deletedAt);

    auto a = doc_from_value(*parse_json(R"({"title":"A"})"), 0);
    auto b = doc_from_value(*parse_json(R"({"title":"B","id":"  "})"), 3);
    EXPECT_EQ(a->id.substr(a->id.size() - 2), "_0");
    EXPECT_EQ(b->id.substr(b->id.size() - 2), "_3");
    EXPECT_EQ(a->id.rfind("doc_", 0), 0u);
}

TEST(RelationFromValue, ObjectsArraysAndErrors) {
    auto list = parse_json(R"([{"from":"a","to":"b"}, {"from":"a","to":5}, {"from":"","to":"b","id":"r2"},
                               ["r3","a","b","guides","t"], ["r","a","b","c","d","e"], 7])")
                    ->get<JsonList>();
    auto r = relation_from_value(list[0]);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id, "");
    EXPECT_EQ(r->to, "b");
    EXPECT_FALSE(relation_from_value(list[1]));
    EXPECT_FALSE(relation_from_value(list[4]));
    EXPECT_FALSE(relation_from_value(list[5]));

    auto all = relations_from_values(list);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].id, "r2");
    EXPECT_EQ(all[2].type, "guides");

    std::vector<std::string> named;
    std::size_t pos = 0;
    while (auto n = next_relation_from_value(list, pos)) named.push_back(n->from + ">" + n->to + ":" + n->id);
    EXPECT_EQ(named, (std::vector<std::string>{"a>b:", "a>b:r3"}));
}

TEST(ReadJsonEntry, MissingOrInvalidGivesNothing) {
    EXPECT_FALSE(read_json_list_entry(std::nullopt));
    EXPECT_FALSE(read_json_list_entry(std::string("not json")));
    EXPECT_FALSE(read_json_list_entry(std::string("{}")));
    EXPECT_EQ(read_json_list_entry(std::string("[1,2]"))->size(), 2u);
    EXPECT_FALSE(read_json_value_entry(std::string("[")));
    EXPECT_TRUE(read_json_value_entry(std::string("{}"))->is_object());
}

TEST(AppendUniqueStrings, TrimsAndSkipsRepeats) {
    std::vector<std::string> list{"A"};
    append_unique_strings(*parse_json(R"([" A ", "B", 3, "", "B"])"), list);
    EXPECT_EQ(list, (std::vector<std::string>{"A", "B"}));
    append_unique_strings(*parse_json(R"("C")"), list);
    EXPECT_EQ(list.size(), 2u);
}

TEST(ParseJson, RefusesDeepNesting) {
    struct Row {
        const char* name;
        std::string text;
        bool ok;
    };
    const Row rows[] = {
        {"127 arrays", std::string(127, '[') + std::string(127, ']'), true},
        {"128 arrays", std::string(128, '[') + std::string(128, ']'), false},
        {"128 objects",
         [] {
             std::string s;
             for (int i = 0; i < 128; ++i) s += "{\"a\":";
             return s + "1" + std::string(128, '}');
         }(),
         false},
        {"brackets inside a string", "[\"" + std::string(500, '[') + "\\\"\"]", true},
        {"100000 arrays", std::string(100000, '['), false},
        {"trailing text", "[] x", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto v = parse_json(row.text);
        EXPECT_EQ(v.ok(), row.ok) << (v ? "" : v.error());
    }
    EXPECT_NE(parse_json(std::string(200, '[')).error().find("nested too deeply"), std::string::npos);
}

TEST(StageJsonAttachment, DecodesDataUrls) {
    TempDir dir;
    struct Row {
        const char* name;
        const char* json;
        std::optional<std::string> bytes;  // nothing: no attachment
        const char* file_name;
        const char* file_type;
        const char* staged_name;
    };
    const Row rows[] = {
        {"pdf", R"({"fileName":"Báo cáo.PDF","fileData":"data:application/pdf;base64, aGVsbG8= "})", "hello",
         "Báo cáo.PDF", "application/pdf", "d1.pdf"},
        {"no padding", R"({"fileName":"a.txt","fileData":"data:text/plain;base64,aGVsbG8"})", "hello",
         "a.txt", "text/plain", "d1.txt"},
        {"empty mime uses fileType", R"({"fileName":"x.docx","fileType":"t/x","fileData":"data:,AAAA"})",
         std::string(3, '\0'), "x.docx", "t/x", "d1.docx"},
        {"empty mime uses name", R"({"fileData":"data:;base64,"})", "", "tep_dinh_kem",
         "application/octet-stream", "d1.bin"},
        {"not base64", R"({"fileData":"data:application/pdf;base64,@@@"})", std::nullopt, "", "", ""},
        {"no comma", R"({"fileData":"data:application/pdf"})", std::nullopt, "", "", ""},
        {"not a data url", R"({"fileData":"http://x,aGk="})", std::nullopt, "", "", ""},
        {"not a string", R"({"fileData":5})", std::nullopt, "", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir staging;
        auto staged = stage_json_attachment(*parse_json(row.json), "d1", staging.path());
        ASSERT_EQ(staged.has_value(), row.bytes.has_value());
        if (!staged) {
            EXPECT_TRUE(std::filesystem::is_empty(staging.path()));
            continue;
        }
        EXPECT_EQ(staged->file_name, row.file_name);
        EXPECT_EQ(staged->file_type, row.file_type);
        EXPECT_EQ(staged->staged_path, staging.path() / row.staged_name);
        EXPECT_EQ(testing::read_bytes(staged->staged_path), *row.bytes);
    }
}

TEST(StageJsonAttachment, NeverReplacesAStagedFile) {
    TempDir staging;
    auto v = *parse_json(R"({"fileName":"a.pdf","fileData":"data:application/pdf;base64,QQ=="})");
    ASSERT_TRUE(stage_json_attachment(v, "doc/1", staging.path()));
    auto w = *parse_json(R"({"fileName":"b.pdf","fileData":"data:application/pdf;base64,Qg=="})");
    EXPECT_FALSE(stage_json_attachment(w, "doc:1", staging.path()));
    EXPECT_EQ(testing::read_bytes(staging / "doc_1.pdf"), "A");
}

TEST(BackupErrorTexts, AreTheLibrariesOwnWords) {
    EXPECT_EQ(missing_documents_json_error(), "Không thấy documents.json");
    EXPECT_NE(parse_json("{").error().find("parse error"), std::string::npos);
    EXPECT_FALSE(zip_error_text(-103).empty());
}

}  // namespace
}  // namespace kavelo::store
