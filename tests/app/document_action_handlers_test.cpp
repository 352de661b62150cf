// Attachment actions and stars through the real handlers.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/document_action_handlers.h"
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

model::Doc attached(const std::string& id, std::optional<std::string> name, bool has_file = true) {
    model::Doc doc = testing::make_doc(id, "Văn bản " + id);
    doc.hasFile = has_file;
    doc.fileName = std::move(name);
    return doc;
}

TEST(SuggestedCopyName, FollowsTypeNumberAndDate) {
    struct Row {
        const char* name;
        std::string type, code, id, date;
        std::optional<std::string> file_name, file_type;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"full", "Quyết định", "15/2009/QĐ-TTg", "doc_1", "2009-03-05", "qd.PDF", std::nullopt,
         "Quyết định 15.2009.QĐ-TTg_05.03.2009.pdf"},
        {"no type, code or date", "  ", "", "doc_1", "", "a.docx", std::nullopt, "Văn bản doc_1.docx"},
        {"nothing at all", "", "", "", "bad", "a.txt", std::nullopt, "Văn bản khong-so.txt"},
        {"reserved characters dropped", "Công văn", "12:3*\"?<>|\\x", "doc_1", "", "a.pdf", std::nullopt,
         "Công văn 123x.pdf"},
        {"slash in the type cannot stand in a name", "A/B", "7", "doc_1", "", "a.pdf", std::nullopt,
         "A.B 7.pdf"},
        {"control characters cannot either",
         "A\x01"
         "B",
         "7\x1f", "doc_1", "", "a.pdf", std::nullopt, "A.B 7.pdf"},
        {"white space collapsed", "Tờ \t trình", " 5 \n 6 ", "doc_1", "", "a.pdf", std::nullopt,
         "Tờ trình 5 6.pdf"},
        {"trailing dots removed", "Loại", "1/", "doc_1", "", "a.pdf", std::nullopt, "Loại 1.pdf"},
        {"only dots left", ".", "//", "doc_1", "", "a.pdf", std::nullopt, "VanBan.pdf"},
        {"name without a dot, text type", "T", "1", "doc_1", "", "README", "text/plain", "T 1.txt"},
        {"extension of 11 letters, pdf type", "T", "1", "doc_1", "", "a.abcdefghijk", "application/pdf",
         "T 1.pdf"},
        {"extension with a Vietnamese letter", "T", "1", "doc_1", "", "a.đoc", "image/png", "T 1.bin"},
        {"no name and no type", "T", "1", "doc_1", "", std::nullopt, std::nullopt, "T 1.bin"},
        {"upper-case extension", "T", "1", "doc_1", "", "x.TXT", std::nullopt, "T 1.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model::Doc doc;
        doc.type = row.type;
        doc.code = row.code;
        doc.id = row.id;
        doc.date = row.date;
        doc.fileName = row.file_name;
        doc.fileType = row.file_type;
        EXPECT_EQ(suggested_copy_name(doc), row.expected);
    }
}

