// What a screen reader meets in each form, in tree order: one table of (role, name) rows per
// component, compared with the elements read through Qt's accessibility interface from the
// real window, with the program's own start-up and handlers over a small store.

#include <gtest/gtest.h>

#include <QQuickItem>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ui/a11y/a11y_window.h"

namespace kavelo::testing {
namespace {

Exposed text(const std::string& name) { return {"text", name, ""}; }
Exposed input(const std::string& placeholder) { return {"text input", "", placeholder}; }
Exposed check_box(const std::string& name) { return {"check box", name, ""}; }
// Combo boxes carry no label; their value is the toolkit's to report.
const Exposed COMBO{"combo box", "", ""};
const Exposed LIST{"list", "", ""};

using Rows = std::vector<Exposed>;

Rows operator+(Rows a, const Rows& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The sidebar and the header of the started window over the sample store, on `title`'s page.
Rows window_frame(const std::string& title) {
    return {text("Kavelo"),
            text("KHO TÀI LIỆU CÁ NHÂN"),
            text("Thêm văn bản"),
            text("Tổng quan"),
            text("2"),
            text("Quan trọng"),
            text("1"),
            text("Phân loại văn bản"),
            text("Thiết lập"),
            text("Thùng rác"),
            text("1"),
            text("Kavelo"),
            text("›"),
            text(title)};
}

Rows dashboard(const std::string& documents, const std::string& starred, const std::string& types,
               const std::string& fields) {
    return {text("TỔNG VĂN BẢN"), text(documents), text("Toàn bộ kho tài liệu"),
            text("QUAN TRỌNG"),   text(starred),   text("Văn bản cần lưu ý"),
            text("LOẠI VĂN BẢN"), text(types),     text("Phân loại theo hình thức"),
            text("LĨNH VỰC"),     text(fields),    text("Phân loại theo nội dung")};
}

Rows filter_bar(const std::string& count) {
    return {text(count), COMBO, COMBO, COMBO, COMBO, text("Xóa bộ lọc")};
}

const Rows PAGER{text("‹ Trước"), text("Trang 1/1"), text("Sau ›")};

const Rows TABLE_HEADER{text("STT"),
                        text("TÊN VĂN BẢN / TRÍCH YẾU"),
                        text("CƠ QUAN BH"),
                        text("NGÀY BH"),
                        text("LƯU Ý"),
                        text("THAO TÁC"),
                        LIST};

const Rows ROW_A{text("1"),
                 text("Nghị định quy định chi tiết một số điều của Luật Đất đai"),
                 text("15/2024/NĐ-CP"),
                 text("Có file"),
                 text("Xem"),
                 text("Chính phủ"),
                 text("12/05/2024"),
                 text("★")};

const Rows ROW_B{text("2"),          text("Công văn về việc hướng dẫn quyết toán ngân sách"),
                 text("Chưa có số"), text("Xem"),
                 text("---"),        text("03/11/2023"),
                 text("☆")};

const Rows FORM_FIELDS{text("Số / Ký hiệu"),
                       input("VD: 15/2009/QĐ-TTg"),
                       text("Tên văn bản / Trích yếu *"),
                       input("Nhập trích yếu nội dung văn bản..."),
                       text("Loại văn bản"),
                       COMBO,
                       text("Lĩnh vực"),
                       COMBO,
                       text("Cơ quan ban hành"),
                       input("VD: Công an tỉnh Tavona"),
                       text("Ngày ban hành (dd/mm/yyyy)"),
                       input("dd/mm/yyyy"),
                       text("Người ký"),
                       input("Họ và tên người ký"),
                       text("Chức vụ"),
                       input("VD: Giám đốc"),
                       text("Ghi chú"),
                       input("")};

const Rows DETAIL_FIELDS{text("Cơ quan ban hành"), text("Chính phủ"),    text("Ngày ban hành"),
                         text("12/05/2024"),       text("Loại văn bản"), text("Nghị định"),
                         text("Lĩnh vực"),         text("Đất đai"),      text("Người ký"),
                         text("Nguyễn Văn An"),    text("Chức vụ"),      text("Thủ tướng")};

// Row by row, so a failure names the first element out of place instead of two long lists.
void expect_rows(const Rows& seen, const Rows& expected) {
    const std::size_t common = std::min(seen.size(), expected.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (!(seen[i] == expected[i])) {
            ADD_FAILURE() << "element " << i << " is " << ::testing::PrintToString(seen[i]) << ", expected "
                          << ::testing::PrintToString(expected[i]);
            return;
        }
    }
    EXPECT_EQ(seen.size(), expected.size()) << "the first " << common << " elements agree";
    if (seen.size() > common) ADD_FAILURE() << "next element: " << ::testing::PrintToString(seen[common]);
    if (expected.size() > common)
        ADD_FAILURE() << "missing element: " << ::testing::PrintToString(expected[common]);
}

struct Case {
    std::string name;
    bool filled;                             // the sample store, or the fresh start-up's
    std::function<void(A11yWindow&)> setup;  // brings the component on screen
    QString component;                       // object name of its root; empty: the window
    Rows expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void open_detail(A11yWindow& w, const QString& id) {
    w.win().on_show_detail(id);
    w.ui().settle();
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"WindowOnTheOverviewPage", true, [](A11yWindow&) {}, "",
         window_frame("Tổng quan") + dashboard("2", "1", "2", "2") + filter_bar("2 văn bản") + TABLE_HEADER +
             ROW_A + ROW_B + PAGER},
        {"EmptyStoreListPage", false, [](A11yWindow&) {}, "DocumentListPage",
         dashboard("0", "0", "30", "0") + filter_bar("0 văn bản") +
             Rows{text("Kho tài liệu đang trống. Bấm \"Thêm văn bản\" để bắt đầu.")} + PAGER},
        {"ImportantPage", true, [](A11yWindow& w) { w.show_section(1); }, "DocumentListPage",
         filter_bar("1 văn bản") + TABLE_HEADER + ROW_A + PAGER},
        {"NoMatchListPageWithNotice", true,
         [](A11yWindow& w) {
             w.win().on_filter_by_category(QStringLiteral("Chưa phân loại"));
             w.ui().settle();
         },
         "DocumentListPage",
         dashboard("2", "1", "2", "2") +
             Rows{text("0 văn bản"), text("Đang lọc: Chưa phân loại (Loại văn bản)")} +
             Rows{COMBO, COMBO, COMBO, COMBO, text("Xóa bộ lọc"),
                  text("Không tìm thấy văn bản nào phù hợp.")} +
             PAGER},
        {"ClassificationPage",
         true,
         [](A11yWindow& w) { w.show_section(2); },
         "CategoryPage",
         {text("Loại văn bản"), text("Lĩnh vực"), text("Cơ quan ban hành"), LIST, text("Công văn"),
          text("1 văn bản ›"), text("Nghị định"), text("1 văn bản ›")}},
        {"TrashPage",
         true,
         [](A11yWindow& w) { w.show_section(4); },
         "TrashPage",
         {text("Thùng rác (1)"), text("Dọn sạch thùng rác"), LIST, text("Kế hoạch chuyển đổi số"),
          text("87/KH-UBND · Kế hoạch · Xóa lúc: 2024-06-04T09:30:00+07:00"), text("Khôi phục"),
          text("Xóa hẳn")}},
        {"EmptyTrashPage",
         false,
         [](A11yWindow& w) { w.show_section(4); },
         "TrashPage",
         {text("Thùng rác (0)"), text("Thùng rác đang trống.")}},
        {"SearchPopup",
         true,
         [](A11yWindow& w) {
             w.win().set_search_popup_visible(true);
             w.ui().settle();
         },
         "SearchPopup",
         {input("Tìm số hiệu, trích yếu, cơ quan... (không dấu)"), text("Kết quả: 2"),
          text("Esc / bấm ra ngoài để đóng")}},
        {"NewDocumentForm", true,
         [](A11yWindow& w) {
             w.win().on_new_document();
             w.ui().settle();
         },
         "DocumentFormDialog",
         Rows{text("Thêm văn bản mới"), text("Chọn file đính kèm..."),
              text("Chưa chọn file đính kèm (PDF, DOCX, TXT)")} +
             FORM_FIELDS + Rows{text("Hủy"), text("Lưu văn bản")}},
        {"EditFormWithAttachmentStatusAndHint", true,
         [](A11yWindow& w) {
             w.win().on_edit_document(QStringLiteral("doc_a"));
             w.win().set_form_status_text(QStringLiteral("Đã điền tự động: Số, Ngày"));
             w.win().set_form_error_text(QStringLiteral("Vui lòng nhập tên văn bản / trích yếu."));
             w.ui().settle();
         },
         "DocumentFormDialog",
         Rows{text("Sửa văn bản"), text("Chọn file đính kèm..."), text("Nhận diện tự động"), text("Gỡ file"),
              text("nghi-dinh-15.pdf"), text("Đã điền tự động: Số, Ngày")} +
             FORM_FIELDS +
             Rows{text("Vui lòng nhập tên văn bản / trích yếu."), text("Hủy"), text("Lưu văn bản")}},
        {"DetailWithRelation", true, [](A11yWindow& w) { open_detail(w, QStringLiteral("doc_a")); },
         "DocumentDetailDialog",
         Rows{text("Chi tiết văn bản"), text("Nghị định quy định chi tiết một số điều của Luật Đất đai"),
              text("Số ký hiệu: 15/2024/NĐ-CP")} +
             DETAIL_FIELDS +
             Rows{text("Ghi chú"), text("Bản gốc lưu tại tủ số 2"), text("Quan hệ văn bản"),
                  text("＋ Quản lý liên kết"),
                  text("Sửa đổi / bổ sung: Công văn về việc hướng dẫn quyết toán ngân sách"),
                  text("Sửa văn bản"), text("Xem toàn văn"), text("Lưu về máy..."), text("Đóng")}},
        {"RelationsDialog",
         true,
         [](A11yWindow& w) {
             open_detail(w, QStringLiteral("doc_a"));
             w.win().on_open_relations_dialog(QStringLiteral("doc_a"));
             w.ui().settle();
         },
         "RelationsDialog",
         {text("Liên kết văn bản"),
          text("Nghị định 15/2024/NĐ-CP — Nghị định quy định chi tiết một số điều của Luật Đất đai"), COMBO,
          COMBO, input("Lọc văn bản đích theo số hiệu / trích yếu..."), COMBO, text("＋ Thêm liên kết"),
          text("Liên kết hiện có"),
          text("Sửa đổi / bổ sung:  Công văn về việc hướng dẫn quyết toán ngân sách"), text("Gỡ")}},
        {"RelationsDialogWithoutLinks",
         false,
         [](A11yWindow& w) {
             model::Data data = sample_store();
             data.relations.clear();
             w.fill(data);
             open_detail(w, QStringLiteral("doc_b"));
             w.win().on_open_relations_dialog(QStringLiteral("doc_b"));
             w.ui().settle();
         },
         "RelationsDialog",
         {text("Liên kết văn bản"), text("Công văn  — Công văn về việc hướng dẫn quyết toán ngân sách"),
          COMBO, COMBO, input("Lọc văn bản đích theo số hiệu / trích yếu..."), COMBO,
          text("＋ Thêm liên kết"), text("Liên kết hiện có"), text("Chưa có liên kết nào.")}},
        {"ConfirmDialog",
         true,
         [](A11yWindow& w) {
             w.win().on_delete_document(QStringLiteral("doc_a"));
             w.ui().settle();
         },
         "ConfirmDialog",
         {text("Xóa văn bản"), text("Chuyển văn bản này vào Thùng rác? Bạn vẫn có thể khôi phục sau đó."),
          text("Hủy"), text("Xóa")}},
        {"UpdateBannerAndToast", true,
         [](A11yWindow& w) {
             w.win().set_update_banner_text(QStringLiteral("Có bản cập nhật mới v2.1.0"));
             w.win().set_update_available(true);
             w.win().set_update_banner_visible(true);
             w.win().set_toast_text(QStringLiteral("Đã lưu văn bản."));
             w.ui().settle();
         },
         "",
         window_frame("Tổng quan") +
             Rows{text("Đã lưu văn bản."), text("Có bản cập nhật mới v2.1.0"), text("Cập nhật ngay"),
                  text("Ẩn")} +
             dashboard("2", "1", "2", "2") + filter_bar("2 văn bản") + TABLE_HEADER + ROW_A + ROW_B + PAGER},
    };
    return all;
}

class ElementOrder : public ::testing::TestWithParam<Case> {};

TEST_P(ElementOrder, MatchesTheComponentTable) {
    const Case& c = GetParam();
    A11yWindow w;
    if (c.filled) w.fill(sample_store());
    c.setup(w);
    const Rows seen = c.component.isEmpty() ? w.exposed() : w.exposed(c.component);
    expect_rows(seen, c.expected);
    w.ui().screenshot();
}

INSTANTIATE_TEST_SUITE_P(Forms, ElementOrder, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

// The settings page shows values of the machine it runs on (data folder, version, build date),
// so its table takes them from the window; the version line must still start as it should.
Rows settings_page(A11yWindow& w, const Rows& ocr_status, const Rows& backup_status, const Rows& install) {
    const std::string folder = "Thư mục dữ liệu: " + str(w.win().data_folder());
    QQuickItem* version_item = w.ui().get(QStringLiteral("versionText"));
    QQuickItem* about = w.ui().get(QStringLiteral("aboutText"));
    const std::string version = version_item ? str(UiWindow::text_of(version_item)) : std::string();
    const std::string about_line = about ? str(UiWindow::text_of(about)) : std::string();
    return Rows{text("1. Nhận diện OCR"), check_box("Tự động nhận diện (OCR) khi chọn file đính kèm"),
                text("Kiểm tra nhận diện")} +
           ocr_status +
           Rows{text("2. Lĩnh vực và Loại văn bản"),
                text("Loại văn bản"),
                input("Thêm loại văn bản mới..."),
                text("Thêm"),
                {"list", "Loại văn bản", ""},
                text("Nghị định"),
                text("Xóa"),
                text("Công văn"),
                text("Xóa"),
                text("Lĩnh vực"),
                input("Thêm lĩnh vực mới..."),
                text("Thêm"),
                {"list", "Lĩnh vực", ""},
                text("Đất đai"),
                text("Xóa"),
                text("3. Sao lưu / Khôi phục"),
                text(folder),
                text("Mở thư mục dữ liệu"),
                text("SAO LƯU"),
                text("Sao lưu thông minh (.zip, kèm đính kèm)"),
                text("Sao lưu JSON"),
                text("KHÔI PHỤC / NHẬP"),
                text("Chọn file sao lưu (.zip / .json)..."),
                check_box("Ghi đè toàn bộ kho hiện tại (bỏ chọn để Gộp & bỏ qua số/ký hiệu trùng)")} +
           backup_status + Rows{text("4. Cập nhật"), text(version)} + install +
           Rows{text("Kiểm tra cập nhật"), text(about_line)};
}

TEST(SettingsPageOrder, MatchesTheComponentTable) {
    A11yWindow w;
    w.fill(sample_store());
    w.show_section(3);
    expect_rows(w.exposed(QStringLiteral("SettingsPage")), settings_page(w, {}, {}, {}));
    QQuickItem* version = w.ui().get(QStringLiteral("versionText"));
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(UiWindow::text_of(version).startsWith(QStringLiteral("Phiên bản hiện tại: v")));
}

TEST(SettingsPageOrder, StatusLinesAndInstallButtonComeInTheirPlaces) {
    A11yWindow w;
    w.fill(sample_store());
    w.show_section(3);
    w.win().set_test_recognition_text(QStringLiteral("Đang nhận diện file thử..."));
    w.win().set_backup_status_text(QStringLiteral("Đang xuất sao lưu..."));
    w.win().set_update_available(true);
    w.ui().settle();
    expect_rows(w.exposed(QStringLiteral("SettingsPage")),
                settings_page(w, {text("Đang nhận diện file thử...")}, {text("Đang xuất sao lưu...")},
                              {text("Cài đặt cập nhật")}));
    w.ui().screenshot();
}

// A text's name follows its text at once: the toast and the counts change under the reader.
TEST(ElementNames, FollowChangingTexts) {
    A11yWindow w;
    w.fill(sample_store());
    w.win().set_toast_text(QStringLiteral("Đã lưu văn bản."));
    w.ui().settle();
    EXPECT_NE(w.node("text", QStringLiteral("Đã lưu văn bản.")), nullptr);
    w.win().set_toast_text(QStringLiteral("Đã chuyển vào Thùng rác."));
    w.ui().settle();
    EXPECT_EQ(w.node("text", QStringLiteral("Đã lưu văn bản.")), nullptr);
    EXPECT_NE(w.node("text", QStringLiteral("Đã chuyển vào Thùng rác.")), nullptr);
    w.win().set_toast_text(QString());
    w.ui().settle();
    EXPECT_EQ(w.node("text", QStringLiteral("Đã chuyển vào Thùng rác.")), nullptr);

    w.win().on_toggle_starred(QStringLiteral("doc_b"));
    w.ui().settle();
    const Rows frame = w.exposed();
    ASSERT_GE(frame.size(), 7u);
    EXPECT_EQ(frame[5], text("Quan trọng"));
    EXPECT_EQ(frame[6], text("2"));
}

}  // namespace
}  // namespace kavelo::testing
