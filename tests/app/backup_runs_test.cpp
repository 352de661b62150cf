// Backup export and restore runs of the settings page, against real files in a temporary
// data folder: the dialogs are scripted, the workers real.

#include "app/backup_runs.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/data_saving.h"
#include "app/ui_dispatch.h"
#include "edit_test_support.h"
#include "model/attachments.h"
#include "model/dates.h"
#include "runs_test_support.h"
#include "store/backup_export.h"
#include "store/backup_job.h"

namespace kavelo::app {
namespace {

namespace fs = std::filesystem;
using testing::EditApp;
using testing::qs;
using testing::settle;
using testing::spin_until;

std::string doc_id(int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "doc_1700000000%03d_%08x", n, n);
    return buf;
}

model::Doc numbered_doc(int n, const std::string& code) {
    model::Doc doc = testing::make_doc(doc_id(n), "Văn bản số " + std::to_string(n));
    doc.code = code;
    return doc;
}

// A store of `count` documents, each with a small attachment in the data folder's files.
model::Data store_with_attachments(const fs::path& dir, int count) {
    model::Data data;
    for (int i = 0; i < count; ++i) {
        model::Doc doc = numbered_doc(i, "CV-" + std::to_string(i));
        doc.hasFile = true;
        doc.fileName = "van_ban_" + std::to_string(i) + ".txt";
        doc.fileType = "text/plain";
        const fs::path file = model::attachment_path(dir, doc.id, *doc.fileName);
        fs::create_directories(file.parent_path());
        testing::write_bytes(file, "nội dung " + std::to_string(i));
        data.docs.push_back(doc);
    }
    data.types = {"Quyết định"};
    data.fields = {"Khác"};
    return data;
}

// Writes a backup of `data` (attachments from `dir`) with the export service itself.
void write_backup_file(const fs::path& dir, const model::Data& data, const fs::path& target, bool zip) {
    store::BackupJob job{dir, true, data, target, zip};
    const Status written = store::write_backup(job, {});
    ASSERT_TRUE(written.ok()) << written.error();
}

class BackupRuns : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(settle()); }

    bool wait_for_job(EditApp& a) {
        return spin_until([&a] { return !a.w().backup_busy(); });
    }

    UiDispatcher dispatcher;
    testing::TempDir elsewhere;  // where the user keeps backups
};

TEST_F(BackupRuns, ExportsZipAndJsonBackupsWithTheAttachments) {
    struct Row {
        const char* name;
        bool zip;
        void (MainWindow::*press)();
        const char* suffix;
        const char* filter;
        const char* toast;
    };
    const Row rows[] = {
        {"zip", true, &MainWindow::on_export_backup_zip, ".zip", ZIP_FILTER_NAME, EXPORTED_ZIP_TOAST},
        {"json", false, &MainWindow::on_export_backup_json, ".json", JSON_FILTER_NAME, EXPORTED_JSON_TOAST},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::TempDir dir;
        const model::Data stored = store_with_attachments(dir.path(), 3);
        testing::write_store(dir.path(), stored);
        testing::ScopedDesktop desktop;
        testing::StartedApp started = testing::start_in(dir.path());
        MainWindow& w = *started.window;

        const fs::path target = elsewhere / (std::string("out") + row.suffix);
        desktop->save_answers.push_back(target);
        (w.*row.press)();
        ASSERT_EQ(desktop->save_suggestions.size(), 1u);
        EXPECT_EQ(desktop->save_suggestions[0],
                  qs(BACKUP_NAME_PREFIX) + qs(model::today_iso_date().c_str()) + qs(row.suffix));
        ASSERT_EQ(desktop->save_asks.size(), 1u);
        ASSERT_EQ(desktop->save_asks[0].filters.size(), 1u);
        EXPECT_EQ(desktop->save_asks[0].filters[0].name, qs(row.filter));
        EXPECT_EQ(desktop->save_asks[0].filters[0].extensions, QStringList{qs(row.suffix + 1)});
        EXPECT_TRUE(w.backup_busy());
        EXPECT_TRUE(started.state->borrow()->backup_busy);
        EXPECT_EQ(w.backup_status_text(), qs(EXPORT_RUNNING_TEXT));

        ASSERT_TRUE(spin_until([&w] { return !w.backup_busy(); }));
        EXPECT_FALSE(started.state->borrow()->backup_busy);
        EXPECT_EQ(w.backup_status_text(), QString());
        EXPECT_EQ(w.toast_text(), qs(row.toast));
        EXPECT_FALSE(w.confirm_dialog_visible());
        ASSERT_TRUE(fs::exists(target));

        // Restoring the backup into an empty data folder gives the store back.
        testing::TempDir fresh;
        started.window.reset();
        testing::StartedApp restored = testing::start_in(fresh.path());
        MainWindow& w2 = *restored.window;
        desktop->open_answers.push_back(target);
        w2.on_import_backup();
        ASSERT_TRUE(spin_until([&w2] { return !w2.backup_busy(); }));
        EXPECT_EQ(w2.toast_text(), qs("Đã nhập 3 văn bản (bỏ qua 0 trùng, 0 trong thùng rác)."));
        const auto& docs = restored.state->borrow()->data.docs;
        ASSERT_EQ(docs.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const model::Doc& doc = docs[static_cast<std::size_t>(i)];
            EXPECT_EQ(testing::read_bytes(model::attachment_path(fresh.path(), doc.id, *doc.fileName)),
                      "nội dung " + std::to_string(std::stoi(doc.code.substr(3))));
        }
    }
}

