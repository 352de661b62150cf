// The trash through the real handlers and confirmations, with the attachment files and the
// data file checked on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "edit_test_support.h"
#include "support/failing_sink.h"

namespace kavelo::app {
namespace {

namespace fs = std::filesystem;
using testing::EditApp;
using testing::ids_of;
using testing::qs;
using testing::read_bytes;
using testing::write_bytes;

model::Doc doc_with(const std::string& id, const std::string& code, const std::string& type = "") {
    model::Doc doc = testing::make_doc(id, "Tiêu đề " + id);
    doc.code = code;
    doc.type = type;
    return doc;
}

model::Doc with_file(model::Doc doc, const std::string& name) {
    doc.hasFile = true;
    doc.fileName = name;
    return doc;
}

model::Data store_with(std::vector<model::Doc> docs, std::vector<model::Doc> trash) {
    model::Data data;
    data.docs = std::move(docs);
    data.trash = std::move(trash);
    data.types = {"Quyết định"};
    data.fields = {"Dân sự"};
    return data;
}

TEST(Trash, QuestionsUseTheirTextsAndTheDangerStyle) {
    struct Row {
        const char* name;
        std::function<void(MainWindow&)> raise;
        QString title;
        QString message;
        QString button;
    };
    const std::vector<Row> rows = {
        {"delete", [](MainWindow& w) { w.on_delete_document(qs("doc_a")); }, qs("Xóa văn bản"),
         qs("Chuyển văn bản này vào Thùng rác? Bạn vẫn có thể khôi phục sau đó."), qs("Xóa")},
        {"purge", [](MainWindow& w) { w.on_purge_document(qs("doc_t")); }, qs("Xóa vĩnh viễn"),
         qs("Xóa hẳn văn bản này khỏi Thùng rác? Không thể khôi phục."), qs("Xóa hẳn")},
        {"empty", [](MainWindow& w) { w.on_empty_trash(); }, qs("Dọn sạch thùng rác"),
         qs("Xóa vĩnh viễn toàn bộ văn bản trong Thùng rác?"), qs("Dọn sạch")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditApp t(store_with({doc_with("doc_a", "")}, {doc_with("doc_t", "")}));
        const std::string written = read_bytes(t.data_file());
        row.raise(t.w());
        EXPECT_TRUE(t.w().confirm_dialog_visible());
        EXPECT_EQ(t.w().confirm_title(), row.title);
        EXPECT_EQ(t.w().confirm_message(), row.message);
        EXPECT_EQ(t.w().confirm_button_text(), row.button);
        EXPECT_TRUE(t.w().confirm_danger());
        EXPECT_TRUE(t.w().confirm_show_cancel());
        // Nothing happens before the answer, nor after a cancel.
        t.cancel();
        EXPECT_EQ(read_bytes(t.data_file()), written);
        EXPECT_EQ(t.st().data.docs.size(), 1u);
        EXPECT_EQ(t.st().data.trash.size(), 1u);
    }
}

TEST(Trash, EditingCallbacksAreRefusedWhileABackupRuns) {
    const std::vector<std::pair<const char*, std::function<void(MainWindow&)>>> rows = {
        {"delete", [](MainWindow& w) { w.on_delete_document(qs("doc_a")); }},
        {"purge", [](MainWindow& w) { w.on_purge_document(qs("doc_t")); }},
        {"empty", [](MainWindow& w) { w.on_empty_trash(); }},
        {"restore", [](MainWindow& w) { w.on_restore_document(qs("doc_t")); }},
        {"star", [](MainWindow& w) { w.on_toggle_starred(qs("doc_a")); }},
        {"add category", [](MainWindow& w) { w.on_add_category(true, qs("Mới")); }},
        {"delete category", [](MainWindow& w) { w.on_delete_category(true, qs("Quyết định")); }},
        {"add relation", [](MainWindow& w) { w.on_add_relation(); }},
        {"remove relation", [](MainWindow& w) { w.on_remove_relation(qs("rel_1")); }},
    };
    for (const auto& [name, raise] : rows) {
        SCOPED_TRACE(name);
        EditApp t(store_with({doc_with("doc_a", "")}, {doc_with("doc_t", "")}));
        const std::string written = read_bytes(t.data_file());
        t.set_backup_busy(true);
        raise(t.w());
        EXPECT_EQ(t.w().confirm_title(), qs("Đang sao lưu / khôi phục"));
        EXPECT_EQ(t.w().confirm_message(),
                  qs("Ứng dụng đang xuất/nhập sao lưu. Hãy chờ xong rồi sửa dữ liệu."));
        EXPECT_FALSE(t.w().confirm_show_cancel());
        t.accept();  // the message runs nothing
        EXPECT_EQ(read_bytes(t.data_file()), written);
        EXPECT_EQ(t.st().data.docs.size(), 1u);
        EXPECT_EQ(t.st().data.trash.size(), 1u);
        EXPECT_FALSE(t.st().data.docs[0].starred);
        EXPECT_EQ(t.st().data.types, (std::vector<std::string>{"Quyết định"}));
    }
}

TEST(Trash, MoveKeepsStarAndFileAndHappensOnce) {
    model::Doc a = with_file(doc_with("doc_a", "1"), "a.pdf");
    a.starred = true;
    EditApp t(store_with({doc_with("doc_x", ""), a}, {doc_with("doc_t", "")}));
    write_bytes(t.files() / "doc_a.pdf", "pdf");
    t.w().on_delete_document(qs("doc_a"));
    t.w().on_delete_document(qs("doc_a"));  // the second question replaces the first
    t.accept();

    EXPECT_EQ(t.w().toast_text(), qs("Đã chuyển vào Thùng rác."));
    model::Data disk = t.on_disk();
    EXPECT_EQ(ids_of(disk.docs), (std::vector<std::string>{"doc_x"}));
    ASSERT_EQ(ids_of(disk.trash), (std::vector<std::string>{"doc_a", "doc_t"}));
    EXPECT_TRUE(disk.trash[0].deletedAt.has_value());
    EXPECT_TRUE(disk.trash[0].starred);
    EXPECT_TRUE(disk.trash[0].hasFile);
    EXPECT_EQ(read_bytes(t.files() / "doc_a.pdf"), "pdf");
    EXPECT_EQ(t.w().trash_count(), 2);
    EXPECT_EQ(t.w().document_count(), 1);

    // Asked again after the move: accepting changes nothing.
    t.w().set_toast_text(QString());
    t.w().on_delete_document(qs("doc_a"));
    const std::string written = read_bytes(t.data_file());
    t.accept();
    EXPECT_EQ(read_bytes(t.data_file()), written);
    EXPECT_EQ(t.w().toast_text(), QString());
}

TEST(Trash, RestoreBringsTheDocumentBackFirst) {
    model::Doc trashed = doc_with("doc_t", "", "Loại đã xóa");
    trashed.deletedAt = "2024-05-01T00:00:00.000Z";
    EditApp t(store_with({doc_with("doc_a", "1")}, {trashed}));
    t.w().on_restore_document(qs("doc_t"));
    EXPECT_FALSE(t.w().confirm_dialog_visible());
    EXPECT_EQ(t.w().toast_text(), qs("Đã khôi phục văn bản."));
    const model::Data disk = t.on_disk();
    ASSERT_EQ(ids_of(disk.docs), (std::vector<std::string>{"doc_t", "doc_a"}));
    EXPECT_FALSE(disk.docs[0].deletedAt.has_value());
    EXPECT_TRUE(disk.trash.empty());
    // Its type, missing from the list, comes back.
    EXPECT_EQ(disk.types, (std::vector<std::string>{"Quyết định", "Loại đã xóa"}));
}

TEST(Trash, RestoreOfADuplicateNumberAsksFirst) {
    EditApp t(store_with({doc_with("doc_a", "15/QĐ-UBND")}, {doc_with("doc_t", "  15/qđ-Ubnd ")}));
    t.w().on_restore_document(qs("doc_t"));
    ASSERT_TRUE(t.w().confirm_dialog_visible());
    EXPECT_EQ(t.w().confirm_title(), qs("Trùng số / ký hiệu"));
    EXPECT_EQ(t.w().confirm_message(),
              qs("Số \"15/qđ-ubnd\" đã có ở văn bản \"Tiêu đề doc_a\". Vẫn khôi phục?"));
    EXPECT_EQ(t.w().confirm_button_text(), qs("Vẫn khôi phục"));
    EXPECT_FALSE(t.w().confirm_danger());
    EXPECT_EQ(t.st().data.trash.size(), 1u);
    t.accept();
    EXPECT_EQ(t.w().toast_text(), qs("Đã khôi phục văn bản."));
    EXPECT_EQ(ids_of(t.on_disk().docs), (std::vector<std::string>{"doc_t", "doc_a"}));
}

TEST(Trash, RestoreOfAnEmptyNumberNeverAsks) {
    EditApp t(store_with({doc_with("doc_a", "")}, {doc_with("doc_t", " ")}));
    t.w().on_restore_document(qs("doc_t"));
    EXPECT_FALSE(t.w().confirm_dialog_visible());
    EXPECT_EQ(t.on_disk().docs.size(), 2u);
}

TEST(Trash, PurgeRemovesTheRecordAndItsFilesButNotOthersOrRelations) {
    // "doc:t" and the trashed "doc_t" share the stem doc_t.
    model::Data data =
        store_with({with_file(doc_with("doc_a", ""), "a.pdf")},
                   {with_file(doc_with("doc:t", ""), "x.pdf"), with_file(doc_with("doc_t", ""), "y.docx")});
    data.relations.push_back(
        model::Relation{"rel_1", "doc_a", "doc:t", "related", "2024-01-01T00:00:00.000Z"});
    EditApp t(data);
    write_bytes(t.files() / "doc_t.pdf", "purged");
    write_bytes(t.files() / "doc_t.txt", "purged too");
    write_bytes(t.files() / "doc_t.docx", "kept: the other trashed document's");
    write_bytes(t.files() / "doc_a.pdf", "kept");
    t.w().on_purge_document(qs("doc:t"));
    t.accept();

    EXPECT_EQ(t.w().toast_text(), qs("Đã xóa vĩnh viễn."));
    EXPECT_EQ(testing::names_in(t.files()), (std::vector<std::string>{"doc_a.pdf", "doc_t.docx"}));
    const model::Data disk = t.on_disk();
    EXPECT_EQ(ids_of(disk.trash), (std::vector<std::string>{"doc_t"}));
    EXPECT_EQ(disk.relations.size(), 1u);
}

TEST(Trash, PurgeOfAnIdNoLongerTrashedStillClearsItsFilesAndWrites) {
    EditApp t(store_with({}, {}));
    write_bytes(t.files() / "doc_gone.pdf", "left behind");
    fs::remove(t.data_file());
    t.w().on_purge_document(qs("doc_gone"));
    t.accept();
    EXPECT_TRUE(testing::names_in(t.files()).empty());
    EXPECT_TRUE(fs::exists(t.data_file()));
    EXPECT_EQ(t.w().toast_text(), qs("Đã xóa vĩnh viễn."));
}

TEST(Trash, EmptyTrashRemovesEveryTrashedFileAndKeepsActiveOnes) {
    // The active "doc:a" shares its stem with the trashed "doc_a".
    EditApp t(
        store_with({with_file(doc_with("doc:a", ""), "keep.pdf")},
                   {with_file(doc_with("doc_a", ""), "x.txt"), with_file(doc_with("doc_b", ""), "y.docx")}));
    write_bytes(t.files() / "doc_a.pdf", "active document's");
    write_bytes(t.files() / "doc_a.txt", "trashed");
    write_bytes(t.files() / "doc_b.docx", "trashed");
    t.w().on_empty_trash();
    t.accept();
    EXPECT_EQ(t.w().toast_text(), qs("Đã dọn sạch Thùng rác."));
    EXPECT_EQ(testing::names_in(t.files()), (std::vector<std::string>{"doc_a.pdf"}));
    EXPECT_TRUE(t.on_disk().trash.empty());
    EXPECT_EQ(t.w().trash_count(), 0);
}

TEST(Trash, AFullDiskKeepsTheTrashedRecordsAndTheirFiles) {
    struct Row {
        const char* name;
        std::function<void(MainWindow&)> raise;
    };
    const std::vector<Row> rows = {
        {"purge", [](MainWindow& w) { w.on_purge_document(qs("doc_t")); }},
        {"empty", [](MainWindow& w) { w.on_empty_trash(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditApp t(store_with({}, {with_file(doc_with("doc_t", ""), "x.pdf"), doc_with("doc_u", "")}));
        write_bytes(t.files() / "doc_t.pdf", "trashed");
        t.app.state->borrow_mut()->save_hooks = testing::disk_full_after(10);
        row.raise(t.w());
        t.accept();

        EXPECT_EQ(t.w().confirm_title(), qs("Không lưu được dữ liệu"));
        EXPECT_NE(t.w().toast_text(), qs("Đã xóa vĩnh viễn."));
        EXPECT_NE(t.w().toast_text(), qs("Đã dọn sạch Thùng rác."));
        // Memory, disk and files agree: both records are still in the trash, with the file.
        EXPECT_EQ(ids_of(t.st().data.trash), (std::vector<std::string>{"doc_t", "doc_u"}));
        EXPECT_EQ(ids_of(t.on_disk().trash), (std::vector<std::string>{"doc_t", "doc_u"}));
        EXPECT_EQ(read_bytes(t.files() / "doc_t.pdf"), "trashed");
        EXPECT_EQ(t.w().trash_count(), 2);
    }
}

TEST(Trash, EmptyingAnEmptyTrashStillAsksWritesAndTells) {
    EditApp t(store_with({}, {}));
    fs::remove(t.data_file());
    t.w().on_empty_trash();
    EXPECT_TRUE(t.w().confirm_dialog_visible());
    t.accept();
    EXPECT_TRUE(fs::exists(t.data_file()));
    EXPECT_EQ(t.w().toast_text(), qs("Đã dọn sạch Thùng rác."));
}

TEST(Trash, FailedWriteKeepsTheChangeShownWithoutToast) {
    EditApp t(store_with({doc_with("doc_a", "")}, {}));
    t.break_data_file();
    t.w().on_delete_document(qs("doc_a"));
    t.accept();
    EXPECT_EQ(t.w().confirm_title(), qs("Không lưu được dữ liệu"));
    EXPECT_EQ(t.w().toast_text(), QString());
    EXPECT_EQ(t.w().trash_count(), 1);
    EXPECT_EQ(t.w().document_count(), 0);
    EXPECT_EQ(t.on_disk().docs.size(), 1u);
    t.accept();
    t.mend_data_file();
    t.w().on_empty_trash();
    t.accept();
    EXPECT_TRUE(t.on_disk().docs.empty());
    EXPECT_TRUE(t.on_disk().trash.empty());
}

}  // namespace
}  // namespace kavelo::app
