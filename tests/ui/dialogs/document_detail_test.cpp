// The document detail body on its own: its rows and fallbacks, the attachment buttons, the
// relation rows or the notice, the spare-height rule and every signal it raises.

#include <QFont>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "ui/dialogs/dialog_test_support.h"

namespace kavelo::testing {
namespace {

const std::vector<const char*> DETAIL_SIGNALS{
    "close_requested()",     "edit_requested(QString)",       "open_related(QString)",
    "manage_links(QString)", "save_attachment_copy(QString)", "open_attachment(QString)"};

QVariantMap document(const QString& id = QStringLiteral("doc_1717000000000_0a1b2c3d")) {
    return {{"detail_id", id},
            {"detail_title", "Nghị định quy định chi tiết một số điều của Luật Đất đai"},
            {"detail_code", "15/2023/NĐ-CP"},
            {"detail_issuer", "Chính phủ"},
            {"detail_date", "12/03/2023"},
            {"detail_type", "Nghị định"},
            {"detail_field", "Đất đai"},
            {"detail_signer", "Trần Hồng Hà"},
            {"detail_position", "Phó Thủ tướng"},
            {"detail_note", "Có hiệu lực từ ngày 01/05/2023; thay thế Nghị định 43/2014/NĐ-CP."},
            {"detail_has_file", true}};
}

std::unique_ptr<QStandardItemModel> three_relations() {
    return relation_model({{"rel_1", "Thay thế", "doc_2", "43/2014/NĐ-CP"},
                           {"rel_2", "Được hướng dẫn", "doc_3", "09/2024/TT-BTNMT"},
                           {"rel_3", "Liên quan", "doc_4", "Luật Đất đai năm 2024"}});
}

class DocumentDetailTest : public ::testing::Test {
protected:
    QQuickItem* open(QVariantMap inputs, QStandardItemModel* relations = nullptr, int width = 1120,
                     int height = 700) {
        if (relations) inputs.insert("detail_relation_rows", QVariant::fromValue<QObject*>(relations));
        body_ = create_body(ui_, "DocumentDetail", inputs, width, height);
        if (body_) log_ = std::make_unique<SignalLog>(body_, DETAIL_SIGNALS);
        return body_;
    }
    QQuickItem* item(const char* name) { return ui_.get(QString::fromLatin1(name), body_); }
    bool has(const char* name) { return ui_.find(QString::fromLatin1(name), body_) != nullptr; }
    std::vector<std::string> texts(const char* name) {
        std::vector<std::string> out;
        for (QQuickItem* it : ui_.find_all(QString::fromLatin1(name), body_))
            out.push_back(str(UiWindow::text_of(it)));
        return out;
    }

