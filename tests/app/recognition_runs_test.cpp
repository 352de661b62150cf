// Recognition runs against real files: the form's run fills inputs through the hand-back and
// drops stale results; the settings page's test run lists what was found.

#include "app/recognition_runs.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <vector>

#include "app/ui_dispatch.h"
#include "edit_test_support.h"
#include "extract/extract.h"
#include "model/categories.h"
#include "model/dates.h"
#include "runs_test_support.h"

namespace kavelo::app {
namespace {

using testing::EditApp;
using testing::qs;
using testing::settle;
using testing::spin_until;

// A decision as an issuing body would type it.
const char* const DECISION_TXT =
    "ỦY BAN NHÂN DÂN\n"
    "TỈNH BẮC NINH\n"
    "Số: 123/QĐ-UBND\n"
    "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\n"
    "Độc lập - Tự do - Hạnh phúc\n"
    "Bắc Ninh, ngày 15 tháng 3 năm 2024\n"
    "QUYẾT ĐỊNH\n"
    "Về việc phê duyệt kế hoạch chuyển đổi số năm 2024\n"
    "CHỦ TỊCH ỦY BAN NHÂN DÂN TỈNH BẮC NINH\n"
    "Căn cứ Luật Tổ chức chính quyền địa phương;\n"
    "QUYẾT ĐỊNH:\n"
    "Điều 1. Phê duyệt kế hoạch chuyển đổi số năm 2024 của tỉnh.\n"
    "Điều 2. Quyết định này có hiệu lực kể từ ngày ký.\n"
    "CHỦ TỊCH\n"
    "Nguyễn Văn An\n";

const char* const OTHER_DECISION_TXT =
    "BỘ TÀI CHÍNH\n"
    "Số: 77/QĐ-BTC\n"
    "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\n"
    "Độc lập - Tự do - Hạnh phúc\n"
    "Hà Nội, ngày 02 tháng 01 năm 2023\n"
    "QUYẾT ĐỊNH\n"
    "Về việc ban hành quy chế làm việc của cơ quan\n"
    "BỘ TRƯỞNG BỘ TÀI CHÍNH\n"
    "QUYẾT ĐỊNH:\n"
    "Điều 1. Ban hành kèm theo Quyết định này quy chế làm việc.\n"
    "BỘ TRƯỞNG\n"
    "Trần Thị Bình\n";

// The eight form inputs in the order the report names them, with their short names and the
// labels of the settings page's test text.
struct Input {
    const char* short_name;
    const char* label;
    std::optional<std::string> parse::RecognitionResult::*value;
    QString (MainWindow::*get)() const;
    void (MainWindow::*set)(const QString&);
};
const Input INPUTS[] = {
    {"Số/KH", "Số / Ký hiệu", &parse::RecognitionResult::code, &MainWindow::form_code,
     &MainWindow::set_form_code},
    {"Trích yếu", "Tên văn bản / Trích yếu", &parse::RecognitionResult::title, &MainWindow::form_title,
     &MainWindow::set_form_title},
    {"Loại", "Loại văn bản", &parse::RecognitionResult::type, &MainWindow::form_type,
     &MainWindow::set_form_type},
    {"Lĩnh vực", "Lĩnh vực", &parse::RecognitionResult::field, &MainWindow::form_field,
     &MainWindow::set_form_field},
    {"Cơ quan", "Cơ quan ban hành", &parse::RecognitionResult::issuer, &MainWindow::form_issuer,
     &MainWindow::set_form_issuer},
    {"Ngày BH", "Ngày ban hành", &parse::RecognitionResult::date, &MainWindow::form_date,
     &MainWindow::set_form_date},
    {"Người ký", "Người ký", &parse::RecognitionResult::signer, &MainWindow::form_signer,
     &MainWindow::set_form_signer},
    {"Chức vụ", "Chức vụ", &parse::RecognitionResult::position, &MainWindow::form_position,
     &MainWindow::set_form_position},
};

QString shown(const Input& input, const std::string& value) {
    return qs(input.value == &parse::RecognitionResult::date ? model::format_display_date(value).c_str()
                                                             : value.c_str());
}

class RecognitionRuns : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(settle()); }