TEST_F(BackupRuns, TheExportDialogOffersOneFilterAndACancelChangesNothing) {
    EditApp app;
    app.w().on_export_backup_zip();  // no scripted answer: cancelled
    EXPECT_FALSE(app.w().backup_busy());
    EXPECT_FALSE(app.st().backup_busy);
    EXPECT_EQ(app.w().backup_status_text(), QString());
    EXPECT_EQ(app.desktop->save_suggestions.size(), 1u);
}

TEST_F(BackupRuns, ProgressMovesInStepsOfTenAttachments) {
    testing::TempDir dir;
    testing::write_store(dir.path(), store_with_attachments(dir.path(), 25));
    testing::ScopedDesktop desktop;
    testing::StartedApp started = testing::start_in(dir.path());
    MainWindow& w = *started.window;
    testing::TextTrail trail(w, &MainWindow::backup_status_textChanged, &MainWindow::backup_status_text);

    desktop->save_answers.push_back(elsewhere / "all.zip");
    w.on_export_backup_zip();
    ASSERT_TRUE(spin_until([&w] { return !w.backup_busy(); }));
    const std::vector<QString> want{
        qs(EXPORT_RUNNING_TEXT),
        qs("Đang xử lý sao lưu... 10/25 file đính kèm"),
        qs("Đang xử lý sao lưu... 20/25 file đính kèm"),
        qs("Đang xử lý sao lưu... 25/25 file đính kèm"),
        QString(),
    };
    EXPECT_EQ(trail.values, want);
    EXPECT_EQ(w.toast_text(), qs(EXPORTED_ZIP_TOAST));
}

TEST_F(BackupRuns, AStoreWithoutAttachmentsShowsTheBareProgressLine) {
    model::Data stored;
    stored.docs.push_back(numbered_doc(1, "A"));
    EditApp app(stored);
    testing::TextTrail trail(app.w(), &MainWindow::backup_status_textChanged,
                             &MainWindow::backup_status_text);
    app.desktop->save_answers.push_back(elsewhere / "plain.json");
    app.w().on_export_backup_json();
    ASSERT_TRUE(wait_for_job(app));
    EXPECT_NE(std::find(trail.values.begin(), trail.values.end(), qs(PROGRESS_NO_FILES_TEXT)),
              trail.values.end());
    EXPECT_EQ(app.w().toast_text(), qs(EXPORTED_JSON_TOAST));
}

