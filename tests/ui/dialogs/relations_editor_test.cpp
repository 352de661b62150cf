// The relations editor body on its own: its pickers linked by index, the filter, the add and
// remove signals with their ids, and the rows or the empty notice.

#include <QQuickWindow>
#include <QStringList>

#include <gtest/gtest.h>

#include "ui/dialogs/dialog_test_support.h"

namespace kavelo::testing {
namespace {

const std::vector<const char*> EDITOR_SIGNALS{"add_requested()", "close_requested()",
                                              "filter_edited(QString)", "remove_requested(QString)"};
const QStringList KINDS{"Sửa đổi / bổ sung", "Thay thế", "Hướng dẫn", "Căn cứ", "Liên quan"};
const QStringList TARGETS{"(chọn văn bản)",
                          "43/2014/NĐ-CP — Nghị định quy định chi tiết thi hành Luật Đất đai",
                          "09/2024/TT-BTNMT — Thông tư hướng dẫn hồ sơ địa chính", "Luật Đất đai năm 2024"};

QVariantMap opened() {
    return {{"links_subtitle",
             "Nghị định 15/2023/NĐ-CP — Nghị định quy định chi tiết một số điều của Luật Đất đai"},
            {"link_kind_choices", KINDS},
            {"link_target_choices", TARGETS},
            {"link_kind_index", 4},
            {"link_direction_index", 0},
            {"link_target_index", 0},
            {"link_filter_text", ""}};
}

std::unique_ptr<QStandardItemModel> three_links() {
    return relation_model({{"rel_1", "Thay thế", "doc_2",
                            "Thay thế: 43/2014/NĐ-CP Nghị định quy định chi tiết thi hành Luật Đất đai"},
                           {"rel_2", "Được hướng dẫn", "doc_3",
                            "Được hướng dẫn: 09/2024/TT-BTNMT Thông tư hướng dẫn hồ sơ địa chính"},
                           {"rel_3", "Liên quan", "doc_4", "Liên quan:  Luật Đất đai năm 2024"}});
}

class RelationsEditorTest : public ::testing::Test {
protected:
    QQuickItem* open(QVariantMap inputs, QStandardItemModel* rows = nullptr, int width = 1120,
                     int height = 700) {
        if (rows) inputs.insert("link_rows", QVariant::fromValue<QObject*>(rows));
        body_ = create_body(ui_, "RelationsEditor", inputs, width, height);
        if (body_) log_ = std::make_unique<SignalLog>(body_, EDITOR_SIGNALS);
        return body_;
    }
    QQuickItem* item(const char* name) { return ui_.get(QString::fromLatin1(name), body_); }
    bool has(const char* name) { return ui_.find(QString::fromLatin1(name), body_) != nullptr; }
    // Opens the combo box and clicks its entry at `index`.
    void choose(const char* combo, int index) {
        ui_.click(item(combo));
        QQuickItem* entry = nullptr;
        for (QQuickItem* candidate : ui_.find_all("PlainComboBoxEntry")) {
            if (candidate->isVisible() && candidate->property("index").toInt() == index) entry = candidate;
        }
        ASSERT_NE(entry, nullptr);
        ui_.click(entry);
    }