    // What the extraction entry itself finds in `path` with this store's lists.
    parse::RecognitionResult expected(const std::filesystem::path& path) {
        auto result = extract::extract_and_recognize(path, app.st().data.types,
                                                     model::distinct_issuers(app.st().data.docs));
        EXPECT_TRUE(result.ok()) << result.error();
        return result ? *result : parse::RecognitionResult{};
    }

    void pick(const std::filesystem::path& path) {
        app.desktop->open_answers.push_back(path);
        app.w().on_pick_attachment();
    }

    bool wait_for_run() {
        return spin_until([this] { return !app.w().form_recognizing(); });
    }

    UiDispatcher dispatcher;
    EditApp app;
};

TEST_F(RecognitionRuns, AFormRunFillsOnlyTheBlankInputs) {
    const auto txt = app.source("quyet_dinh.txt", DECISION_TXT);
    const parse::RecognitionResult found = expected(txt);
    ASSERT_EQ(found.code, "123/QĐ-UBND");
    ASSERT_EQ(found.date, "2024-03-15");

    app.w().on_new_document();
    ASSERT_TRUE(app.st().form);
    app.w().set_form_title(qs("Tiêu đề tôi đã gõ"));
    app.w().set_form_code(qs(" \t "));  // white space only counts as blank
    pick(txt);
    EXPECT_TRUE(app.w().form_recognizing());
    EXPECT_EQ(app.w().form_status_text(), qs(RECOGNIZING_TEXT));
    ASSERT_TRUE(wait_for_run());

    QStringList names;
    for (const Input& input : INPUTS) {
        SCOPED_TRACE(input.short_name);
        const auto& value = found.*input.value;
        if (input.value == &parse::RecognitionResult::title) {
            EXPECT_EQ((app.w().*input.get)(), qs("Tiêu đề tôi đã gõ"));
            continue;
        }
        if (!value) continue;
        EXPECT_EQ((app.w().*input.get)(), shown(input, *value));
        names << qs(input.short_name);
    }
    EXPECT_EQ(app.w().form_code(), qs("123/QĐ-UBND"));
    // The date filled in for a new document gives way to the issue date.
    EXPECT_EQ(app.w().form_date(), qs("15/03/2024"));
    EXPECT_FALSE(app.w().form_status_is_error());
    EXPECT_EQ(app.w().form_status_text(), qs(FILLED_PREFIX) + names.join(QStringLiteral(", ")));
    EXPECT_FALSE(names.contains(qs("Trích yếu")));
}

TEST_F(RecognitionRuns, TheRerunButtonReplacesFilledInputs) {
    const auto txt = app.source("quyet_dinh.txt", DECISION_TXT);
    const parse::RecognitionResult found = expected(txt);
    ASSERT_TRUE(found.title);

    app.w().on_new_document();
    app.desktop->open_answers.push_back(txt);
    {
        // Picked without automatic recognition: the re-run button starts the run.
        auto s = app.app.state->borrow_mut();
        s->auto_ocr = false;
    }
    app.w().on_pick_attachment();
    EXPECT_FALSE(app.w().form_recognizing());
    for (const Input& input : INPUTS) (app.w().*input.set)(qs("cũ"));
    app.w().on_rerun_recognition();
    ASSERT_TRUE(wait_for_run());

    QStringList names;
    for (const Input& input : INPUTS) {
        SCOPED_TRACE(input.short_name);
        const auto& value = found.*input.value;
        EXPECT_EQ((app.w().*input.get)(), value ? shown(input, *value) : qs("cũ"));
        if (value) names << qs(input.short_name);
    }
    EXPECT_EQ(app.w().form_status_text(), qs(FILLED_PREFIX) + names.join(QStringLiteral(", ")));
}