TEST(OpenAttachment, OpensOnlyExistingFilesOfTheKindsTheChooserOffers) {
    struct Row {
        const char* name;
        model::Doc doc;
        std::string file_on_disk;  // empty: none
        bool open_succeeds;
        QString toast;
        bool opened;
        bool detail_opens;
    };
    const std::vector<Row> rows = {
        {"pdf", attached("doc_1", "a.PDF"), "doc_1.pdf", true, QString(), true, false},
        {"image", attached("doc_1", "scan.jpeg"), "doc_1.jpeg", true, QString(), true, false},
        {"tiff scan", attached("doc_1", "scan.TIFF"), "doc_1.tiff", true, QString(), true, false},
        {"old Word file: never read, still opened", attached("doc_1", "cu.doc"), "doc_1.doc", true, QString(),
         true, false},
        {"spreadsheet from a backup: only named", attached("doc_1", "bang.xlsx"), "doc_1.xlsx", true,
         qs("Không mở được file đính kèm."), false, false},
        {"system cannot open it", attached("doc_1", "a.txt"), "doc_1.txt", false,
         qs("Không mở được file đính kèm."), true, false},
        {"program from a backup", attached("doc_1", "setup.exe"), "doc_1.exe", true,
         qs("Không mở được file đính kèm."), false, false},
        {"no name", attached("doc_1", std::nullopt), "doc_1.bin", true, qs("Không mở được file đính kèm."),
         false, false},
        {"file missing", attached("doc_1", "a.pdf"), "", true, qs("Không tìm thấy file đính kèm."), false,
         false},
        {"no attachment", attached("doc_1", std::nullopt, false), "", true,
         qs("Văn bản này chưa có file đính kèm."), false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditApp t(store_with({row.doc}, {}, TWIN_TYPES));
        if (!row.file_on_disk.empty()) write_bytes(t.files() / row.file_on_disk, "content");
        t.desktop->open_succeeds = row.open_succeeds;
        t.w().on_open_attachment(qs("doc_1"));
        EXPECT_EQ(t.w().toast_text(), row.toast);
        ASSERT_EQ(t.desktop->opened.size(), row.opened ? 1u : 0u);
        if (row.opened) {
            EXPECT_EQ(t.desktop->opened[0], t.files() / row.file_on_disk);
        }
        EXPECT_EQ(t.w().detail_dialog_visible(), row.detail_opens);
        if (row.detail_opens) {
            EXPECT_EQ(t.w().detail_id(), qs("doc_1"));
        }
    }
}

TEST(OpenAttachment, ALinkInTheAttachmentsFolderIsNotFollowed) {
    EditApp t(store_with({attached("doc_1", "a.pdf")}, {}, TWIN_TYPES));
    write_bytes(t.temp / "outside.pdf", "outside");
    fs::create_symlink(t.temp / "outside.pdf", t.files() / "doc_1.pdf");
    t.w().on_open_attachment(qs("doc_1"));
    EXPECT_TRUE(t.desktop->opened.empty());
    EXPECT_EQ(t.w().toast_text(), qs("Không mở được file đính kèm."));
}

TEST(OpenAttachment, TrashedDocumentsAreNotLookedAt) {
    EditApp t(store_with({}, {attached("doc_1", "a.pdf")}, TWIN_TYPES));
    write_bytes(t.files() / "doc_1.pdf", "x");
    t.w().on_open_attachment(qs("doc_1"));
    t.w().on_save_attachment_copy(qs("doc_1"));
    EXPECT_TRUE(t.desktop->opened.empty());
    EXPECT_TRUE(t.desktop->save_suggestions.empty());
    EXPECT_EQ(t.w().toast_text(), QString());
}

TEST(SaveAttachmentCopy, CopiesUnderTheChosenNameWithoutHoldingTheState) {
    model::Doc doc = attached("doc_1", "qd.PDF");
    doc.type = "Quyết định";
    doc.code = "15/2009/QĐ-TTg";
    doc.date = "2009-03-05";
    EditApp t(store_with({doc}, {}, TWIN_TYPES));
    write_bytes(t.files() / "doc_1.pdf", "the attachment");
    bool borrowed_during_dialog = true;
    t.desktop->during_dialog = [&] { borrowed_during_dialog = t.app.state->borrowed(); };
    const fs::path target = t.temp / "Tải về.pdf";
    write_bytes(target, "an older file there");
    t.desktop->save_answers.push_back(target);
    t.w().on_save_attachment_copy(qs("doc_1"));

    ASSERT_EQ(t.desktop->save_suggestions.size(), 1u);
    EXPECT_EQ(t.desktop->save_suggestions[0], qs("Quyết định 15.2009.QĐ-TTg_05.03.2009.pdf"));
    EXPECT_FALSE(borrowed_during_dialog);
    EXPECT_EQ(read_bytes(target), "the attachment");
    EXPECT_EQ(t.w().toast_text(), qs("Đã lưu file đính kèm."));
}

TEST(SaveAttachmentCopy, CancelMissingFileAndTheSourceItself) {
    struct Row {
        const char* name;
        bool file_exists;
        bool answer_is_source;
        bool cancel;
        QString toast;
        bool asked;
    };
    const std::vector<Row> rows = {
        {"cancelled", true, false, true, QString(), true},
        {"attachment missing", false, false, false, qs("Không tìm thấy file đính kèm."), false},
        {"copy onto the attachment itself", true, true, false, QString(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditApp t(store_with({attached("doc_1", "a.pdf")}, {}, TWIN_TYPES));
        if (row.file_exists) write_bytes(t.files() / "doc_1.pdf", "must survive");
        if (!row.cancel) t.desktop->save_answers.push_back(t.files() / "doc_1.pdf");
        t.w().on_save_attachment_copy(qs("doc_1"));
        EXPECT_EQ(t.desktop->save_suggestions.size(), row.asked ? 1u : 0u);
        EXPECT_EQ(t.w().toast_text(), row.toast);
        if (row.file_exists) {
            EXPECT_EQ(read_bytes(t.files() / "doc_1.pdf"), "must survive");
        }
    }
}

TEST(ToggleStarred, FlipsTheActiveDocumentAndWrites) {
    model::Doc a = testing::make_doc("doc_a", "A");
    EditApp t(store_with({a}, {testing::make_doc("doc_t", "T")}, TWIN_TYPES));
    t.w().on_toggle_starred(qs("doc_a"));
    EXPECT_TRUE(t.on_disk().docs[0].starred);
    EXPECT_EQ(t.on_disk().docs[0].updatedAt, a.updatedAt);
    EXPECT_EQ(t.w().starred_count(), 1);
    EXPECT_EQ(t.w().toast_text(), QString());
    t.w().on_toggle_starred(qs("doc_a"));
    EXPECT_FALSE(t.on_disk().docs[0].starred);

    // A trashed id changes nothing but the data file is still written.
    fs::remove(t.data_file());
    t.w().on_toggle_starred(qs("doc_t"));
    EXPECT_FALSE(t.on_disk().trash[0].starred);
}

}  // namespace
}  // namespace kavelo::app
