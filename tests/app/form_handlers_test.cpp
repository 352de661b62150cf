// The document form through the real handlers: opening, attachment choice and closing, with
// the files and the data file checked on disk.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/form_handlers.h"
#include "edit_test_support.h"
#include "model/dates.h"

namespace kavelo::app {
namespace {

namespace fs = std::filesystem;
using testing::doc_with;
using testing::EditApp;
using testing::names_in;
using testing::qs;
using testing::store_with;

TEST(DocumentForm, NewFormStartsEmptyWithTodayAndBlankChoices) {
    EditApp t(store_with({}));
    t.w().set_form_title(qs("left over"));
    t.w().set_form_error_text(qs("old error"));
    t.w().on_new_document();

    EXPECT_TRUE(t.w().document_form_visible());
    EXPECT_FALSE(t.w().form_is_edit());
    EXPECT_EQ(t.w().form_title(), QString());
    EXPECT_EQ(t.w().form_error_text(), QString());
    EXPECT_EQ(t.w().form_date().toStdString(), model::format_display_date(model::today_iso_date()));
    EXPECT_EQ(t.w().form_type_choices(), (QStringList{QString(), qs("Quyết định"), qs("Công văn")}));
    EXPECT_EQ(t.w().form_field_choices(), (QStringList{QString(), qs("Dân sự")}));
    ASSERT_TRUE(t.st().form.has_value());
    EXPECT_FALSE(t.st().form->editing_id.has_value());
    EXPECT_TRUE(t.st().form->date_is_default);
}

TEST(DocumentForm, EditFillsFromTheStoredDocument) {
    struct Row {
        const char* name;
        std::string date;
        bool has_file;
        std::optional<std::string> file_name;
        QString shown_date;
        QString shown_attachment;
        bool existing_file;
    };
    const std::vector<Row> rows = {
        {"valid date and attachment", "2024-03-05", true, "qd.PDF", qs("05/03/2024"), qs("qd.PDF"), true},
        {"empty date", "", false, std::nullopt, QString(), QString(), false},
        {"unreadable date", "05/03/2024", false, std::nullopt, QString(), QString(), false},
        {"attachment without a name", "2024-13-01", true, std::nullopt, QString(), QString(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model::Doc doc = doc_with("doc_1", "Tiêu đề", "12/QĐ");
        doc.date = row.date;
        doc.hasFile = row.has_file;
        doc.fileName = row.file_name;
        doc.signer = "Nguyễn Văn A";
        EditApp t(store_with({doc}));
        t.w().on_edit_document(qs("doc_1"));

        EXPECT_TRUE(t.w().document_form_visible());
        EXPECT_TRUE(t.w().form_is_edit());
        EXPECT_EQ(t.w().form_code(), qs("12/QĐ"));
        EXPECT_EQ(t.w().form_signer(), qs("Nguyễn Văn A"));
        EXPECT_EQ(t.w().form_date(), row.shown_date);
        EXPECT_EQ(t.w().form_has_attachment(), row.has_file);
        EXPECT_EQ(t.w().form_attachment_name(), row.shown_attachment);
        ASSERT_TRUE(t.st().form.has_value());
        EXPECT_EQ(t.st().form->editing_id, std::optional<std::string>("doc_1"));
        EXPECT_FALSE(t.st().form->date_is_default);
        EXPECT_EQ(t.st().form->existing_file.has_value(), row.existing_file);
        if (row.existing_file) {
            EXPECT_EQ(*t.st().form->existing_file, t.files() / "doc_1.pdf");
        }
    }
}

TEST(DocumentForm, EditOfAnIdNotActiveLeavesTheFormClosed) {
    EditApp t(store_with({doc_with("doc_a", "A", "")}, {doc_with("doc_t", "T", "")}));
    for (const char* id : {"doc_t", "", "missing"}) {
        SCOPED_TRACE(id);
        t.w().on_edit_document(qs(id));
        EXPECT_FALSE(t.w().document_form_visible());
        EXPECT_FALSE(t.st().form.has_value());
    }
}

TEST(DocumentForm, OpeningIsRefusedWhileABackupRuns) {
    EditApp t(store_with({doc_with("doc_a", "A", "")}));
    t.set_backup_busy(true);
    t.w().on_new_document();
    EXPECT_FALSE(t.w().document_form_visible());
    EXPECT_TRUE(t.w().confirm_dialog_visible());
    EXPECT_EQ(t.w().confirm_title(), qs("Đang sao lưu / khôi phục"));
    EXPECT_EQ(t.w().confirm_message(), qs("Ứng dụng đang xuất/nhập sao lưu. Hãy chờ xong rồi sửa dữ liệu."));
    EXPECT_FALSE(t.w().confirm_show_cancel());
    t.accept();
    t.w().on_edit_document(qs("doc_a"));
    EXPECT_FALSE(t.w().document_form_visible());
    EXPECT_TRUE(t.w().confirm_dialog_visible());
}

TEST(DocumentForm, PickAsksForDocumentsWithoutHoldingTheState) {
    EditApp t(store_with({}));
    t.w().on_auto_ocr_changed(false);
    t.w().on_new_document();
    bool borrowed_during_dialog = true;
    t.desktop->during_dialog = [&] { borrowed_during_dialog = t.app.state->borrowed(); };
    const fs::path picked = t.source("Báo cáo.PDF", "pdf bytes");
    t.desktop->open_answers.push_back(picked);
    t.w().set_form_status_text(qs("earlier status"));
    t.w().on_pick_attachment();

    ASSERT_EQ(t.desktop->open_asks.size(), 1u);
    const auto& filters = t.desktop->open_asks[0].filters;
    ASSERT_EQ(filters.size(), 2u) << "documents first, then the scans that recognition reads";
    EXPECT_EQ(filters[0].name, qs("Tài liệu"));
    EXPECT_EQ(filters[0].extensions, (QStringList{"pdf", "docx", "doc", "txt"}));
    EXPECT_EQ(filters[1].name, qs("Ảnh quét"));
    EXPECT_EQ(filters[1].extensions,
              (QStringList{"png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff", "webp"}));
    EXPECT_EQ(t.desktop->open_asks[0].start_folder, t.desktop->documents);
    EXPECT_FALSE(borrowed_during_dialog);
    EXPECT_TRUE(t.w().form_has_attachment());
    EXPECT_EQ(t.w().form_attachment_name(), qs("File mới: Báo cáo.PDF"));
    EXPECT_EQ(t.w().form_status_text(), qs("earlier status"));  // recognition is off
    EXPECT_FALSE(t.w().form_recognizing());
    EXPECT_EQ(t.st().form->picked_file, std::optional<fs::path>(picked));
    EXPECT_TRUE(names_in(t.files()).empty());  // nothing is copied before saving
}

TEST(DocumentForm, PickOfAFileWhoseNameIsNotUnicodeShowsFile) {
    EditApp t(store_with({}));
    t.w().on_auto_ocr_changed(false);
    t.w().on_new_document();
    t.desktop->open_answers.push_back(t.temp / std::string("bad\xff\xfe.pdf"));
    t.w().on_pick_attachment();
    EXPECT_EQ(t.w().form_attachment_name(), qs("File mới: file"));
}

TEST(DocumentForm, RecognitionGenerationGrowsAtEveryFormStep) {
    EditApp t(store_with({doc_with("doc_a", "A", "")}));
    t.w().on_auto_ocr_changed(false);
    const fs::path picked = t.source("a.txt", "text");
    struct Step {
        const char* name;
        std::function<void()> run;
        std::uint64_t added;
    };
    const std::vector<Step> steps = {
        {"open new", [&] { t.w().on_new_document(); }, 1},
        {"cancelled pick", [&] { t.w().on_pick_attachment(); }, 0},
        {"pick",
         [&] {
             t.desktop->open_answers.push_back(picked);
             t.w().on_pick_attachment();
         },
         1},
        {"remove", [&] { t.w().on_remove_attachment(); }, 1},
        {"close asks", [&] { t.w().on_close_document_form(); }, 0},
        {"close agreed", [&] { t.accept(); }, 1},
        {"open for edit", [&] { t.w().on_edit_document(qs("doc_a")); }, 1},
        {"invalid save",
         [&] {
             t.w().set_form_title(QString());
             t.w().on_save_document();
         },
         0},
        {"save",
         [&] {
             t.w().set_form_title(qs("B"));
             t.w().on_save_document();
         },
         1},
        {"edit of a missing id", [&] { t.w().on_edit_document(qs("nope")); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::uint64_t before = t.generation();
        step.run();
        EXPECT_EQ(t.generation(), before + step.added);
    }
}

TEST(DocumentForm, CloseForgetsThePickedFileAndWritesNothing) {
    EditApp t(store_with({}), false);
    t.w().on_new_document();
    t.desktop->open_answers.push_back(t.source("a.pdf", "x"));
    t.w().on_pick_attachment();
    t.w().set_form_title(qs("Kept in the input"));
    t.w().on_close_document_form();
    ASSERT_TRUE(t.w().confirm_dialog_visible());
    t.accept();
    EXPECT_FALSE(t.w().document_form_visible());
    EXPECT_FALSE(t.w().form_recognizing());
    EXPECT_FALSE(t.st().form.has_value());
    EXPECT_EQ(t.w().form_title(), qs("Kept in the input"));
    EXPECT_FALSE(fs::exists(t.data_file()));
    EXPECT_TRUE(names_in(t.files()).empty());
}

// Escape, a click beside the form, its close button and "Hủy" all raise the close callback: a
// form holding changes asks before they are lost, an untouched one closes at once.
TEST(DocumentForm, CloseAsksOnlyWhenTheFormHoldsChanges) {
    model::Doc stored = doc_with("doc_a", "Quyết định ban hành quy chế", "12/QĐ-UBND");
    stored.date = "2024-03-05";
    stored.hasFile = true;
    stored.fileName = "qd.pdf";
    struct Row {
        const char* name;
        bool edit;
        std::function<void(EditApp&)> change;
        bool asks;
    };
    const std::vector<Row> rows = {
        {"new, untouched", false, [](EditApp&) {}, false},
        {"new, title typed", false, [](EditApp& t) { t.w().set_form_title(qs("Công văn")); }, true},
        {"new, note typed", false, [](EditApp& t) { t.w().set_form_note(qs("x")); }, true},
        {"new, date emptied", false, [](EditApp& t) { t.w().set_form_date(QString()); }, true},
        {"new, typed and typed back", false,
         [](EditApp& t) {
             t.w().set_form_signer(qs("Nguyễn Văn A"));
             t.w().set_form_signer(QString());
         },
         false},
        {"new, file chosen", false,
         [](EditApp& t) {
             t.desktop->open_answers.push_back(t.source("a.pdf", "x"));
             t.w().on_pick_attachment();
         },
         true},
        {"edit, untouched", true, [](EditApp&) {}, false},
        {"edit, type chosen", true, [](EditApp& t) { t.w().set_form_type(qs("Công văn")); }, true},
        {"edit, attachment removed", true, [](EditApp& t) { t.w().on_remove_attachment(); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditApp t(store_with({stored}));
        t.w().on_auto_ocr_changed(false);
        if (row.edit) {
            t.w().on_edit_document(qs("doc_a"));
        } else {
            t.w().on_new_document();
        }
        ASSERT_TRUE(t.w().document_form_visible());
        row.change(t);
        const std::uint64_t before = t.generation();
        t.w().on_close_document_form();
        EXPECT_EQ(t.w().confirm_dialog_visible(), row.asks);
        EXPECT_EQ(t.w().document_form_visible(), row.asks);
        if (!row.asks) {
            EXPECT_FALSE(t.st().form.has_value());
            continue;
        }
        EXPECT_EQ(t.w().confirm_title(), qs("Bỏ các thay đổi chưa lưu?"));
        EXPECT_EQ(t.w().confirm_button_text(), qs("Bỏ thay đổi"));
        EXPECT_TRUE(t.w().confirm_show_cancel());
        EXPECT_TRUE(t.w().confirm_danger());
        // Asking stops nothing: a recognition run still fills the form.
        EXPECT_EQ(t.generation(), before);

        // "Hủy" goes back to the form as it was; asked again, "Bỏ thay đổi" closes it.
        const std::array<QString, 3> inputs{t.w().form_title(), t.w().form_type(), t.w().form_note()};
        const std::optional<fs::path> picked = t.st().form->picked_file;
        t.cancel();
        EXPECT_FALSE(t.w().confirm_dialog_visible());
        EXPECT_TRUE(t.w().document_form_visible());
        ASSERT_TRUE(t.st().form.has_value());
        EXPECT_EQ(t.st().form->picked_file, picked);
        EXPECT_EQ((std::array<QString, 3>{t.w().form_title(), t.w().form_type(), t.w().form_note()}), inputs);
        t.w().on_close_document_form();
        ASSERT_TRUE(t.w().confirm_dialog_visible());
        t.accept();
        EXPECT_FALSE(t.w().confirm_dialog_visible());
        EXPECT_FALSE(t.w().document_form_visible());
        EXPECT_FALSE(t.st().form.has_value());
        EXPECT_EQ(t.generation(), before + 1);
        // Nothing was saved.
        EXPECT_EQ(t.on_disk().docs.size(), 1u);
        EXPECT_EQ(t.on_disk().docs[0].title, stored.title);
        EXPECT_EQ(t.on_disk().docs[0].hasFile, true);
    }
}

}  // namespace
}  // namespace kavelo::app