    UiWindow ui_;
    QQuickItem* body_ = nullptr;
    std::unique_ptr<SignalLog> log_;
};

TEST_F(RelationsEditorTest, ShowsTheDocumentAndThePickers) {
    auto rows = three_links();
    ASSERT_TRUE(open(opened(), rows.get()));
    EXPECT_EQ(str(UiWindow::text_of(item("DialogHeading"))), "Liên kết văn bản");
    EXPECT_EQ(str(UiWindow::text_of(item("RelationsSubtitle"))),
              "Nghị định 15/2023/NĐ-CP — Nghị định quy định chi tiết một số điều của Luật Đất đai");
    EXPECT_EQ(colour_of(item("RelationsSubtitle")), "#6b7280");
    EXPECT_EQ(item("RelationKindInput")->property("count").toInt(), 5);
    EXPECT_EQ(str(item("RelationKindInput")->property("displayText").toString()), "Liên quan");
    EXPECT_EQ(item("RelationKindInput")->width(), 180);
    EXPECT_EQ(item("RelationDirectionInput")->property("count").toInt(), 2);
    EXPECT_EQ(str(item("RelationDirectionInput")->property("displayText").toString()),
              "Văn bản này → văn bản kia");
    EXPECT_EQ(item("RelationTargetInput")->property("count").toInt(), 4);
    EXPECT_EQ(str(item("RelationTargetInput")->property("displayText").toString()), "(chọn văn bản)");
    EXPECT_EQ(str(item("RelationFilterInput")->property("placeholderText").toString()),
              "Lọc văn bản đích theo số hiệu / trích yếu...");
    EXPECT_EQ(str(item("AddRelationButton")->property("text").toString()), "＋ Thêm liên kết");
    EXPECT_EQ(item("AddRelationButton")->width(), 540 - 32);
    EXPECT_EQ(str(UiWindow::text_of(item("RelationsListHeading"))), "Liên kết hiện có");
    EXPECT_EQ(UiWindow::scene_rect(item("DialogPanel")), QRectF(290, 110, 540, 480));
    ui_.screenshot();
}

TEST_F(RelationsEditorTest, DirectionEntriesAreFixed) {
    ASSERT_TRUE(open(opened()));
    body_->setProperty("link_direction_index", 1);
    ui_.settle();
    EXPECT_EQ(str(item("RelationDirectionInput")->property("displayText").toString()),
              "Văn bản kia → văn bản này");
}

TEST_F(RelationsEditorTest, PickersWriteTheirIndexesWithoutASignal) {
    struct Row {
        const char* name;
        const char* combo;
        const char* property;
        int choose;
    };
    const Row rows[] = {{"kind", "RelationKindInput", "link_kind_index", 1},
                        {"direction", "RelationDirectionInput", "link_direction_index", 1},
                        {"target", "RelationTargetInput", "link_target_index", 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(open(opened()));
        choose(row.combo, row.choose);
        EXPECT_EQ(body_->property(row.property).toInt(), row.choose);
        EXPECT_EQ(log_->take(), std::vector<std::string>{});
        // The controller's reset reaches the combo box while the dialog is open.
        body_->setProperty(row.property, 0);
        ui_.settle();
        EXPECT_EQ(item(row.combo)->property("currentIndex").toInt(), 0);
        delete body_;
    }
}

TEST_F(RelationsEditorTest, FilterEditsRaiseTheWholeText) {
    ASSERT_TRUE(open(opened()));
    ui_.quick_window()->requestActivate();
    ui_.click(item("RelationFilterInput"));
    type_text(ui_, QStringLiteral("đất"));
    EXPECT_EQ(str(body_->property("link_filter_text").toString()), "đất");
    EXPECT_EQ(log_->take(), (std::vector<std::string>{"filter_edited(\"đ\")", "filter_edited(\"đấ\")",
                                                      "filter_edited(\"đất\")"}));
    // A write from the host shows without raising anything.
    body_->setProperty("link_filter_text", QStringLiteral("luật"));
    ui_.settle();
    EXPECT_EQ(str(UiWindow::text_of(item("RelationFilterInput"))), "luật");
    EXPECT_EQ(log_->take(), std::vector<std::string>{});
}

TEST_F(RelationsEditorTest, AddRemoveAndCloseRaiseTheirSignals) {
    auto rows = three_links();
    ASSERT_TRUE(open(opened(), rows.get()));
    ui_.click(item("AddRelationButton"));
    EXPECT_EQ(log_->take(), std::vector<std::string>{"add_requested"});
    const auto removes = ui_.find_all("RemoveRelationButton", body_);
    ASSERT_EQ(removes.size(), 3u);
    ui_.click(removes[2]);
    ui_.click(removes[0]);
    EXPECT_EQ(log_->take(),
              (std::vector<std::string>{"remove_requested(\"rel_3\")", "remove_requested(\"rel_1\")"}));
    ui_.click(item("RelationsEditorClose"));
    EXPECT_EQ(log_->take(), std::vector<std::string>{"close_requested"});
    for (const char* quiet :
         {"RelationsSubtitle", "RelationsListHeading", "RelationRowText", "DialogHeading"}) {
        SCOPED_TRACE(quiet);
        ui_.click(item(quiet));
        EXPECT_EQ(log_->take(), std::vector<std::string>{});
    }
    ui_.click_at(QPointF(20, 20));
    EXPECT_EQ(log_->take(), std::vector<std::string>{"close_requested"});
}

TEST_F(RelationsEditorTest, RowsOrTheEmptyNotice) {
    auto rows = three_links();
    ASSERT_TRUE(open(opened(), rows.get()));
    EXPECT_FALSE(has("RelationsEmptyState"));
    std::vector<std::string> texts;
    for (QQuickItem* text : ui_.find_all("RelationRowText", body_))
        texts.push_back(str(UiWindow::text_of(text)));
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Thay thế: 43/2014/NĐ-CP Nghị định quy định chi tiết thi hành Luật Đất đai",
                         "Được hướng dẫn: 09/2024/TT-BTNMT Thông tư hướng dẫn hồ sơ địa chính",
                         "Liên quan:  Luật Đất đai năm 2024"}));
    for (QQuickItem* row : ui_.find_all("RelationRow", body_)) {
        EXPECT_EQ(row->height(), 26);
        EXPECT_EQ(row->width(), item("RelationsList")->property("availableWidth").toDouble());
    }
    EXPECT_EQ(str(item("RemoveRelationButton")->property("text").toString()), "Gỡ");

