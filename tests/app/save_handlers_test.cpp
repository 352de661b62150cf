// Saving the document form through the real handlers, with the files and the data file
// checked on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/data_saving.h"
#include "app/save_handlers.h"
#include "edit_test_support.h"
#include "support/failing_sink.h"

namespace kavelo::app {
namespace {

namespace fs = std::filesystem;
using testing::doc_with;
using testing::EditApp;
using testing::names_in;
using testing::qs;
using testing::read_bytes;
using testing::store_with;

// Follows one new record through the form into the data file. Most text fields are typed with
// surrounding spaces, a tab or a newline and must come back trimmed, while the type must keep its
// spaces both in the record and in the list of types. The new record goes in front, so it is
// docs[0] and the existing one moves to docs[1].
TEST(SaveDocument, NewDocumentIsTrimmedStoredFirstAndWritten) {
    EditApp t(store_with({doc_with("doc_old", "Old", "")}));
    t.w().on_new_document();
    t.w().set_form_title(qs("  Quyết định về việc X  "));
    t.w().set_form_code(qs(" 15/QĐ-UBND "));
    t.w().set_form_type(qs(" Loại mới "));
    t.w().set_form_field(qs("Hình sự"));
    t.w().set_form_issuer(qs(" UBND tỉnh "));
    t.w().set_form_signer(qs("\tNguyễn A "));
    t.w().set_form_position(qs(" Chủ tịch"));
    t.w().set_form_note(qs(" ghi chú\n"));
    // Day and month are both valid as either one, so swapping them would show: 05/03/2024 must be
    // stored as 2024-03-05, not 2024-05-03.
    t.w().set_form_date(qs("05/03/2024"));
    t.w().on_save_document();

    EXPECT_FALSE(t.w().document_form_visible());
    EXPECT_FALSE(t.st().form.has_value());
    EXPECT_EQ(t.w().toast_text(), qs("Đã lưu văn bản."));
    EXPECT_EQ(t.w().document_count(), 2);
    const model::Data disk = t.on_disk();
    ASSERT_EQ(disk.docs.size(), 2u);
    const model::Doc& doc = disk.docs[0];
    // rfind with start position 0 can match only at the very beginning, so a result of 0 is a
    // prefix test. The rest of the id is generated and is not fixed here.
    EXPECT_EQ(doc.id.rfind("doc_", 0), 0u);
    EXPECT_EQ(doc.title, "Quyết định về việc X");
    EXPECT_EQ(doc.code, "15/QĐ-UBND");
    EXPECT_EQ(doc.type, " Loại mới ");
    EXPECT_EQ(doc.field, "Hình sự");
    EXPECT_EQ(doc.issuer, "UBND tỉnh");
    EXPECT_EQ(doc.signer, "Nguyễn A");
    EXPECT_EQ(doc.position, "Chủ tịch");
    EXPECT_EQ(doc.note, "ghi chú");
    EXPECT_EQ(doc.date, "2024-03-05");
    EXPECT_FALSE(doc.hasFile);
    EXPECT_FALSE(doc.updatedAt.empty());
    EXPECT_EQ(disk.docs[1].id, "doc_old");
    // The new type and field join the lists.
    EXPECT_EQ(disk.types.back(), " Loại mới ");
    EXPECT_EQ(disk.fields.back(), "Hình sự");
    // The search text of the new record is current.
    EXPECT_NE(t.st().data.docs[0].cached_search_text.find("quyet dinh"), std::string::npos);
}

// An edit must update the record where it stands instead of moving it to the front as a new one.
// The star and frequent flags are not entered in this test, so a save that built the record from
// the form's text alone would lose them.
TEST(SaveDocument, EditKeepsPositionStarAndId) {
    model::Doc a = doc_with("doc_a", "A", "1");
    model::Doc b = doc_with("doc_b", "B", "2");
    b.starred = true;
    b.frequent = true;
    EditApp t(store_with({a, b}));
    t.w().on_edit_document(qs("doc_b"));
    t.w().set_form_title(qs("B edited"));
    // A cleared date is valid input and is stored as an empty string, unlike a date that is filled
    // in but malformed.
    t.w().set_form_date(QString());
    t.w().on_save_document();
    const model::Data disk = t.on_disk();
    ASSERT_EQ(testing::ids_of(disk.docs), (std::vector<std::string>{"doc_a", "doc_b"}));
    EXPECT_EQ(disk.docs[1].title, "B edited");
    EXPECT_EQ(disk.docs[1].date, "");
    EXPECT_TRUE(disk.docs[1].starred);
    EXPECT_TRUE(disk.docs[1].frequent);
    EXPECT_NE(disk.docs[1].updatedAt, b.updatedAt);
}

// Each row has one wrong input and is otherwise valid, so the expected message has a single cause
// and the order of the title and date checks stays open. After the refusal the form is still there
// to correct, and neither memory nor disk has gained a record.
TEST(SaveDocument, InvalidInputKeepsTheFormAndWritesNothing) {
    struct Row {
        const char* name;
        QString title;
        QString date;
        QString error;
    };
    // The date rows separate two kinds of refusal. 31/2/2024 has the right form and a possible day
    // and month number, so it is read, rejected by the calendar and quoted back padded as
    // 31/02/2024. Day 32, or the year-first order used in storage, fails earlier and gets the
    // message about the expected form.
    const std::vector<Row> rows = {
        {"empty title", QString(), qs("01/01/2024"), qs("Vui lòng nhập tên văn bản / trích yếu.")},
        {"blank title", qs(" \t "), qs("01/01/2024"), qs("Vui lòng nhập tên văn bản / trích yếu.")},
        {"date no calendar has", qs("A"), qs("31/2/2024"), qs("Ngày 31/02/2024 không có thật.")},
        {"day beyond any month", qs("A"), qs("32/01/2024"),
         qs("Ngày ban hành không hợp lệ. Hãy nhập dạng dd/mm/yyyy.")},
        {"stored form of date", qs("A"), qs("2024-01-01"),
         qs("Ngày ban hành không hợp lệ. Hãy nhập dạng dd/mm/yyyy.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditApp t(store_with({}), false);
        t.w().on_new_document();
        t.w().set_form_title(row.title);
        t.w().set_form_date(row.date);
        t.w().on_save_document();
        EXPECT_EQ(t.w().form_error_text(), row.error);
        EXPECT_TRUE(t.w().document_form_visible());
        EXPECT_TRUE(t.st().form.has_value());
        EXPECT_TRUE(t.st().data.docs.empty());
        EXPECT_FALSE(fs::exists(t.data_file()));
    }
}

// The comparison ignores letter case and surrounding spaces, leaves out the record being edited,
// and names the first match in list order. Editing doc_1 therefore reports doc_2, while giving
// doc_3 the same code reports doc_1. Blank codes and codes found only in the trash do not count as
// duplicates. The message quotes the code as typed, but trimmed.
TEST(SaveDocument, DuplicateNumberWarnsAboutTheFirstOtherDocument) {
    struct Row {
        const char* name;
        std::optional<std::string> edit;  // the document edited; none for a new one
        QString code;
        bool warns;
        QString message;
    };
    const std::vector<Row> rows = {
        {"new with the same code in another case", std::nullopt, qs("  15/qđ-ubnd "), true,
         qs("Số \"15/qđ-ubnd\" đã có ở văn bản \"Thứ nhất\". Vẫn lưu?")},
        {"edit keeping its own code", "doc_1", qs("15/QĐ-UBND"), true,
         qs("Số \"15/QĐ-UBND\" đã có ở văn bản \"Thứ hai\". Vẫn lưu?")},
        {"edit of the unique code", "doc_3", qs("77"), false, QString()},
        {"edit taking another's code", "doc_3", qs("15/QĐ-UBND"), true,
         qs("Số \"15/QĐ-UBND\" đã có ở văn bản \"Thứ nhất\". Vẫn lưu?")},
        {"code only in the trash", std::nullopt, qs("99/TRASH"), false, QString()},
        {"empty code", std::nullopt, qs("   "), false, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // doc_1 and doc_2 share a code: editing doc_1 still warns about doc_2.
        EditApp t(store_with({doc_with("doc_1", "Thứ nhất", "15/QĐ-UBND"),
                              doc_with("doc_2", "Thứ hai", "15/qđ-ubnd "), doc_with("doc_3", "Thứ ba", "77")},
                             {doc_with("doc_t", "Rác", "99/trash")}));
        // Taken before the form is used, so that comparing bytes at the end shows that asking the
        // question wrote nothing, not even an equivalent file.
        const std::string written = read_bytes(t.data_file());
        if (row.edit) {
            t.w().on_edit_document(QString::fromStdString(*row.edit));
        } else {
            t.w().on_new_document();
            // A new form starts without a title and a blank title is refused, so without this the
            // rows that expect a plain save would stop at the title error. The edited documents
            // bring their own titles.
            t.w().set_form_title(qs("Mới"));
        }
        t.w().set_form_code(row.code);
        t.w().on_save_document();
        EXPECT_EQ(t.w().confirm_dialog_visible(), row.warns);
        // Without a warning the save must have gone through at once, which the closed form shows.
        // The checks after this branch describe the dialog and apply to warning rows alone.
        if (!row.warns) {
            EXPECT_FALSE(t.w().document_form_visible());
            continue;
        }
        EXPECT_EQ(t.w().confirm_title(), qs("Trùng số / ký hiệu"));
        EXPECT_EQ(t.w().confirm_message(), row.message);
        EXPECT_EQ(t.w().confirm_button_text(), qs("Vẫn lưu"));
        EXPECT_FALSE(t.w().confirm_danger());
        EXPECT_TRUE(t.w().document_form_visible());
        EXPECT_EQ(t.st().data.docs.size(), 3u);
        EXPECT_EQ(read_bytes(t.data_file()), written);
    }
}

// The question does not freeze the input: accepting it saves what the form holds at that moment.
// It must also not raise the same warning again, and it must add one record, giving two in total.
TEST(SaveDocument, AcceptingTheWarningSavesTheCurrentInputOnce) {
    EditApp t(store_with({doc_with("doc_1", "Thứ nhất", "15/QĐ")}));
    t.w().on_new_document();
    t.w().set_form_title(qs("Bản đầu"));
    t.w().set_form_code(qs("15/qđ"));
    t.w().on_save_document();
    ASSERT_TRUE(t.w().confirm_dialog_visible());
    // Changed while the question is open. A save that had captured its values when the warning
    // appeared would store the first title instead.
    t.w().set_form_title(qs("Bản sửa trong lúc hỏi"));
    t.accept();
    EXPECT_FALSE(t.w().confirm_dialog_visible());
    EXPECT_FALSE(t.w().document_form_visible());
    const model::Data disk = t.on_disk();
    ASSERT_EQ(disk.docs.size(), 2u);
    EXPECT_EQ(disk.docs[0].title, "Bản sửa trong lúc hỏi");
    // The typed lower case is stored as it is; ignoring case serves the comparison and does not
    // rewrite the code.
    EXPECT_EQ(disk.docs[0].code, "15/qđ");
}

// Declining must leave everything as it was before the save: the form open with its state, one
// document in memory, and the data file identical byte for byte.
TEST(SaveDocument, CancellingTheWarningKeepsTheForm) {
    EditApp t(store_with({doc_with("doc_1", "Thứ nhất", "15/QĐ")}));
    const std::string written = read_bytes(t.data_file());
    t.w().on_new_document();
    t.w().set_form_title(qs("Mới"));
    t.w().set_form_code(qs("15/QĐ"));
    t.w().on_save_document();
    ASSERT_TRUE(t.w().confirm_dialog_visible());
    t.cancel();
    EXPECT_TRUE(t.w().document_form_visible());
    EXPECT_TRUE(t.st().form.has_value());
    EXPECT_EQ(t.st().data.docs.size(), 1u);
    EXPECT_EQ(read_bytes(t.data_file()), written);
}

TEST(SaveDocument, SaveAnywayIsRefusedWhileABackupRuns) {
    EditApp t(store_with({doc_with("doc_1", "Thứ nhất", "15/QĐ")}));
    t.w().on_new_document();
    t.w().set_form_title(qs("Mới"));
    t.w().set_form_code(qs("15/QĐ"));
    t.w().on_save_document();
    // Set after the warning has appeared, so a check made only when saving began would miss it.
    // Accepting has to check again, and the busy notice then takes the place of the duplicate
    // question.
    t.set_backup_busy(true);
    t.accept();
    EXPECT_EQ(t.w().confirm_title(), qs("Đang sao lưu / khôi phục"));
    EXPECT_TRUE(t.w().document_form_visible());
    EXPECT_EQ(t.on_disk().docs.size(), 1u);
}

// One record passes through four saves, each starting from the files left by the one before. The
// record keeps the chosen file's original name, while the stored file is named after the record's
// id with the extension in lower case: "Quyết định.PDF" is stored as the id followed by ".pdf".
TEST(SaveDocument, AttachmentIsCopiedReplacedAndRemoved) {
    EditApp t(store_with({}));
    t.w().on_auto_ocr_changed(false);
    t.w().on_new_document();
    t.w().set_form_title(qs("Có đính kèm"));
    // The answer must be queued before the pick, because the scripted dialog takes the front entry
    // when it opens and acts as a cancel when the queue is empty.
    t.desktop->open_answers.push_back(t.source("Quyết định.PDF", "first pdf"));
    t.w().on_pick_attachment();
    t.w().on_save_document();
    model::Data disk = t.on_disk();
    ASSERT_EQ(disk.docs.size(), 1u);
    // The id is generated, so the expected file names have to be built from it. It is copied out
    // because disk is assigned again after later saves.
    const std::string id = disk.docs[0].id.str();
    EXPECT_TRUE(disk.docs[0].hasFile);
    EXPECT_EQ(disk.docs[0].fileName, std::optional<std::string>("Quyết định.PDF"));
    EXPECT_EQ(disk.docs[0].fileType, std::optional<std::string>("application/pdf"));
    EXPECT_EQ(names_in(t.files()), (std::vector<std::string>{id + ".pdf"}));
    EXPECT_EQ(read_bytes(t.files() / (id + ".pdf")), "first pdf");

    // Another extension: exactly one attachment file remains, the new one.
    t.w().on_edit_document(QString::fromStdString(id));
    t.desktop->open_answers.push_back(t.source("tờ trình.docx", "docx bytes"));
    t.w().on_pick_attachment();
    t.w().on_save_document();
    disk = t.on_disk();
    EXPECT_EQ(disk.docs[0].fileName, std::optional<std::string>("tờ trình.docx"));
    EXPECT_EQ(names_in(t.files()), (std::vector<std::string>{id + ".docx"}));
    EXPECT_EQ(read_bytes(t.files() / (id + ".docx")), "docx bytes");

    // Choose, then remove: the attachment is cleared, not replaced.
    t.w().on_edit_document(QString::fromStdString(id));
    t.desktop->open_answers.push_back(t.source("other.txt", "txt"));
    t.w().on_pick_attachment();
    // Removing drops the pending other.txt and also marks the stored .docx for deletion. Falling
    // back to the stored file would leave a name in the form and a file in the folder after the
    // save.
    t.w().on_remove_attachment();
    EXPECT_FALSE(t.w().form_has_attachment());
    EXPECT_EQ(t.w().form_attachment_name(), QString());
    t.w().on_save_document();
    disk = t.on_disk();
    EXPECT_FALSE(disk.docs[0].hasFile);
    EXPECT_FALSE(disk.docs[0].fileName.has_value());
    EXPECT_FALSE(disk.docs[0].fileType.has_value());
    EXPECT_TRUE(names_in(t.files()).empty());

    // Remove, then choose: the new file is stored.
    t.w().on_edit_document(QString::fromStdString(id));
    t.w().on_remove_attachment();
    t.desktop->open_answers.push_back(t.source("again.txt", "again"));
    t.w().on_pick_attachment();
    t.w().on_save_document();
    EXPECT_EQ(names_in(t.files()), (std::vector<std::string>{id + ".txt"}));
    EXPECT_EQ(t.on_disk().docs[0].fileType, std::optional<std::string>("text/plain"));
}

// Replacing an attachment deletes the record's previous file, and the stem alone cannot tell whose
// file that is. Here doc_1.txt belongs to the edited record and must go, while doc_1.pdf is named
// by the other record and must survive with its contents.
TEST(SaveDocument, RemovingSparesAFileOfAnotherIdWithTheSameStem) {
    // "doc:1" and "doc_1" share the stem doc_1.
    model::Doc mine = doc_with("doc:1", "Mine", "");
    mine.hasFile = true;
    mine.fileName = "a.txt";
    model::Doc other = doc_with("doc_1", "Other", "");
    other.hasFile = true;
    other.fileName = "b.pdf";
    EditApp t(store_with({mine, other}));
    testing::write_bytes(t.files() / "doc_1.txt", "mine");
    testing::write_bytes(t.files() / "doc_1.pdf", "other's");
    t.w().on_edit_document(qs("doc:1"));
    t.desktop->open_answers.push_back(t.source("new.docx", "new"));
    t.w().on_pick_attachment();
    t.w().on_save_document();
    EXPECT_EQ(names_in(t.files()), (std::vector<std::string>{"doc_1.docx", "doc_1.pdf"}));
    EXPECT_EQ(read_bytes(t.files() / "doc_1.pdf"), "other's");
}

// The two rows fail at different steps: reading the chosen file, and renaming the finished copy
// from doc_1.pdf.tmp to doc_1.pdf. Both must happen before the record changes, so the new title
// reaches neither memory nor disk, and the form stays open with the error.
TEST(SaveDocument, FileFailuresKeepTheEarlierAttachment) {
    struct Row {
        const char* name;
        bool source_missing;
        QString prefix;
    };
    const std::vector<Row> rows = {
        {"chosen file cannot be read", true, qs("Không đọc được file: ")},
        {"copy cannot be moved into place", false, qs("Không lưu được file đính kèm: ")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model::Doc doc = doc_with("doc_1", "Có file", "");
        doc.hasFile = true;
        doc.fileName = "old.txt";
        EditApp t(store_with({doc}));
        testing::write_bytes(t.files() / "doc_1.txt", "old attachment");
        const fs::path picked = row.source_missing ? t.temp / "gone.pdf" : t.source("new.pdf", "new");
        // A folder where the attachment must go makes the rename fail, even for root.
        if (!row.source_missing) fs::create_directories(t.files() / "doc_1.pdf" / "inside");
        t.w().on_edit_document(qs("doc_1"));
        t.w().set_form_title(qs("Changed"));
        t.desktop->open_answers.push_back(picked);
        t.w().on_pick_attachment();
        t.w().on_save_document();

        EXPECT_TRUE(t.w().form_error_text().startsWith(row.prefix)) << t.w().form_error_text().toStdString();
        // The message must go on after the prefix with a reason. The reason's wording is left
        // open, since it can differ between systems.
        EXPECT_GT(t.w().form_error_text().size(), row.prefix.size());
        EXPECT_TRUE(t.w().document_form_visible());
        EXPECT_EQ(t.st().data.docs[0].title, "Có file");
        EXPECT_EQ(read_bytes(t.files() / "doc_1.txt"), "old attachment");
        // A copy that could not be moved into place has to be cleaned up too, or it would stay
        // behind in the attachment folder.
        EXPECT_FALSE(fs::exists(t.files() / "doc_1.pdf.tmp"));
        EXPECT_EQ(t.on_disk().docs[0].title, "Có file");
    }
}

// A link already sits at the temporary name the copy uses. Opening that name for writing in the
// usual way would follow the link, overwriting the target if it exists and creating it if it does
// not, hence the two cases. The link itself has to be replaced by a regular file.
TEST(SaveDocument, TheAttachmentCopyNeverWritesThroughALinkAtItsTemporaryName) {
    for (bool target_exists : {true, false}) {
        SCOPED_TRACE(target_exists ? "link to a file" : "link to a missing file");
        EditApp t(store_with({doc_with("doc_1", "Có file", "")}));
        testing::TempDir elsewhere;
        if (target_exists) testing::write_bytes(elsewhere / "target", "untouched");
        fs::create_symlink(elsewhere / "target", t.files() / "doc_1.pdf.tmp");
        t.w().on_edit_document(qs("doc_1"));
        t.desktop->open_answers.push_back(t.source("new.pdf", "new bytes"));
        t.w().on_pick_attachment();
        t.w().on_save_document();

        EXPECT_FALSE(t.w().document_form_visible()) << t.w().form_error_text().toStdString();
        EXPECT_EQ(read_bytes(t.files() / "doc_1.pdf"), "new bytes");
        EXPECT_FALSE(fs::is_symlink(t.files() / "doc_1.pdf"));
        // symlink_status looks at the link itself. A plain exists call follows links and would
        // report false for a leftover link whose target is missing, so the second case would pass
        // wrongly.
        EXPECT_FALSE(fs::exists(fs::symlink_status(t.files() / "doc_1.pdf.tmp")));
        if (target_exists)
            EXPECT_EQ(read_bytes(elsewhere / "target"), "untouched");
        else
            EXPECT_FALSE(fs::exists(elsewhere / "target"));
        EXPECT_TRUE(t.on_disk().docs[0].hasFile);
    }
}

// The data file and the attachment folder must change together. When writing the data fails, the
// new file must not remain and the old one must not have been replaced or deleted. The same-kind
// row is the strictest, since old and new share the name doc_1.txt and copying into place too
// early would destroy the old contents.
TEST(SaveDocument, AFullDiskLeavesTheEarlierAttachmentUntouchedAndNoCopy) {
    struct Row {
        const char* name;
        const char* picked;  // none: the attachment is removed instead
    };
    const std::vector<Row> rows = {
        {"replaced by a file of the same kind", "mới.txt"},
        {"replaced by a file of another kind", "mới.pdf"},
        {"removed", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model::Doc doc = doc_with("doc_1", "Có file", "");
        doc.hasFile = true;
        doc.fileName = "cũ.txt";
        doc.fileType = "text/plain";
        EditApp t(store_with({doc}));
        testing::write_bytes(t.files() / "doc_1.txt", "old attachment");
        t.w().on_edit_document(qs("doc_1"));
        if (row.picked) {
            t.desktop->open_answers.push_back(t.source(row.picked, "new attachment"));
            t.w().on_pick_attachment();
        } else {
            t.w().on_remove_attachment();
        }
        // Installed after the attachment has been chosen or removed, so the failure falls on the
        // save itself.
        t.app.state->borrow_mut()->save_hooks = testing::disk_full_after(10);
        t.w().on_save_document();

        EXPECT_EQ(t.w().confirm_title(), qs("Không lưu được dữ liệu"));
        EXPECT_TRUE(t.w().confirm_message().contains(
            QString::fromStdString(testing::FailAfterSink::disk_full_text())));
        EXPECT_EQ(names_in(t.files()), (std::vector<std::string>{"doc_1.txt"}));
        EXPECT_EQ(read_bytes(t.files() / "doc_1.txt"), "old attachment");
        // Memory, disk and files agree: the record still names the earlier file.
        EXPECT_TRUE(t.st().data.docs[0].hasFile);
        // Memory goes back to the earlier attachment here, whereas a failed save of a new record
        // without an attachment keeps its change in memory, as a later test shows.
        EXPECT_EQ(t.st().data.docs[0].fileName, std::optional<std::string>("cũ.txt"));
        EXPECT_EQ(t.on_disk().docs[0].fileName, std::optional<std::string>("cũ.txt"));
        EXPECT_TRUE(t.w().document_form_visible());

        // The choice is kept: once the disk has room, the same form saves it.
        t.accept();
        t.app.state->borrow_mut()->save_hooks = {};
        t.w().on_save_document();
        EXPECT_FALSE(t.w().document_form_visible()) << t.w().form_error_text().toStdString();
        const model::Data disk = t.on_disk();
        if (row.picked) {
            EXPECT_EQ(disk.docs[0].fileName, std::optional<std::string>(row.picked));
            // Derives the stored name from the picked one: "mới.pdf" gives doc_1.pdf. For
            // "mới.txt" the name equals the old one, so only the comparison of bytes proves the
            // replacement.
            const std::string stored = std::string("doc_1") + fs::path(row.picked).extension().string();
            EXPECT_EQ(names_in(t.files()), (std::vector<std::string>{stored}));
            EXPECT_EQ(read_bytes(t.files() / stored), "new attachment");
        } else {
            EXPECT_FALSE(disk.docs[0].hasFile);
            EXPECT_TRUE(names_in(t.files()).empty());
        }
    }
}

// With no attachment involved, a failed write does not undo the change: the record stays in memory
// and is counted in the window, while the form stays open for another try. The user sees the
// failure notice, not the success toast.
TEST(SaveDocument, UnwritableDataFileKeepsTheChangeUntilTheNextSave) {
    EditApp t(store_with({}));
    t.break_data_file();
    t.w().on_new_document();
    t.w().set_form_title(qs("Chưa ghi được"));
    t.w().on_save_document();

    EXPECT_TRUE(t.w().confirm_dialog_visible());
    EXPECT_EQ(t.w().confirm_title(), qs("Không lưu được dữ liệu"));
    EXPECT_TRUE(t.w().confirm_message().startsWith(qs("Không lưu được dữ liệu: ")));
    EXPECT_GT(t.w().confirm_message().size(), qs("Không lưu được dữ liệu: ").size());
    EXPECT_TRUE(t.w().document_form_visible());
    EXPECT_NE(t.w().toast_text(), qs("Đã lưu văn bản."));
    // In memory and shown, though not on disk.
    ASSERT_EQ(t.st().data.docs.size(), 1u);
    EXPECT_EQ(t.w().document_count(), 1);
    EXPECT_TRUE(t.on_disk().docs.empty());
    ASSERT_TRUE(t.st().form.has_value());
    // The form began as a new document but now points at the record already in memory. Without
    // that switch the next save would add a second record, and the count of one after the retry
    // would fail.
    EXPECT_EQ(t.st().form->editing_id, std::optional<std::string>(t.st().data.docs[0].id));

    t.accept();
    t.mend_data_file();
    t.w().set_form_title(qs("Đã ghi"));
    t.w().on_save_document();
    EXPECT_FALSE(t.w().document_form_visible());
    const model::Data disk = t.on_disk();
    ASSERT_EQ(disk.docs.size(), 1u);
    EXPECT_EQ(disk.docs[0].title, "Đã ghi");
}

// A write stores the whole data, not just the latest change. The star that could not be written
// stays in memory and reaches the disk with the next successful write, even though that one is
// caused by an unrelated action.
TEST(SaveDocument, OtherChangesAfterAFailedWriteAreStoredByTheNextWrite) {
    EditApp t(store_with({doc_with("doc_a", "A", "")}));
    t.break_data_file();
    t.w().on_toggle_starred(qs("doc_a"));
    EXPECT_EQ(t.w().confirm_title(), qs("Không lưu được dữ liệu"));
    EXPECT_EQ(t.w().starred_count(), 1);
    t.accept();
    t.mend_data_file();
    // The true argument selects the list of document types, which is why the new name is looked
    // for at the end of disk.types.
    t.w().on_add_category(true, qs("Loại thêm"));
    const model::Data disk = t.on_disk();
    EXPECT_TRUE(disk.docs[0].starred);
    EXPECT_EQ(disk.types.back(), "Loại thêm");
}

}  // namespace
}  // namespace kavelo::app