TEST_F(RecognitionRuns, AnEditedDocumentWithEveryInputFilledGetsNothingNew) {
    model::Data stored;
    model::Doc doc = testing::make_doc("doc_1_00000001", "Quyết định cũ");
    doc.code = "1/QĐ";
    doc.type = "Quyết định";
    doc.field = "Khác";
    doc.issuer = "Bộ Nội vụ";
    doc.date = "2020-01-01";
    doc.signer = "Lê Văn C";
    doc.position = "Bộ trưởng";
    stored.docs.push_back(doc);
    EditApp edit(stored);
    const auto txt = edit.source("quyet_dinh.txt", DECISION_TXT);

    edit.w().on_edit_document(qs("doc_1_00000001"));
    ASSERT_TRUE(edit.st().form);
    edit.desktop->open_answers.push_back(txt);
    edit.w().on_pick_attachment();
    ASSERT_TRUE(spin_until([&] { return !edit.w().form_recognizing(); }));

    EXPECT_EQ(edit.w().form_status_text(), qs(NOTHING_NEW_TEXT));
    EXPECT_EQ(edit.w().form_code(), qs("1/QĐ"));
    EXPECT_EQ(edit.w().form_date(), qs("01/01/2020"));
}

TEST_F(RecognitionRuns, ExtractionErrorsShowAsTheRedStatusLine) {
    struct Row {
        const char* name;
        const char* file;
        const char* content;
        std::string_view error;
        bool at_once;  // a kind extraction never reads: no run is claimed
    };
    const Row rows[] = {
        {"word_97_document", "cong_van.doc", "anything", extract::UNSUPPORTED_FORMAT, true},
        {"upper-case extension", "CONG_VAN.DOC", "anything", extract::UNSUPPORTED_FORMAT, true},
        {"empty_text", "trong.txt", "  \n", extract::TOO_LITTLE_TEXT, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app.w().on_new_document();
        app.w().set_form_title(qs("giữ nguyên"));
        pick(app.source(row.file, row.content));
        EXPECT_EQ(app.w().form_recognizing(), !row.at_once);
        ASSERT_TRUE(wait_for_run());
        EXPECT_TRUE(app.w().form_status_is_error());
        EXPECT_EQ(app.w().form_status_text(),
                  QString::fromUtf8(row.error.data(), qsizetype(row.error.size())));
        EXPECT_EQ(app.w().form_title(), qs("giữ nguyên"));
        EXPECT_EQ(app.w().form_code(), QString());
        app.w().on_close_document_form();
        app.w().on_confirm_accepted();
    }
}

TEST_F(RecognitionRuns, AnUnreadableFileChosenDuringARunDropsThatRun) {
    app.w().on_new_document();
    pick(app.source("quyet_dinh.txt", DECISION_TXT));
    pick(app.source("cu.doc", "old Word bytes"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(app.w().form_code(), QString()) << "the first file's result came after the second choice";
    EXPECT_TRUE(app.w().form_status_is_error());
    EXPECT_EQ(app.w().form_status_text(), QString::fromUtf8(extract::UNSUPPORTED_FORMAT.data(),
                                                            qsizetype(extract::UNSUPPORTED_FORMAT.size())));
}

TEST_F(RecognitionRuns, AResultForAClosedFormChangesNothing) {
    app.w().on_new_document();
    pick(app.source("quyet_dinh.txt", DECISION_TXT));
    app.w().on_close_document_form();
    ASSERT_TRUE(app.w().confirm_dialog_visible());
    app.w().on_confirm_accepted();
    testing::WriteRecorder writes(app.w());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(writes.writes().empty());
    EXPECT_EQ(app.w().form_code(), QString());
}

TEST_F(RecognitionRuns, OnlyTheLatestOfTwoRunsIsApplied) {
    const auto first = app.source("quyet_dinh.txt", DECISION_TXT);
    const auto second = app.source("quyet_dinh_btc.txt", OTHER_DECISION_TXT);
    ASSERT_EQ(expected(second).code, "77/QĐ-BTC");

    app.w().on_new_document();
    pick(first);
    pick(second);  // before the first run's result is delivered
    ASSERT_TRUE(settle());
    EXPECT_FALSE(app.w().form_recognizing());
    EXPECT_EQ(app.w().form_code(), qs("77/QĐ-BTC"));
    EXPECT_EQ(app.w().form_date(), qs("02/01/2023"));
}

TEST_F(RecognitionRuns, AResultAfterTheWindowIsGoneIsDropped) {
    app.w().on_new_document();
    pick(app.source("quyet_dinh.txt", DECISION_TXT));
    const std::uint64_t generation = app.generation();
    app.app.window.reset();
    ASSERT_TRUE(settle());
    EXPECT_EQ(app.generation(), generation);
}

TEST_F(RecognitionRuns, TheSettingsTestListsTheRecognisedFields) {
    const auto txt = app.source("quyet_dinh.txt", DECISION_TXT);
    const parse::RecognitionResult found = expected(txt);
    app.desktop->open_answers.push_back(txt);
    app.w().on_test_recognition();

    ASSERT_EQ(app.desktop->open_asks.size(), 1u);
    // Only what extraction reads: the old binary Word format is not offered for a test.
    ASSERT_EQ(app.desktop->open_asks[0].filters.size(), 1u);
    EXPECT_EQ(app.desktop->open_asks[0].filters[0].name, qs(TEST_FILTER_NAME));
    EXPECT_EQ(app.desktop->open_asks[0].filters[0].extensions,
              (QStringList{"pdf", "docx", "txt", "png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff", "webp"}));
    EXPECT_TRUE(app.w().test_recognition_busy());
    EXPECT_TRUE(app.st().test_recognition_busy);
    EXPECT_EQ(app.w().test_recognition_text(), qs(TEST_RUNNING_TEXT));

    // A second press while the test runs does nothing, not even a dialog.
    app.w().on_test_recognition();
    EXPECT_EQ(app.desktop->open_asks.size(), 1u);

    ASSERT_TRUE(spin_until([this] { return !app.w().test_recognition_busy(); }));
    EXPECT_FALSE(app.st().test_recognition_busy);
    QStringList lines{qs(TEST_FOUND_HEADER)};
    for (const Input& input : INPUTS) {
        const auto& value = found.*input.value;
        if (value) lines << qs(input.label) + QStringLiteral(": ") + shown(input, *value);
    }
    EXPECT_EQ(app.w().test_recognition_text(), lines.join(u'\n'));
    EXPECT_TRUE(app.w().test_recognition_text().contains(qs("Số / Ký hiệu: 123/QĐ-UBND\n")));
    EXPECT_TRUE(app.w().test_recognition_text().contains(qs("Ngày ban hành: 15/03/2024")));
    EXPECT_FALSE(app.st().form);  // no document is touched
}

TEST_F(RecognitionRuns, TheSettingsTestReportsFailuresAndEmptyResults) {
    struct Row {
        const char* name;
        const char* file;
        const char* content;
        QString text;
    };
    const Row rows[] = {
        {"word_97_document", "cong_van.doc", "anything",
         qs(TEST_FAILED_PREFIX) + QString::fromUtf8(extract::UNSUPPORTED_FORMAT.data())},
        {"nothing_recognisable", "ghi_chu.txt",
         "1234567890 1234567890 1234567890 1234567890 1234567890 12345\n", qs(TEST_NOTHING_TEXT)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app.desktop->open_answers.push_back(app.source(row.file, row.content));
        app.w().on_test_recognition();
        ASSERT_TRUE(spin_until([this] { return !app.w().test_recognition_busy(); }));
        EXPECT_EQ(app.w().test_recognition_text(), row.text);
    }
}

TEST_F(RecognitionRuns, ACancelledTestDialogChangesNothing) {
    app.w().on_test_recognition();  // no scripted answer: cancelled
    EXPECT_FALSE(app.w().test_recognition_busy());
    EXPECT_FALSE(app.st().test_recognition_busy);
    EXPECT_EQ(app.w().test_recognition_text(), QString());
}

}  // namespace
}  // namespace kavelo::app
