// The document form body on its own: headings, geometry, the attachment block in its three
// states, the status and validation lines, the linked fields and every signal it raises.

#include <QColor>
#include <QFont>
#include <QQuickWindow>
#include <QStringList>

#include <gtest/gtest.h>

#include "ui/dialogs/dialog_test_support.h"

namespace kavelo::testing {
namespace {

const QStringList TYPE_CHOICES{"", "Quyết định", "Nghị định", "Thông tư", "Công văn"};
const QStringList FIELD_CHOICES{"", "Đất đai", "Tài chính", "Giáo dục"};

const std::vector<const char*> FORM_SIGNALS{"close_requested()", "pick_attachment()", "remove_attachment()",
                                            "rerun_recognition()", "save_requested()"};

QVariantMap filled_document() {
    return {{"form_is_edit", true},
            {"form_code", "15/2023/NĐ-CP"},
            {"form_title", "Nghị định quy định chi tiết một số điều của Luật Đất đai"},
            {"form_type", "Nghị định"},
            {"form_field", "Đất đai"},
            {"form_issuer", "Chính phủ"},
            {"form_date", "12/03/2023"},
            {"form_signer", "Trần Hồng Hà"},
            {"form_position", "Phó Thủ tướng"},
            {"form_note", "Có hiệu lực từ ngày 01/05/2023."},
            {"form_type_choices", TYPE_CHOICES},
            {"form_field_choices", FIELD_CHOICES}};
}

QVariantMap with(QVariantMap base, const QVariantMap& more) {
    for (auto it = more.begin(); it != more.end(); ++it) base.insert(it.key(), it.value());
    return base;
}

class DocumentFormTest : public ::testing::Test {
protected:
    QQuickItem* open(const QVariantMap& inputs, int width = 1120, int height = 700) {
        body_ = create_body(ui_, "DocumentForm", inputs, width, height);
        if (body_) log_ = std::make_unique<SignalLog>(body_, FORM_SIGNALS);
        return body_;
    }
    QQuickItem* item(const char* name) { return ui_.get(QString::fromLatin1(name), body_); }
    bool has(const char* name) { return ui_.find(QString::fromLatin1(name), body_) != nullptr; }

