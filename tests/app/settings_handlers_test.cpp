// The settings page's handlers: the type and field lists, the recognition setting and the
// data folder, through the real handlers.

#include "app/settings_handlers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edit_test_support.h"

namespace kavelo::app {
namespace {

namespace fs = std::filesystem;
using testing::EditApp;
using testing::qs;
using testing::read_bytes;
using testing::store_with;
using testing::TWIN_TYPES;
using testing::write_bytes;

TEST(OpenDataFolder, AsksTheSystemToOpenIt) {
    EditApp t(store_with({}, {}, TWIN_TYPES));
    t.desktop->open_succeeds = false;  // a failure is ignored
    t.w().on_open_data_folder();
    ASSERT_EQ(t.desktop->opened.size(), 1u);
    EXPECT_EQ(t.desktop->opened[0], t.temp.path());
    EXPECT_FALSE(t.w().confirm_dialog_visible());
}

TEST(Categories, AddTrimsAndRefusesAsciiCaseDuplicates) {
    struct Row {
        const char* name;
        bool is_type;
        QString typed;
        std::vector<std::string> types;
        std::vector<std::string> fields;
    };
    const std::vector<std::string>& types = TWIN_TYPES;
    const std::vector<std::string> fields = {"Dân sự"};
    auto plus = [](std::vector<std::string> list, const char* entry) {
        list.push_back(entry);
        return list;
    };
    const std::vector<Row> rows = {
        {"new type trimmed", true, qs("  Tờ trình "), plus(types, "Tờ trình"), fields},
        {"new field", false, qs("Hình sự"), types, plus(fields, "Hình sự")},
        {"empty name", true, qs(" \t"), types, fields},
        {"ASCII case duplicate", true, qs("cong van"), types, fields},
        {"exact duplicate", false, qs("Dân sự"), types, fields},
        {"Vietnamese letters differ in case", true, qs("CÔNG VĂN"), plus(types, "CÔNG VĂN"), fields},
        {"same text in the other list", false, qs("Công văn"), types, plus(fields, "Công văn")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditApp t(store_with({}, {}, TWIN_TYPES));
        t.w().on_add_category(row.is_type, row.typed);
        EXPECT_EQ(t.st().data.types, row.types);
        EXPECT_EQ(t.st().data.fields, row.fields);
        EXPECT_EQ(t.on_disk().types, row.types);
        EXPECT_EQ(t.on_disk().fields, row.fields);
        EXPECT_EQ(t.w().type_list().size(), static_cast<qsizetype>(row.types.size()));
        EXPECT_FALSE(t.w().confirm_dialog_visible());
        EXPECT_EQ(t.w().toast_text(), QString());
    }
}

TEST(Categories, DeleteAsksThenRemovesUntilADocumentBringsItBack) {
    model::Doc doc = testing::make_doc("doc_a", "A");
    doc.type = "Công văn";
    EditApp t(store_with({doc}, {}, TWIN_TYPES));
    t.w().on_delete_category(true, qs("Công văn "));
    EXPECT_EQ(t.w().confirm_title(), qs("Xóa danh mục"));
    EXPECT_EQ(t.w().confirm_message(), qs("Xóa \"Công văn \" khỏi danh mục?"));
    EXPECT_EQ(t.w().confirm_button_text(), qs("Xóa"));
    EXPECT_TRUE(t.w().confirm_danger());
    t.accept();  // the untrimmed name matches no entry
    EXPECT_EQ(t.on_disk().types.size(), 3u);

    t.w().on_delete_category(true, qs("Công văn"));
    t.accept();
    EXPECT_EQ(t.on_disk().types, (std::vector<std::string>{"Quyết định", "CONG VAN"}));
    EXPECT_FALSE(t.w().type_list().contains(qs("Công văn")));
    EXPECT_EQ(t.st().data.docs[0].type, "Công văn");

    // Saving the document that uses it appends it again.
    t.w().on_edit_document(qs("doc_a"));
    t.w().on_save_document();
    EXPECT_EQ(t.on_disk().types, (std::vector<std::string>{"Quyết định", "CONG VAN", "Công văn"}));
}

TEST(Categories, DeleteOfAFieldLeavesTheTypes) {
    EditApp t(store_with({}, {}, TWIN_TYPES));
    t.w().on_delete_category(false, qs("Dân sự"));
    t.accept();
    EXPECT_TRUE(t.on_disk().fields.empty());
    EXPECT_EQ(t.on_disk().types.size(), 3u);
}

TEST(AutoOcrSetting, IsWrittenThroughItsTemporaryFile) {
    EditApp t(store_with({}, {}, TWIN_TYPES));
    t.w().on_auto_ocr_changed(false);
    EXPECT_FALSE(t.st().auto_ocr);
    EXPECT_EQ(read_bytes(t.temp / "settings.json"), R"({"autoOcr":false})");
    EXPECT_FALSE(fs::exists(t.temp / "settings.json.tmp"));
    t.w().on_auto_ocr_changed(true);
    EXPECT_EQ(read_bytes(t.temp / "settings.json"), R"({"autoOcr":true})");
}

TEST(AutoOcrSetting, AFailedWriteKeepsTheSettingInMemoryOnly) {
    EditApp t(store_with({}, {}, TWIN_TYPES));
    write_bytes(t.temp / "settings.json", R"({"autoOcr":true})");
    fs::create_directories(t.temp / "settings.json.tmp" / "blocked");
    t.w().on_auto_ocr_changed(false);
    EXPECT_FALSE(t.st().auto_ocr);
    EXPECT_EQ(read_bytes(t.temp / "settings.json"), R"({"autoOcr":true})");
    EXPECT_FALSE(t.w().confirm_dialog_visible());
    // Told in the recognition card's status line, beside the switch.
    EXPECT_TRUE(t.w().test_recognition_text().startsWith(qs("Không lưu được cài đặt: ")))
        << t.w().test_recognition_text().toStdString();
    EXPECT_GT(t.w().test_recognition_text().size(), qs("Không lưu được cài đặt: ").size());
}

}  // namespace
}  // namespace kavelo::app