    // Removing the last relation replaces the rows by the notice.
    rows->removeRows(0, 3);
    ui_.settle();
    EXPECT_EQ(ui_.count("RelationRow", body_), 0);
    EXPECT_EQ(str(UiWindow::text_of(item("RelationsEmptyState"))), "Chưa có liên kết nào.");
    ui_.screenshot("empty");
    delete body_;
    ASSERT_TRUE(open(opened()));
    EXPECT_TRUE(has("RelationsEmptyState"));
}

TEST_F(RelationsEditorTest, ListTakesTheRestButNeverLessThan50) {
    auto rows = three_links();
    ASSERT_TRUE(open(opened(), rows.get(), 760, 520));
    QQuickItem* list = item("RelationsList");
    const QRectF panel = UiWindow::scene_rect(item("DialogPanel"));
    EXPECT_EQ(panel, QRectF(110, 20, 540, 480));
    EXPECT_DOUBLE_EQ(UiWindow::scene_rect(list).bottom(), panel.bottom() - 16);
    ui_.screenshot();
    // A subtitle long enough to eat the panel leaves the list its 50.
    body_->setProperty("links_subtitle", QString("Quyết định rất dài ").repeated(200));
    ui_.settle();
    EXPECT_EQ(list->height(), 50);
}

TEST_F(RelationsEditorTest, TextsAreShownAsPlainText) {
    const QString markup = QStringLiteral("<b>Đậm</b> &lt;");
    auto rows = relation_model({{"rel_1", "Thay thế", "doc_2", markup}});
    QVariantMap inputs = opened();
    inputs.insert("links_subtitle", markup);
    inputs.insert("link_target_choices", QStringList{"(chọn văn bản)", markup});
    ASSERT_TRUE(open(inputs, rows.get()));
    EXPECT_EQ(UiWindow::text_of(item("RelationsSubtitle")), markup);
    EXPECT_EQ(UiWindow::text_of(item("RelationRowText")), markup);
    ui_.click(item("RelationTargetInput"));
    EXPECT_EQ(non_plain_texts(ui_.root_item()), std::vector<std::string>{});
}

// A long target shows its number and the end of its title around a "…" in the closed box,
// and every entry of the open list shows whole, on more lines where it must: two documents
// whose titles differ only at the end (the year) stay told apart.
TEST_F(RelationsEditorTest, LongTargetsShowTheirEndsInTheBoxAndWholeInTheList) {
    const QStringList targets{"(chọn văn bản)",
                              "310/BC-UBND — Báo cáo tổng kết công tác cải cách hành chính nhà nước trên địa "
                              "bàn huyện Phú An năm 2023",
                              "310/BC-UBND — Báo cáo tổng kết công tác cải cách hành chính nhà nước trên địa "
                              "bàn huyện Phú An năm 2024"};
    for (const int width : {760, 1120}) {
        SCOPED_TRACE(width);
        QVariantMap inputs = opened();
        inputs.insert("link_target_choices", targets);
        inputs.insert("link_target_index", 2);
        ASSERT_TRUE(open(inputs, nullptr, width, 520));
        QQuickItem* shown = ui_.get(QStringLiteral("PlainComboBoxText"), item("RelationTargetInput"));
        const QString text = shown->property("text").toString();
        EXPECT_EQ(text, targets[2]);
        EXPECT_TRUE(shown->property("truncated").toBool());
        EXPECT_LE(shown->property("contentWidth").toReal(),
                  shown->width() - shown->property("leftPadding").toReal() -
                      shown->property("rightPadding").toReal() + 0.5);

        ui_.click(item("RelationTargetInput"));
        int entries = 0;
        for (QQuickItem* entry : ui_.find_all("PlainComboBoxEntry")) {
            if (!entry->isVisible()) continue;
            ++entries;
            QQuickItem* label = entry->property("contentItem").value<QQuickItem*>();
            ASSERT_NE(label, nullptr);
            EXPECT_FALSE(label->property("truncated").toBool()) << str(UiWindow::text_of(label));
            EXPECT_LE(label->property("contentHeight").toReal(), label->height() + 0.5);
        }
        EXPECT_EQ(entries, 3);
        ui_.screenshot("target-list-" + std::to_string(width));
        ui_.press_key(Qt::Key_Escape);
        log_.reset();
        delete body_;
        body_ = nullptr;
        ui_.settle();
    }
}

}  // namespace
}  // namespace kavelo::testing