    UiWindow ui_;
    QQuickItem* body_ = nullptr;
    std::unique_ptr<SignalLog> log_;
};

TEST_F(DocumentFormTest, HeadingFollowsEditMode) {
    struct Row {
        const char* name;
        bool is_edit;
        const char* heading;
    };
    const Row rows[] = {{"adding", false, "Thêm văn bản mới"}, {"editing", true, "Sửa văn bản"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(open({{"form_is_edit", row.is_edit}, {"form_title", "Sửa văn bản"}}));
        EXPECT_EQ(str(UiWindow::text_of(item("DialogHeading"))), row.heading);
        delete body_;
    }
}

TEST_F(DocumentFormTest, PanelIsCentredAndCappedByTheWindow) {
    struct Row {
        const char* name;
        int width, height;
        QRectF panel;
    };
    const Row rows[] = {{"large window", 1120, 700, {280, 30, 560, 640}},
                        {"smallest window", 760, 520, {100, 20, 560, 480}},
                        {"window narrower than the panel", 500, 400, {20, 20, 460, 360}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(open(filled_document(), row.width, row.height));
        EXPECT_EQ(UiWindow::scene_rect(item("DialogPanel")), row.panel);
        EXPECT_EQ(UiWindow::scene_rect(item("DialogBackdrop")), QRectF(0, 0, row.width, row.height));
        // Field rows and their inputs span the body less the 10 px scroll bar strip.
        const double row_width = row.panel.width() - 32 - 10;
        for (QQuickItem* field : ui_.find_all("DocumentFormField", body_))
            EXPECT_EQ(field->width(), row_width);
        EXPECT_EQ(item("FormCodeInput")->width(), row_width);
        EXPECT_EQ(item("FormTypeInput")->width(), row_width);
        EXPECT_EQ(item("FormNoteScroll")->height(), 68);
        EXPECT_EQ(item("DocumentFormFooter")->y() + 32, row.panel.height() - 32);
        delete body_;
    }
}

TEST_F(DocumentFormTest, FieldLabelsAndPlaceholdersInOrder) {
    ASSERT_TRUE(open({}));
    std::vector<std::string> labels;
    for (QQuickItem* label : ui_.find_all("DocumentFormFieldLabel", body_))
        labels.push_back(str(UiWindow::text_of(label)));
    EXPECT_EQ(labels, (std::vector<std::string>{"Số / Ký hiệu", "Tên văn bản / Trích yếu *", "Loại văn bản",
                                                "Lĩnh vực", "Cơ quan ban hành", "Ngày ban hành (dd/mm/yyyy)",
                                                "Người ký", "Chức vụ", "Ghi chú"}));
    struct Row {
        const char* input;
        const char* placeholder;
    };
    const Row rows[] = {{"FormCodeInput", "VD: 15/2009/QĐ-TTg"},
                        {"FormTitleInput", "Nhập trích yếu nội dung văn bản..."},
                        {"FormIssuerInput", "VD: Công an tỉnh Tavona"},
                        {"FormDateInput", "dd/mm/yyyy"},
                        {"FormSignerInput", "Họ và tên người ký"},
                        {"FormPositionInput", "VD: Giám đốc"},
                        {"FormNoteInput", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(str(item(row.input)->property("placeholderText").toString()), row.placeholder);
    }
}

TEST_F(DocumentFormTest, AttachmentBlockFollowsTheFileAndTheRecognition) {
    struct Row {
        const char* name;
        bool has_file;
        bool recognizing;
        const char* file_text;
        const char* caption;
        const char* rerun_text;  // nullptr: no re-run button
    };
    const Row rows[] = {
        {"no attachment", false, false, "", "Chưa chọn file đính kèm (PDF, DOCX, TXT)", nullptr},
        {"attachment, idle", true, false, "File mới: nghi-dinh-15.pdf", "File mới: nghi-dinh-15.pdf",
         "Nhận diện tự động"},
        {"recognising", true, true, "File mới: nghi-dinh-15.pdf", "File mới: nghi-dinh-15.pdf",
         "Đang nhận diện..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(open({{"form_has_attachment", row.has_file},
                          {"form_recognizing", row.recognizing},
                          {"form_attachment_name", row.file_text}}));
        EXPECT_EQ(str(UiWindow::text_of(item("DocumentFormAttachmentCaption"))), row.caption);
        QQuickItem* chooser = item("PickAttachmentButton");
        EXPECT_EQ(str(chooser->property("text").toString()), "Chọn file đính kèm...");
        QQuickItem* buttons = item("DocumentFormAttachmentButtons");
        if (row.rerun_text == nullptr) {
            EXPECT_FALSE(has("RerunRecognitionButton"));
            EXPECT_FALSE(has("RemoveAttachmentButton"));
            EXPECT_EQ(chooser->width(), buttons->width());
        } else {
            QQuickItem* rerun = item("RerunRecognitionButton");
            QQuickItem* remove = item("RemoveAttachmentButton");
            EXPECT_EQ(str(rerun->property("text").toString()), row.rerun_text);
            EXPECT_EQ(rerun->property("disabled").toBool(), row.recognizing);
            EXPECT_EQ(str(remove->property("text").toString()), "Gỡ file");
            // "Gỡ file" keeps its natural width at the right end; the icon buttons share the rest.
            EXPECT_EQ(remove->width(), remove->implicitWidth());
            EXPECT_EQ(UiWindow::scene_rect(remove).right(), UiWindow::scene_rect(buttons).right());
            EXPECT_DOUBLE_EQ(chooser->width() - chooser->implicitWidth(),
                             rerun->width() - rerun->implicitWidth());
            EXPECT_DOUBLE_EQ(chooser->width() + 8 + rerun->width() + 8 + remove->width(), buttons->width());
        }
        delete body_;
    }
}

TEST_F(DocumentFormTest, RemovingTheAttachmentDropsItsButtonsAtOnce) {
    ASSERT_TRUE(
        open({{"form_has_attachment", true}, {"form_recognizing", true}, {"form_attachment_name", "a.pdf"}}));
    ASSERT_TRUE(has("RemoveAttachmentButton"));
    body_->setProperty("form_has_attachment", false);
    body_->setProperty("form_attachment_name", "");
    ui_.settle();
    EXPECT_FALSE(has("RerunRecognitionButton"));
    EXPECT_FALSE(has("RemoveAttachmentButton"));
    EXPECT_EQ(str(UiWindow::text_of(item("DocumentFormAttachmentCaption"))),
              "Chưa chọn file đính kèm (PDF, DOCX, TXT)");
}

TEST_F(DocumentFormTest, EachControlRaisesItsSignal) {
    struct Row {
        const char* name;
        const char* control;
        std::vector<std::string> raised;
    };
    const std::vector<Row> rows = {
        {"chooser", "PickAttachmentButton", {"pick_attachment"}},
        {"re-run", "RerunRecognitionButton", {"rerun_recognition"}},
        {"remove", "RemoveAttachmentButton", {"remove_attachment"}},
        {"header close button", "DocumentFormClose", {"close_requested"}},
        {"Hủy", "DocumentFormCancel", {"close_requested"}},
        {"Lưu văn bản", "DocumentFormSave", {"save_requested"}},
        {"a field label", "DocumentFormFieldLabel", {}},
        {"the heading", "DialogHeading", {}},
        {"the attachment caption", "DocumentFormAttachmentCaption", {}},
        {"a divider", "DialogDivider", {}},
    };
    ASSERT_TRUE(
        open(with(filled_document(), {{"form_has_attachment", true}, {"form_attachment_name", "nd15.pdf"}})));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui_.click(item(row.control));
        EXPECT_EQ(log_->take(), row.raised);
    }
}

TEST_F(DocumentFormTest, BackdropClosesAndThePanelSwallowsClicks) {
    ASSERT_TRUE(open(filled_document()));
    const QRectF panel = UiWindow::scene_rect(item("DialogPanel"));
    ui_.click_at(panel.topLeft() + QPointF(40, 30));  // panel background beside the heading's end
    ui_.click_at(QPointF(panel.center().x(), panel.bottom() - 6));
    EXPECT_EQ(log_->take(), std::vector<std::string>{});
    ui_.click_at(QPointF(10, 10));
    ui_.click_at(QPointF(panel.right() + 5, panel.center().y()));
    EXPECT_EQ(log_->take(), (std::vector<std::string>{"close_requested", "close_requested"}));
}

TEST_F(DocumentFormTest, RerunIgnoresClicksWhileRecognising) {
    ASSERT_TRUE(open({{"form_has_attachment", true}, {"form_recognizing", true}}));
    ui_.click(item("RerunRecognitionButton"));
    ui_.click(item("RemoveAttachmentButton"));
    ui_.click(item("PickAttachmentButton"));
    EXPECT_EQ(log_->take(), (std::vector<std::string>{"pick_attachment", "remove_attachment"}));
}

TEST_F(DocumentFormTest, StatusLineExistsWhileItHasTextInItsColour) {
    struct Row {
        const char* name;
        const char* text;
        bool is_error;
        const char* colour;  // nullptr: no status line
    };
    const Row rows[] = {
        {"empty", "", false, nullptr},
        {"running", "Đang trích xuất & nhận diện văn bản...", false, "#2d5e40"},
        {"success", "Đã điền tự động: Số/KH, Trích yếu, Loại, Ngày BH", false, "#2d5e40"},
        {"failure", "Không đọc được file: Permission denied", true, "#dc2626"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(open({{"form_status_text", row.text}, {"form_status_is_error", row.is_error}}));
        if (row.colour == nullptr) {
            EXPECT_FALSE(has("DocumentFormMessage"));
        } else {
            QQuickItem* line = item("DocumentFormMessage");
            EXPECT_EQ(str(UiWindow::text_of(line)), row.text);
            EXPECT_EQ(colour_of(line), row.colour);
            EXPECT_EQ(line->property("font").value<QFont>().pixelSize(), 12);
        }
        delete body_;
    }
}

TEST_F(DocumentFormTest, ValidationLineTakesItsHeightFromTheBody) {
    ASSERT_TRUE(open(filled_document()));
    EXPECT_FALSE(has("DocumentFormHint"));
    const double full_body = item("DocumentFormBody")->height();

    const QString long_text = QStringLiteral(
        "Không lưu được file đính kèm: No space left on device. Hãy giải phóng dung lượng ổ đĩa rồi lưu lại "
        "văn bản "
        "này một lần nữa; mọi giá trị đã nhập vẫn được giữ nguyên trong biểu mẫu.");
    body_->setProperty("form_error_text", long_text);
    ui_.settle();
    QQuickItem* hint = item("DocumentFormHint");
    EXPECT_EQ(UiWindow::text_of(hint), long_text);
    EXPECT_EQ(colour_of(hint), "#dc2626");
    EXPECT_EQ(hint->width(), 560 - 32);
    EXPECT_GT(hint->height(), 2 * hint->property("font").value<QFont>().pixelSize());  // wrapped
    EXPECT_DOUBLE_EQ(item("DocumentFormBody")->height(), full_body - hint->height() - 8);
    ui_.screenshot();

    // The body never gets less than 50, however little room the window leaves.
    delete body_;
    ASSERT_TRUE(open({{"form_error_text", long_text}}, 760, 250));
    EXPECT_EQ(item("DocumentFormBody")->height(), 50);
}

TEST_F(DocumentFormTest, TypingWritesTheLinkedTextWithoutASignal) {
    struct Row {
        const char* input;
        const char* property;
    };
    const Row rows[] = {{"FormCodeInput", "form_code"},     {"FormTitleInput", "form_title"},
                        {"FormIssuerInput", "form_issuer"}, {"FormDateInput", "form_date"},
                        {"FormSignerInput", "form_signer"}, {"FormPositionInput", "form_position"},
                        {"FormNoteInput", "form_note"}};
    ASSERT_TRUE(open({}));
    ui_.quick_window()->requestActivate();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        QQuickItem* input = item(row.input);
        scroll_into_view(ui_, input);
        ui_.click(input);
        ASSERT_TRUE(input->hasActiveFocus());
        type_text(ui_, QStringLiteral("Hà Nội"));
        EXPECT_EQ(str(body_->property(row.property).toString()), "Hà Nội");
        // The host's later write shows in the input.
        body_->setProperty(row.property, QStringLiteral("Đà Nẵng"));
        ui_.settle();
        EXPECT_EQ(str(UiWindow::text_of(input)), "Đà Nẵng");
        ui_.press_key(Qt::Key_End);
        type_text(ui_, QStringLiteral("!"));
        EXPECT_EQ(str(body_->property(row.property).toString()), "Đà Nẵng!");
    }
    EXPECT_EQ(log_->take(), std::vector<std::string>{});
}

TEST_F(DocumentFormTest, ComboBoxesShowTheStoredValueAndWriteOnlyTheUsersChoice) {
    struct Row {
        const char* name;
        const char* combo;
        const char* property;
        const char* stored;
        int choose;
        const char* chosen;
    };
    const Row rows[] = {
        {"type among the choices", "FormTypeInput", "form_type", "Nghị định", 3, "Thông tư"},
        {"type no longer a choice", "FormTypeInput", "form_type", "Chỉ thị", 1, "Quyết định"},
        {"field back to empty", "FormFieldInput", "form_field", "Tài chính", 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(open(with(filled_document(), {{row.property, row.stored}})));
        QQuickItem* combo = item(row.combo);
        const QStringList& choices = QString(row.property) == "form_type" ? TYPE_CHOICES : FIELD_CHOICES;
        EXPECT_EQ(combo->property("count").toInt(), choices.size());
        EXPECT_EQ(str(combo->property("displayText").toString()), row.stored);
        EXPECT_EQ(str(body_->property(row.property).toString()), row.stored);

        ui_.click(combo);
        QQuickItem* entry = nullptr;
        for (QQuickItem* candidate : ui_.find_all("PlainComboBoxEntry")) {
            if (candidate->isVisible() && candidate->property("index").toInt() == row.choose)
                entry = candidate;
        }
        ASSERT_NE(entry, nullptr);
        ui_.click(entry);
        EXPECT_EQ(str(body_->property(row.property).toString()), row.chosen);
        EXPECT_EQ(str(combo->property("displayText").toString()), row.chosen);
        EXPECT_EQ(log_->take(), std::vector<std::string>{});
        // The host's write moves the combo box again.
        body_->setProperty(row.property, choices[2]);
        ui_.settle();
        EXPECT_EQ(combo->property("currentIndex").toInt(), 2);
        EXPECT_EQ(combo->property("displayText").toString(), choices[2]);
        delete body_;
    }
}

TEST_F(DocumentFormTest, NoInputHasFocusWhenTheFormOpens) {
    ASSERT_TRUE(open(filled_document()));
    for (const char* name :
         {"FormCodeInput", "FormTitleInput", "FormTypeInput", "FormFieldInput", "FormIssuerInput",
          "FormDateInput", "FormSignerInput", "FormPositionInput", "FormNoteInput"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(item(name)->hasActiveFocus());
    }
}

// The note is a framed multi-line input like the line edits above it: exactly 68 high, across
// the row, with the line edits' frame, and its text starts at their left padding.
TEST_F(DocumentFormTest, NoteIsAFramedInputOfTheLineEditsShape) {
    for (const QSize size : {QSize(1120, 700), QSize(760, 520)}) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(open(filled_document(), size.width(), size.height()));
        QQuickItem* frame = item("FormNoteFrame");
        QQuickItem* note = item("FormNoteInput");
        QQuickItem* code = item("FormCodeInput");
        const QRectF frame_rect = UiWindow::scene_rect(frame);
        const QRectF code_rect = UiWindow::scene_rect(code);
        EXPECT_EQ(frame_rect.height(), 68);
        EXPECT_EQ(frame_rect.left(), code_rect.left());
        EXPECT_EQ(frame_rect.width(), code_rect.width());
        EXPECT_EQ(item("FormNoteScroll")->height(), 68);
        // The line edit's own frame: the same border and fill.
        QObject* code_frame = code->property("background").value<QObject*>();
        ASSERT_NE(code_frame, nullptr);
        QObject* border = frame->property("border").value<QObject*>();
        QObject* code_border = code_frame->property("border").value<QObject*>();
        ASSERT_TRUE(border && code_border);
        EXPECT_EQ(border->property("width").toInt(), 1);
        EXPECT_EQ(border->property("width").toInt(), code_border->property("width").toInt());
        EXPECT_EQ(border->property("color").value<QColor>(), code_border->property("color").value<QColor>());
        EXPECT_EQ(colour_of(frame), colour_of(qobject_cast<QQuickItem*>(code_frame)));
        // The text starts where the line edits' text starts, and wraps inside the frame.
        EXPECT_EQ(UiWindow::scene_rect(note).left() + note->property("leftPadding").toReal(),
                  code_rect.left() + code->property("leftPadding").toReal());
        EXPECT_LE(UiWindow::scene_rect(note).right(), frame_rect.right());
        delete body_;
    }
}

// Tabbing through the form brings each input into the body's view, down to the note and back
// up to the first field.
TEST_F(DocumentFormTest, TabbingScrollsTheFocusedInputIntoView) {
    ASSERT_TRUE(open(filled_document(), 760, 520));
    body_->forceActiveFocus();
    const QRectF view = UiWindow::scene_rect(item("DocumentFormBody"));
    const char* order[] = {"FormCodeInput",   "FormTitleInput", "FormTypeInput",   "FormFieldInput",
                           "FormIssuerInput", "FormDateInput",  "FormSignerInput", "FormPositionInput",
                           "FormNoteInput",   "FormCodeInput"};
    for (const char* name : order) {
        SCOPED_TRACE(name);
        ui_.press_key(Qt::Key_Tab);
        QQuickItem* input = item(name);
        ASSERT_TRUE(input->hasActiveFocus());
        const QRectF rect =
            UiWindow::scene_rect(std::string(name) == "FormNoteInput" ? item("FormNoteFrame") : input);
        EXPECT_GE(rect.top(), view.top() - 0.5);
        EXPECT_LE(rect.bottom(), view.bottom() + 0.5);
    }
}

TEST_F(DocumentFormTest, TextsAreShownAsPlainText) {
    const QString markup = QStringLiteral("<b>Quyết định</b> &amp; <i>kèm theo</i>");
    ASSERT_TRUE(open({{"form_title", markup},
                      {"form_note", markup},
                      {"form_attachment_name", markup},
                      {"form_status_text", markup},
                      {"form_error_text", markup},
                      {"form_type", markup},
                      {"form_type_choices", QStringList{"", markup}}}));
    EXPECT_EQ(UiWindow::text_of(item("DocumentFormAttachmentCaption")), markup);
    EXPECT_EQ(UiWindow::text_of(item("DocumentFormMessage")), markup);
    EXPECT_EQ(UiWindow::text_of(item("DocumentFormHint")), markup);
    EXPECT_EQ(UiWindow::text_of(item("FormTitleInput")), markup);
    EXPECT_EQ(UiWindow::text_of(item("FormNoteInput")), markup);
    ui_.click(item("FormTypeInput"));
    EXPECT_EQ(non_plain_texts(ui_.root_item()), std::vector<std::string>{});
}

TEST_F(DocumentFormTest, Screenshots) {
    struct Row {
        const char* name;
        QVariantMap inputs;
        int width, height;
    };
    const QVariantMap empty_add{{"form_date", "05/06/2024"},
                                {"form_type_choices", TYPE_CHOICES},
                                {"form_field_choices", FIELD_CHOICES}};
    const std::vector<Row> rows = {
        {"add", empty_add, 1120, 700},
        {"edit-with-file",
         with(filled_document(),
              {{"form_has_attachment", true},
               {"form_attachment_name", "nghi-dinh-15-2023.pdf"},
               {"form_status_text",
                "Đã điền tự động: Số/KH, Trích yếu, Loại, Cơ quan, Ngày BH, Người ký, Chức vụ"}}),
         1120, 700},
        {"recognising",
         with(empty_add, {{"form_has_attachment", true},
                          {"form_recognizing", true},
                          {"form_attachment_name", "File mới: cong-van-1234.pdf"},
                          {"form_status_text", "Đang trích xuất & nhận diện văn bản..."}}),
         1120, 700},
        {"errors-small",
         with(filled_document(),
              {{"form_has_attachment", true},
               {"form_attachment_name", "File mới: scan.png"},
               {"form_status_text", "Không đọc được file: tệp bị hỏng"},
               {"form_status_is_error", true},
               {"form_error_text", "Ngày ban hành không hợp lệ. Hãy nhập dạng dd/mm/yyyy."}}),
         760, 520},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(open(row.inputs, row.width, row.height));
        ui_.screenshot(row.name);
        delete body_;
    }
}

}  // namespace
}  // namespace kavelo::testing
