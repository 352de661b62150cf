#include "ui/views/views_test_support.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

#include "app/app_state.h"
#include "app/refresh.h"
#include "app/startup.h"
#include "model/categories.h"
#include "model/search_text.h"
#include "store/data_file.h"

namespace kavelo::testing {

namespace {

struct Sample {
    const char* code;
    const char* title;
    const char* type;
    const char* field;
    const char* issuer;
};

constexpr std::array<Sample, 8> SAMPLES{{
    {"15/2024/NĐ-CP", "Nghị định quy định chi tiết một số điều của Luật Đất đai", "Nghị định", "Đất đai",
     "Chính phủ"},
    {"1234/QĐ-UBND",
     "Quyết định về việc ban hành Quy chế làm việc của Ủy ban nhân dân tỉnh nhiệm kỳ 2021 - 2026",
     "Quyết định", "Hành chính", "UBND tỉnh Quảng Nam"},
    {"05/CT-TTg", "Chỉ thị về tăng cường công tác phòng, chống thiên tai năm 2024", "Chỉ thị", "",
     "Thủ tướng Chính phủ"},
    {"", "Công văn về việc hướng dẫn quyết toán ngân sách nhà nước năm 2023", "Công văn", "Tài chính",
     "Bộ Tài chính"},
    {"21/2023/TT-BGDĐT", "Thông tư quy định về tuyển sinh trung học cơ sở và trung học phổ thông", "Thông tư",
     "Giáo dục", "Bộ Giáo dục và Đào tạo"},
    {"87/KH-UBND", "Kế hoạch triển khai chuyển đổi số trong cơ quan nhà nước giai đoạn 2024 - 2025",
     "Kế hoạch", "Công nghệ thông tin", "UBND thành phố Đà Nẵng"},
    {"402/BC-SYT", "Báo cáo kết quả công tác y tế 6 tháng đầu năm", "Báo cáo", "Y tế", ""},
    {"12/NQ-HĐND", "Nghị quyết về dự toán ngân sách địa phương năm 2025", "Nghị quyết", "Tài chính",
     "HĐND tỉnh Quảng Nam"},
}};

}  // namespace

QString u8(const char* utf8) { return QString::fromUtf8(utf8); }

void type_text(UiWindow& ui, const QString& text) {
    for (const QChar ch : text) QTest::keyClick(ui.quick_window(), ch.toLatin1());
    ui.settle();
}

model::Doc sample_doc(int i) {
    const Sample& s = SAMPLES[static_cast<std::size_t>(i) % SAMPLES.size()];
    model::Doc doc;
    doc.id = "doc_" + std::to_string(i);
    doc.code = s.code;
    doc.title = s.title;
    doc.type = s.type;
    doc.field = s.field;
    doc.issuer = s.issuer;
    doc.date = "2024-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "-1" +
               std::to_string(i % 10);
    doc.starred = i % 5 == 1;
    doc.hasFile = i % 3 == 0;
    if (doc.hasFile) {
        doc.fileName = "van-ban-" + std::to_string(i) + ".pdf";
        doc.fileType = "application/pdf";
    }
    doc.updatedAt = "2024-06-01T08:00:00+07:00";
    return doc;
}

std::vector<model::Doc> sample_docs(int count) {
    std::vector<model::Doc> docs;
    for (int i = 0; i < count; ++i) docs.push_back(sample_doc(i));
    return docs;
}

model::Data sample_store(int count) {
    model::Data data;
    data.docs = sample_docs(count);
    return data;
}

qreal scrolled_by(QQuickItem* list) {
    return list->property("contentY").toReal() - list->property("originY").toReal();
}

ViewsWindow::ViewsWindow(const model::Data& data) {
    // The store goes through the program's own writer and loader, then the real refresh.
    store::StoreLocation location{ui_.data_dir(), true};
    const Status saved = store::save_data(location, data);
    EXPECT_TRUE(saved.ok()) << saved.error();
    app::LoadedStore loaded = app::load_store(ui_.data_dir());
    EXPECT_TRUE(loaded.data_file_ok);
    model::ensure_categories(loaded.data);
    for (model::Doc& doc : loaded.data.docs) model::rebuild_search_text(doc);
    for (model::Doc& doc : loaded.data.trash) model::rebuild_search_text(doc);
    {
        app::SharedState state = app::app_state();
        auto s = state->borrow_mut();
        s->data = std::move(loaded.data);
        app::refresh_ui(*s, ui_.win());
    }
    ui_.settle();
}

ViewsWindow::~ViewsWindow() = default;

void ViewsWindow::record_calls() { install_recording_handlers(ui_.win(), calls_); }

QQuickItem* ViewsWindow::show_section(int section) {
    win().on_select_section(section);
    ui_.settle();
    const char* name = section < 2 ? "DocumentListPage" : section == 2 ? "CategoryPage" : "TrashPage";
    return ui_.get(QString::fromUtf8(name));
}

QQuickItem* ViewsWindow::open_search() {
    win().set_search_popup_visible(true);
    ui_.settle();
    return ui_.get(QStringLiteral("SearchPopup"));
}

void ViewsWindow::resize(int width, int height) {
    ui_.quick_window()->resize(width, height);
    ui_.settle();
}

std::vector<QQuickItem*> items_of_class(QQuickItem* under, const char* class_name) {
    std::vector<QQuickItem*> out;
    if (!under) return out;
    if (under->inherits(class_name)) out.push_back(under);
    for (QQuickItem* child : under->childItems()) {
        std::vector<QQuickItem*> more = items_of_class(child, class_name);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

QQuickItem* item_with_text(QQuickItem* under, const QString& text) {
    if (!under) return nullptr;
    if (under->isVisible() && under->property("text").toString() == text) return under;
    for (QQuickItem* child : under->childItems()) {
        if (QQuickItem* found = item_with_text(child, text)) return found;
    }
    return nullptr;
}

}  // namespace kavelo::testing