TEST_F(BackupRuns, ExportFailuresShowTheirFormatsMessage) {
    struct Row {
        const char* name;
        void (MainWindow::*press)();
        const char* title;
        bool into_store;  // the target is the store's own data file
    };
    const Row rows[] = {
        {"zip_into_a_missing_folder", &MainWindow::on_export_backup_zip, EXPORT_ZIP_FAILED_TITLE, false},
        {"json_over_the_data_file", &MainWindow::on_export_backup_json, EXPORT_JSON_FAILED_TITLE, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model::Data stored;
        stored.docs.push_back(numbered_doc(1, "A"));
        EditApp app(stored);
        const std::string before = testing::read_bytes(app.data_file());
        app.desktop->save_answers.push_back(row.into_store ? app.data_file()
                                                           : elsewhere / "missing" / "out.zip");
        (app.w().*row.press)();
        ASSERT_TRUE(wait_for_job(app));
        EXPECT_TRUE(app.w().confirm_dialog_visible());
        EXPECT_FALSE(app.w().confirm_show_cancel());
        EXPECT_EQ(app.w().confirm_title(), qs(row.title));
        EXPECT_FALSE(app.w().confirm_message().isEmpty());
        if (row.into_store) {
            EXPECT_EQ(app.w().confirm_message(), QString::fromUtf8(store::EXPORT_INTO_STORE_ERROR.data()));
        }
        EXPECT_EQ(app.w().toast_text(), QString());
        EXPECT_EQ(app.w().backup_status_text(), QString());
        EXPECT_EQ(testing::read_bytes(app.data_file()), before);
    }
}

TEST_F(BackupRuns, AMergingRestoreSkipsDuplicatesAndReplacesTheStateStore) {
    // The store holds 3 documents; the backup holds those 3 numbers again, 12 new ones and 2
    // trashed ones.
    model::Data stored;
    for (int i = 0; i < 3; ++i) stored.docs.push_back(numbered_doc(i, "SO-" + std::to_string(i)));
    EditApp app(stored);
    app.app.state->borrow_mut()->page = 3;

    model::Data backup;
    for (int i = 0; i < 15; ++i) backup.docs.push_back(numbered_doc(100 + i, "SO-" + std::to_string(i)));
    for (int i = 0; i < 2; ++i) {
        model::Doc doc = numbered_doc(200 + i, "XOA-" + std::to_string(i));
        doc.deletedAt = "2024-02-03T04:05:06.000Z";
        backup.trash.push_back(doc);
    }
    const fs::path file = elsewhere / "sao_luu.json";
    write_backup_file(elsewhere.path(), backup, file, false);

    app.w().set_import_replace(false);
    app.desktop->open_answers.push_back(file);
    app.w().on_import_backup();
    ASSERT_EQ(app.desktop->open_asks.size(), 1u);
    ASSERT_EQ(app.desktop->open_asks[0].filters.size(), 1u);
    EXPECT_EQ(app.desktop->open_asks[0].filters[0].name, qs(RESTORE_FILTER_NAME));
    EXPECT_EQ(app.desktop->open_asks[0].filters[0].extensions, (QStringList{"zip", "json"}));
    EXPECT_FALSE(app.w().confirm_dialog_visible());  // merging asks nothing
    EXPECT_TRUE(app.w().backup_busy());
    EXPECT_EQ(app.w().backup_status_text(), qs(IMPORT_RUNNING_TEXT));

    ASSERT_TRUE(wait_for_job(app));
    EXPECT_EQ(app.w().toast_text(), qs("Đã nhập 12 văn bản (bỏ qua 3 trùng, 2 trong thùng rác)."));
    EXPECT_EQ(app.st().data.docs.size(), 15u);
    EXPECT_EQ(app.st().data.trash.size(), 2u);
    EXPECT_EQ(app.st().page, 0u);
    EXPECT_EQ(app.w().document_count(), 15);
    EXPECT_EQ(app.w().trash_count(), 2);
    EXPECT_EQ(app.on_disk().docs.size(), 15u);
}

TEST_F(BackupRuns, AReplacingRestoreAsksFirstAndReplacesEverything) {
    testing::TempDir source_dir;
    const model::Data backup = store_with_attachments(source_dir.path(), 2);
    const fs::path file = elsewhere / "sao_luu.zip";
    write_backup_file(source_dir.path(), backup, file, true);

    model::Data stored = store_with_attachments(fs::path(), 0);
    stored.docs.push_back(numbered_doc(50, "CU-1"));
    EditApp app(stored);
    app.w().set_import_replace(true);

    // Cancelling the question leaves everything as it was.
    app.desktop->open_answers.push_back(file);
    app.w().on_import_backup();
    EXPECT_TRUE(app.w().confirm_dialog_visible());
    EXPECT_EQ(app.w().confirm_title(), qs(REPLACE_CONFIRM_TITLE));
    EXPECT_EQ(app.w().confirm_message(), qs(REPLACE_CONFIRM_MESSAGE));
    EXPECT_EQ(app.w().confirm_button_text(), qs(REPLACE_CONFIRM_BUTTON));
    EXPECT_TRUE(app.w().confirm_danger());
    EXPECT_FALSE(app.w().backup_busy());
    app.cancel();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(app.w().backup_busy());
    ASSERT_EQ(app.st().data.docs.size(), 1u);

    app.desktop->open_answers.push_back(file);
    app.w().on_import_backup();
    app.accept();
    EXPECT_TRUE(app.w().backup_busy());
    ASSERT_TRUE(wait_for_job(app));
    EXPECT_EQ(app.w().toast_text(), qs("Đã nhập 2 văn bản (bỏ qua 0 trùng, 0 trong thùng rác)."));
    ASSERT_EQ(app.st().data.docs.size(), 2u);
    EXPECT_EQ(app.on_disk().docs.size(), 2u);
    for (const model::Doc& doc : app.st().data.docs) {
        EXPECT_TRUE(fs::exists(model::attachment_path(app.temp.path(), doc.id, *doc.fileName)));
    }
}

TEST_F(BackupRuns, TheToastCountsAttachmentsThatCouldNotBeRestored) {
    testing::TempDir source_dir;
    const model::Data backup = store_with_attachments(source_dir.path(), 3);
    const fs::path file = elsewhere / "sao_luu.json";
    write_backup_file(source_dir.path(), backup, file, false);
    // Two of the three data URLs no longer decode.
    std::string text = testing::read_bytes(file);
    for (int damaged = 0, at = 0; damaged < 2; ++damaged) {
        at = static_cast<int>(text.find(";base64,", static_cast<std::size_t>(at)));
        ASSERT_GE(at, 0);
        text.insert(static_cast<std::size_t>(at) + 8, "!");
        ++at;
    }
    testing::write_bytes(file, text);

    EditApp app(model::Data{});
    app.w().set_import_replace(false);
    app.desktop->open_answers.push_back(file);
    app.w().on_import_backup();
    ASSERT_TRUE(wait_for_job(app));
    EXPECT_EQ(
        app.w().toast_text(),
        qs("Đã nhập 3 văn bản (bỏ qua 0 trùng, 0 trong thùng rác). 2 file đính kèm không khôi phục được."));
    EXPECT_EQ(std::count_if(app.st().data.docs.begin(), app.st().data.docs.end(),
                            [](const model::Doc& d) { return d.hasFile; }),
              1);
}

TEST_F(BackupRuns, AFailedRestoreLeavesTheStoreAsItWas) {
    model::Data stored;
    stored.docs.push_back(numbered_doc(1, "A"));
    EditApp app(stored);
    const std::string before = testing::read_bytes(app.data_file());
    const fs::path file = elsewhere / "khong_phai.json";
    testing::write_bytes(file, R"({"hello": 1})");
    app.desktop->open_answers.push_back(file);
    app.w().on_import_backup();
    ASSERT_TRUE(wait_for_job(app));
    EXPECT_TRUE(app.w().confirm_dialog_visible());
    EXPECT_EQ(app.w().confirm_title(), qs(IMPORT_FAILED_TITLE));
    EXPECT_FALSE(app.w().confirm_message().isEmpty());
    EXPECT_EQ(app.w().toast_text(), QString());
    EXPECT_EQ(app.w().backup_status_text(), QString());
    ASSERT_EQ(app.st().data.docs.size(), 1u);
    EXPECT_EQ(testing::read_bytes(app.data_file()), before);
}

TEST_F(BackupRuns, WhileAJobRunsExportsAreSilentAndRestoresRefused) {
    EditApp app;
    app.set_backup_busy(true);

    app.w().on_export_backup_zip();
    app.w().on_export_backup_json();
    EXPECT_TRUE(app.desktop->save_suggestions.empty());
    EXPECT_FALSE(app.w().confirm_dialog_visible());

    app.w().on_import_backup();
    EXPECT_TRUE(app.desktop->open_asks.empty());
    EXPECT_TRUE(app.w().confirm_dialog_visible());
    EXPECT_EQ(app.w().confirm_title(), qs(BACKUP_BUSY_TITLE));
    EXPECT_EQ(app.w().confirm_message(), qs(BACKUP_BUSY_MESSAGE));
    app.accept();
}

TEST_F(BackupRuns, AReplaceAcceptedAfterAnotherJobStartedIsNotStarted) {
    EditApp app;
    const fs::path file = elsewhere / "sao_luu.json";
    write_backup_file(elsewhere.path(), model::Data{}, file, false);
    app.w().set_import_replace(true);
    app.desktop->open_answers.push_back(file);
    app.w().on_import_backup();
    ASSERT_TRUE(app.w().confirm_dialog_visible());
    app.set_backup_busy(true);
    app.accept();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(app.w().confirm_dialog_visible());
    EXPECT_EQ(app.w().backup_status_text(), QString());
    EXPECT_EQ(app.w().toast_text(), QString());
}

TEST_F(BackupRuns, AJobWhoseWindowClosedEndsWithoutTouchingIt) {
    model::Data stored;
    stored.docs.push_back(numbered_doc(1, "A"));
    EditApp app(stored);
    app.desktop->save_answers.push_back(elsewhere / "late.zip");
    app.w().on_export_backup_zip();
    app.app.window.reset();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(fs::exists(elsewhere / "late.zip"));
}

}  // namespace
}  // namespace kavelo::app
