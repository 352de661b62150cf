#include "ui/a11y/a11y_window.h"

#include "app/accessibility.h"
#include "app/app_state.h"
#include "app/refresh.h"
#include "model/search_text.h"

namespace kavelo::testing {

model::Data sample_store() {
    model::Data data;
    model::Doc a;
    a.id = "doc_a";
    a.code = "15/2024/NĐ-CP";
    a.title = "Nghị định quy định chi tiết một số điều của Luật Đất đai";
    a.type = "Nghị định";
    a.field = "Đất đai";
    a.issuer = "Chính phủ";
    a.signer = "Nguyễn Văn An";
    a.position = "Thủ tướng";
    a.date = "2024-05-12";
    a.note = "Bản gốc lưu tại tủ số 2";
    a.starred = true;
    a.hasFile = true;
    a.fileName = "nghi-dinh-15.pdf";
    a.fileType = "application/pdf";
    a.updatedAt = "2024-06-01T08:00:00+07:00";
    model::Doc b;
    b.id = "doc_b";
    b.title = "Công văn về việc hướng dẫn quyết toán ngân sách";
    b.type = "Công văn";
    b.field = "Tài chính";
    b.date = "2023-11-03";
    b.updatedAt = "2024-06-02T08:00:00+07:00";
    model::Doc c;
    c.id = "doc_c";
    c.code = "87/KH-UBND";
    c.title = "Kế hoạch chuyển đổi số";
    c.type = "Kế hoạch";
    c.updatedAt = "2024-06-03T08:00:00+07:00";
    c.deletedAt = "2024-06-04T09:30:00+07:00";
    data.docs = {a, b};
    data.trash = {c};
    data.types = {"Nghị định", "Công văn"};
    data.fields = {"Đất đai"};
    data.relations = {{"rel_1", "doc_a", "doc_b", "amendment", "2024-06-05T10:00:00+07:00"}};
    return data;
}

A11yWindow::InstalledAccessibility::InstalledAccessibility() { app::install_accessibility(); }

A11yWindow::A11yWindow(UiWindow::Mode mode) : ui_(mode) {}

void A11yWindow::fill(const model::Data& data) {
    {
        app::SharedState state = app::app_state();
        auto s = state->borrow_mut();
        s->data.docs = data.docs;
        s->data.trash = data.trash;
        s->data.relations = data.relations;
        if (!data.types.empty()) s->data.types = data.types;
        if (!data.fields.empty()) s->data.fields = data.fields;
        for (model::Doc& doc : s->data.docs) model::rebuild_search_text(doc);
        for (model::Doc& doc : s->data.trash) model::rebuild_search_text(doc);
        app::refresh_ui(*s, ui_.win());
    }
    ui_.settle();
}

void A11yWindow::show_section(int section) {
    ui_.win().on_select_section(section);
    ui_.settle();
}

std::vector<Exposed> A11yWindow::exposed(const QString& object_name) {
    QQuickItem* item = ui_.get(object_name);
    return item ? exposed_in(item) : std::vector<Exposed>{};
}

}  // namespace kavelo::testing