    UiWindow ui_;
    QQuickItem* body_ = nullptr;
    std::unique_ptr<SignalLog> log_;
};

TEST_F(DocumentDetailTest, ShowsTheDocumentWithItsSixRowsInOrder) {
    auto relations = three_relations();
    ASSERT_TRUE(open(document(), relations.get()));
    EXPECT_EQ(str(UiWindow::text_of(item("DialogHeading"))), "Chi tiết văn bản");
    EXPECT_EQ(str(UiWindow::text_of(item("DetailTitle"))),
              "Nghị định quy định chi tiết một số điều của Luật Đất đai");
    EXPECT_EQ(colour_of(item("DetailTitle")), "#2d5e40");
    EXPECT_EQ(str(UiWindow::text_of(item("DetailCode"))), "Số ký hiệu: 15/2023/NĐ-CP");
    EXPECT_EQ(texts("DetailFieldLabel"),
              (std::vector<std::string>{"Cơ quan ban hành", "Ngày ban hành", "Loại văn bản", "Lĩnh vực",
                                        "Người ký", "Chức vụ"}));
    EXPECT_EQ(texts("DetailFieldValue"),
              (std::vector<std::string>{"Chính phủ", "12/03/2023", "Nghị định", "Đất đai", "Trần Hồng Hà",
                                        "Phó Thủ tướng"}));
    EXPECT_EQ(str(UiWindow::text_of(item("DetailNoteLabel"))), "Ghi chú");
    EXPECT_EQ(str(UiWindow::text_of(item("DetailNote"))),
              "Có hiệu lực từ ngày 01/05/2023; thay thế Nghị định 43/2014/NĐ-CP.");
    EXPECT_EQ(str(UiWindow::text_of(item("DetailRelationsHeading"))), "Quan hệ văn bản");
    EXPECT_EQ(str(item("ManageLinksButton")->property("text").toString()), "＋ Quản lý liên kết");
    EXPECT_EQ(item("ManageLinksButton")->height(), 26);
    // Rows follow the column order top to bottom.
    std::vector<double> tops;
    for (const char* name : {"DetailTitle", "DetailCode", "DetailFieldRow", "DetailNoteLabel", "DetailNote",
                             "DetailRelationsHeader", "DetailRelationRow"}) {
        tops.push_back(UiWindow::scene_rect(item(name)).top());
    }
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
    ui_.screenshot();
}

// The labels show whole at every window size, "Cơ quan ban hành" the longest.
TEST_F(DocumentDetailTest, LabelsShowWholeAtEverySize) {
    for (const QSize size : {QSize(760, 520), QSize(1120, 700), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(open(document(), nullptr, size.width(), size.height()));
        const std::vector<QQuickItem*> labels = ui_.find_all(QStringLiteral("DetailFieldLabel"), body_);
        ASSERT_EQ(labels.size(), 6u);
        const qreal value_x = ui_.get(QStringLiteral("DetailFieldValue"), body_)->x();
        for (QQuickItem* label : labels) {
            EXPECT_FALSE(label->property("truncated").toBool()) << str(UiWindow::text_of(label));
            EXPECT_LE(label->property("contentWidth").toReal(), label->width() + 0.5);
            EXPECT_LE(label->width() + 8, value_x + 0.5);
        }
        ui_.screenshot(std::to_string(size.width()));
        log_.reset();
        delete body_;
        body_ = nullptr;
        ui_.settle();
    }
}

TEST_F(DocumentDetailTest, EmptyValuesShowTheirFallbacks) {
    ASSERT_TRUE(open({{"detail_id", "doc_1"}, {"detail_date", "---"}}));
    EXPECT_EQ(str(UiWindow::text_of(item("DetailTitle"))), "");
    EXPECT_EQ(str(UiWindow::text_of(item("DetailCode"))), "Số ký hiệu: Chưa cập nhật");
    EXPECT_EQ(texts("DetailFieldValue"), std::vector<std::string>(6, "---"));
    EXPECT_EQ(str(UiWindow::text_of(item("DetailNote"))), "---");
    // A blank is not empty: only an exactly empty value falls back.
    body_->setProperty("detail_code", " ");
    body_->setProperty("detail_note", " ");
    ui_.settle();
    EXPECT_EQ(str(UiWindow::text_of(item("DetailCode"))), "Số ký hiệu:  ");
    EXPECT_EQ(str(UiWindow::text_of(item("DetailNote"))), " ");
    ui_.screenshot();
}

TEST_F(DocumentDetailTest, AttachmentButtonsExistOnlyWithAFile) {
    ASSERT_TRUE(open(document()));
    QQuickItem* footer = item("DocumentDetailFooter");
    EXPECT_EQ(str(item("OpenAttachmentButton")->property("text").toString()), "Xem toàn văn");
    EXPECT_TRUE(item("OpenAttachmentButton")->property("primary").toBool());
    EXPECT_EQ(str(item("SaveAttachmentButton")->property("text").toString()), "Lưu về máy...");
    // The icon buttons and the spacer share the free width; "Đóng" keeps its own at the right.
    QQuickItem* edit = item("EditDocumentButton");
    QQuickItem* open_button = item("OpenAttachmentButton");
    QQuickItem* close = item("DocumentDetailCloseFooter");
    EXPECT_EQ(close->width(), close->implicitWidth());
    EXPECT_EQ(UiWindow::scene_rect(close).right(), UiWindow::scene_rect(footer).right());
    EXPECT_DOUBLE_EQ(edit->width() - edit->implicitWidth(),
                     open_button->width() - open_button->implicitWidth());

    body_->setProperty("detail_has_file", false);
    ui_.settle();
    EXPECT_FALSE(has("OpenAttachmentButton"));
    EXPECT_FALSE(has("SaveAttachmentButton"));
    // Without them "Sửa văn bản" takes half the leftover width, the spacer the other half.
    const double leftover = footer->width() - edit->implicitWidth() - close->implicitWidth() - 2 * 8;
    EXPECT_DOUBLE_EQ(edit->width(), edit->implicitWidth() + leftover / 2);
    ui_.screenshot();
}

TEST_F(DocumentDetailTest, RelationRowsOrTheNotice) {
    auto relations = three_relations();
    ASSERT_TRUE(open(document(), relations.get()));
    EXPECT_FALSE(has("DetailNoRelations"));
    EXPECT_EQ(texts("DetailRelationRow"),
              (std::vector<std::string>{"Thay thế: 43/2014/NĐ-CP", "Được hướng dẫn: 09/2024/TT-BTNMT",
                                        "Liên quan: Luật Đất đai năm 2024"}));
    const double column_width = item("DocumentDetailColumn")->width();
    for (QQuickItem* row : ui_.find_all("DetailRelationRow", body_)) {
        EXPECT_EQ(row->height(), 26);
        EXPECT_EQ(row->width(), column_width);
        EXPECT_TRUE(row->property("subtle").toBool());
    }

    relations->clear();
    ui_.settle();
    EXPECT_EQ(ui_.count("DetailRelationRow", body_), 0);
    EXPECT_EQ(str(UiWindow::text_of(item("DetailNoRelations"))), "Chưa có liên kết");

    auto one = relation_model({{"rel_9", "Căn cứ", "doc_9", ""}});
    body_->setProperty("detail_relation_rows", QVariant::fromValue<QObject*>(one.get()));
    ui_.settle();
    EXPECT_FALSE(has("DetailNoRelations"));
    EXPECT_EQ(texts("DetailRelationRow"), std::vector<std::string>{"Căn cứ: "});
}

TEST_F(DocumentDetailTest, EachControlRaisesItsSignalWithTheShownId) {
    auto relations = three_relations();
    ASSERT_TRUE(open(document("doc_A"), relations.get()));
    // The id is read at the click: switching documents changes what the buttons pass.
    body_->setProperty("detail_id", QStringLiteral("doc_B"));
    ui_.settle();
    struct Row {
        const char* name;
        const char* control;
        std::vector<std::string> raised;
    };
    const std::vector<Row> rows = {
        {"header close button", "DocumentDetailClose", {"close_requested"}},
        {"Đóng", "DocumentDetailCloseFooter", {"close_requested"}},
        {"Sửa văn bản", "EditDocumentButton", {"edit_requested(\"doc_B\")"}},
        {"manage links", "ManageLinksButton", {"manage_links(\"doc_B\")"}},
        {"Xem toàn văn", "OpenAttachmentButton", {"open_attachment(\"doc_B\")"}},
        {"Lưu về máy...", "SaveAttachmentButton", {"save_attachment_copy(\"doc_B\")"}},
        {"a relation row", "DetailRelationRow", {"open_related(\"doc_2\")"}},
        {"a field row", "DetailFieldRow", {}},
        {"the note", "DetailNote", {}},
        {"the heading", "DialogHeading", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui_.click(item(row.control));
        EXPECT_EQ(log_->take(), row.raised);
    }
    ui_.click_at(QPointF(5, 5));
    EXPECT_EQ(log_->take(), std::vector<std::string>{"close_requested"});
}

TEST_F(DocumentDetailTest, PanelIsCentredAndCappedByTheWindow) {
    struct Row {
        const char* name;
        int width, height;
        QRectF panel;
    };
    const Row rows[] = {{"large window", 1120, 700, {280, 70, 560, 560}},
                        {"600 x 600", 600, 600, {20, 20, 560, 560}},
                        {"500 x 400", 500, 400, {20, 20, 460, 360}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(open(document(), nullptr, row.width, row.height));
        EXPECT_EQ(UiWindow::scene_rect(item("DialogPanel")), row.panel);
        EXPECT_EQ(item("DocumentDetailColumn")->width(), item("DocumentDetailBody")->width() - 10);
        delete body_;
    }
}

TEST_F(DocumentDetailTest, SpareHeightIsSharedEquallyAmongTheGrowingTexts) {
    struct Row {
        const char* name;
        bool with_relations;
        int growing;
    };
    const Row rows[] = {{"without relations", false, 11}, {"with relations", true, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto relations = three_relations();
        ASSERT_TRUE(open(document(), row.with_relations ? relations.get() : nullptr));
        QQuickItem* column = item("DocumentDetailColumn");
        // The column fills the visible height exactly.
        EXPECT_DOUBLE_EQ(column->height(),
                         item("DocumentDetailBody")->property("availableHeight").toDouble());
        std::vector<QQuickItem*> growing{item("DetailTitle"), item("DetailCode"), item("DetailNoteLabel"),
                                         item("DetailNote")};
        for (QQuickItem* field_row : ui_.find_all("DetailFieldRow", body_)) growing.push_back(field_row);
        if (!row.with_relations) growing.push_back(item("DetailNoRelationsHost"));
        ASSERT_EQ(static_cast<int>(growing.size()), row.growing);
        const double share = growing.front()->height() - growing.front()->implicitHeight();
        EXPECT_GT(share, 0);
        for (QQuickItem* it : growing) EXPECT_NEAR(it->height() - it->implicitHeight(), share, 1e-6);
        for (QQuickItem* it : ui_.find_all("DetailRelationRow", body_)) EXPECT_EQ(it->height(), 26);
        EXPECT_EQ(item("DetailRelationsHeader")->height(), 26);
        delete body_;
    }
}

TEST_F(DocumentDetailTest, LongValuesWrapAndScroll) {
    QVariantMap inputs = document();
    inputs.insert(
        "detail_issuer",
        "Ủy ban nhân dân tỉnh Tavona phối hợp với Sở Tài nguyên và Môi trường, Sở Xây dựng và Sở Tài chính");
    inputs.insert("detail_note", QString("Ghi chú rất dài về phạm vi áp dụng của văn bản. ").repeated(12));
    auto relations = three_relations();
    ASSERT_TRUE(open(inputs, relations.get(), 760, 520));
    QQuickItem* issuer_row = ui_.find_all("DetailFieldRow", body_).front();
    QQuickItem* issuer_label = ui_.find_all("DetailFieldLabel", body_).front();
    EXPECT_GT(issuer_row->height(), 2 * issuer_label->implicitHeight() - 1);
    EXPECT_EQ(issuer_label->y(), 0);
    EXPECT_GT(item("DocumentDetailColumn")->height(), item("DocumentDetailBody")->height());
    ui_.screenshot();
}

TEST_F(DocumentDetailTest, TextsAreShownAsPlainText) {
    const QString markup = QStringLiteral("<b>Đậm</b> <a href=\"x\">liên kết</a>");
    auto relations = relation_model({{"rel_1", "Thay thế", "doc_2", markup}});
    QVariantMap inputs;
    for (const char* key : {"detail_title", "detail_code", "detail_issuer", "detail_date", "detail_type",
                            "detail_field", "detail_signer", "detail_position", "detail_note"}) {
        inputs.insert(key, markup);
    }
    ASSERT_TRUE(open(inputs, relations.get()));
    EXPECT_EQ(UiWindow::text_of(item("DetailTitle")), markup);
    EXPECT_EQ(UiWindow::text_of(item("DetailNote")), markup);
    EXPECT_EQ(UiWindow::text_of(item("DetailRelationRow")), "Thay thế: " + markup);
    EXPECT_EQ(non_plain_texts(body_), std::vector<std::string>{});
}

}  // namespace
}  // namespace kavelo::testing
