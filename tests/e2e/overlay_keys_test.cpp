// The dialogs hold the keyboard and the mouse under a real X server: with the document form and
// then the detail dialog open, many Tab and Shift+Tab presses, typing and arrow keys change
// nothing on the list page behind them, Escape closes each; with the detail, the delete
// question and the form open, the wheel, the pointer and clicks over their backdrops and panels
// neither scroll nor light up the list behind, and a form with typing asks before Escape or a
// click beside it throws the typing away. Afterwards the list page is pixel for pixel what it
// was before. The keys, clicks and wheel notches travel as X events to the window and through
// the toolkit's X backend, as a user's do.
//
// The offscreen platform that the e2e tests use has no X input path, so the test runs this
// executable again as a child on a private Xvfb with the X platform (-platform xcb, which
// overrides the tests' default), and the child does the checks.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/refresh.h"
#include "app/startup.h"
#include "e2e/e2e_support.h"
#include "e2e/window_driving.h"
#include "model/categories.h"
#include "model/search_text.h"
#include "store/data_file.h"
#include "support/temp_dir.h"
#include "ui/support/ui_harness.h"

#ifdef KAVELO_XVFB
#include "e2e/x_input.h"
#endif

namespace kavelo::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr const char* UNDER_X_VARIABLE = "KAVELO_E2E_UNDER_X";

#ifdef KAVELO_XVFB

model::Data cabinet(int count = 4) {
    const char* titles[] = {"Nghị định quy định chi tiết một số điều của Luật Đất đai",
                            "Quyết định về việc ban hành kế hoạch chuyển đổi số",
                            "Công văn về việc đôn đốc nộp báo cáo thống kê quý II",
                            "Thông báo kết luận của Chủ tịch UBND tỉnh tại cuộc họp giao ban"};
    const char* codes[] = {"15/2023/NĐ-CP", "12/QĐ-UBND", "1375/STTTT-VP", "102/TB-UBND"};
    const char* types[] = {"Nghị định", "Quyết định", "Công văn", "Thông báo"};
    model::Data data;
    for (int i = 0; i < count; ++i) {
        model::Doc doc;
        doc.id = "doc_17123000" + std::to_string(10000 + i) + "_1a2b3c4d";
        doc.code = codes[i % 4];
        doc.title = std::string(titles[i % 4]) + (i < 4 ? std::string() : " (" + std::to_string(i + 1) + ")");
        doc.type = types[i % 4];
        doc.issuer = "UBND tỉnh Tavona";
        doc.date = "2024-0" + std::to_string(i % 4 + 3) + "-05";
        doc.updatedAt = "2024-06-0" + std::to_string(i % 4 + 1) + "T09:15:00+07:00";
        data.docs.push_back(doc);
    }
    return data;
}

// The store written and loaded with the program's own code, then the real refresh.
void fill(UiWindow& ui, const model::Data& data) {
    store::StoreLocation location{ui.data_dir(), true};
    const Status saved = store::save_data(location, data);
    ASSERT_TRUE(saved.ok()) << saved.error();
    app::LoadedStore loaded = app::load_store(ui.data_dir());
    ASSERT_TRUE(loaded.data_file_ok);
    model::ensure_categories(loaded.data);
    for (model::Doc& doc : loaded.data.docs) model::rebuild_search_text(doc);
    app::SharedState state = app::app_state();
    auto s = state->borrow_mut();
    s->data = std::move(loaded.data);
    app::refresh_ui(*s, ui.win());
}

QPoint centre_of(const QQuickItem* item) { return UiWindow::scene_rect(item).center().toPoint(); }

bool holds(const QQuickItem* outer, const QQuickItem* item) {
    for (const QQuickItem* it = item; it; it = it->parentItem()) {
        if (it == outer) return true;
    }
    return false;
}

std::vector<std::string> page_state(app::MainWindow& win) {
    return {str(win.agency_filter()),
            str(win.type_filter()),
            str(win.year_filter()),
            str(win.field_filter()),
            str(win.search_text()),
            std::to_string(win.current_section()),
            std::to_string(win.page_number()),
            std::to_string(win.document_count())};
}

// Many Tabs, typing, arrows and Shift+Tabs into the overlay named `overlay`, each key checked
// to leave the focus inside it and the page's state as it was.
void press_around(UiWindow& ui, XInput& x, std::uint64_t window, const char* overlay,
                  const std::vector<std::string>& page_before) {
    struct Press {
        const char* keysym;
        bool shift;
    };
    std::vector<Press> presses;
    for (int k = 0; k < 23; ++k) presses.push_back({"Tab", false});
    for (const char* key : {"a", "b", "c", "Down", "Up", "Down", "Next", "End", "Home"})
        presses.push_back({key, false});
    for (int k = 0; k < 14; ++k) presses.push_back({"Tab", true});
    for (const char* key : {"x", "y", "Down", "Left", "Right", "BackSpace"}) presses.push_back({key, false});
    for (const Press& press : presses) {
        SCOPED_TRACE(press.keysym);
        x.key(window, press.keysym, press.shift);
        QTest::qWait(15);
        ui.settle();
        QQuickItem* host = ui.find(QString::fromLatin1(overlay));
        ASSERT_NE(host, nullptr) << "the overlay closed";
        EXPECT_TRUE(holds(host, ui.quick_window()->activeFocusItem()));
    }
    EXPECT_EQ(page_state(ui.win()), page_before);
}

// Expects `after` to be `before` pixel for pixel; otherwise saves both and a map of the
// differing pixels as <name>-before/-after/-difference.png in the screenshots folder.
void expect_same_picture(const QImage& before, const QImage& after, const char* name) {
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    QRect where;
    for (int y = 0; y < before.height(); ++y) {
        for (int px = 0; px < before.width(); ++px) {
            if (before.pixel(px, y) != after.pixel(px, y)) {
                ++differing;
                where |= QRect(px, y, 1, 1);
            }
        }
    }
    EXPECT_EQ(differing, 0) << "pixels that differ from the list page before the dialogs, within ("
                            << where.x() << ", " << where.y() << ", " << where.width() << " x "
                            << where.height() << ")";
    if (differing == 0) return;
    const QString base = QStringLiteral(KAVELO_UI_SCREENSHOT_DIR "/") + QString::fromUtf8(name);
    before.save(base + QStringLiteral("-before.png"));
    after.save(base + QStringLiteral("-after.png"));
    QImage marks(before.size(), QImage::Format_RGB32);
    marks.fill(Qt::white);
    for (int y = 0; y < before.height(); ++y) {
        for (int px = 0; px < before.width(); ++px) {
            if (before.pixel(px, y) != after.pixel(px, y)) marks.setPixel(px, y, qRgb(220, 0, 0));
        }
    }
    marks.save(base + QStringLiteral("-difference.png"));
}

// Clicks the confirmation's button labelled `text`.
void click_button(UiWindow& ui, XInput& x, std::uint64_t window, const char* text) {
    ui.settle();
    QQuickItem* button = nullptr;
    for (QQuickItem* label :
         ui.find_all(QStringLiteral("ActionButtonLabel"), ui.get(QStringLiteral("ConfirmDialog")))) {
        if (UiWindow::text_of(label) == qs(text)) button = label;
    }
    ASSERT_NE(button, nullptr) << text;
    const QPoint at = centre_of(button);
    x.click(window, at.x(), at.y());
}

// Fills the started window with `data` and makes it the active window under X.
void show_under_x(UiWindow& ui, const model::Data& data, const XInput& x) {
    ASSERT_NE(ui.quick_window(), nullptr);
    fill(ui, data);
    ui.settle();
    ASSERT_TRUE(x.connected());
    ui.quick_window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ui.quick_window()));
    ASSERT_EQ(ui.win().document_count(), static_cast<int>(data.docs.size()));
}

// The window's picture with the pointer resting on the header's title, where nothing lights up.
QImage picture_at_rest(UiWindow& ui, XInput& x) {
    const std::uint64_t window = ui.quick_window()->winId();
    const QPoint rest = centre_of(ui.get(QStringLiteral("HeaderTitle")));
    x.move_pointer(window, rest.x() + 1, rest.y());
    x.move_pointer(window, rest.x(), rest.y());
    QTest::qWait(300);
    ui.settle();
    return ui.quick_window()->grabWindow();
}

void run_under_x() {
    UiWindow ui(UiWindow::Mode::started);
    XInput x(std::getenv("DISPLAY"));
    ASSERT_NO_FATAL_FAILURE(show_under_x(ui, cabinet(), x));
    const std::uint64_t window = ui.quick_window()->winId();
    app::MainWindow& win = ui.win();

    const QImage before = picture_at_rest(ui, x);
    const std::vector<std::string> page_before = page_state(win);

    // The form, opened with the sidebar's button.
    const QPoint add = centre_of(ui.get(QStringLiteral("AddDocumentButton")));
    x.click(window, add.x(), add.y());
    ASSERT_TRUE(wait_until(
        ui, [&] { return win.document_form_visible(); }, milliseconds(5000)));
    press_around(ui, x, window, "DocumentFormDialog", page_before);
    // The typing is in the form: Escape asks first, and "Bỏ thay đổi" closes it.
    x.key(window, "Escape");
    ASSERT_TRUE(wait_until(
        ui, [&] { return win.confirm_dialog_visible(); }, milliseconds(5000)));
    EXPECT_TRUE(win.document_form_visible());
    click_button(ui, x, window, "Bỏ thay đổi");
    ASSERT_TRUE(wait_until(
        ui, [&] { return !win.document_form_visible() && !win.confirm_dialog_visible(); },
        milliseconds(5000)));

    // The detail dialog, opened with the first row's detail button.
    QQuickItem* row = row_titled(ui, qs("Nghị định quy định chi tiết một số điều của Luật Đất đai"));
    ASSERT_NE(row, nullptr);
    const QPoint detail = centre_of(ui.get(QStringLiteral("detailButton"), row));
    x.click(window, detail.x(), detail.y());
    ASSERT_TRUE(wait_until(
        ui, [&] { return win.detail_dialog_visible(); }, milliseconds(5000)));
    press_around(ui, x, window, "DocumentDetailDialog", page_before);
    x.key(window, "Escape");
    ASSERT_TRUE(wait_until(
        ui, [&] { return !win.detail_dialog_visible(); }, milliseconds(5000)));

    const QImage after = picture_at_rest(ui, x);
    EXPECT_EQ(page_state(win), page_before);
    expect_same_picture(before, after, "OverlayKeysUnderX");
}

qreal list_offset(UiWindow& ui) {
    QQuickItem* list = ui.find(QStringLiteral("documentList"));
    return list ? list->property("contentY").toReal() - list->property("originY").toReal() : -1;
}

// Whether the document row under (x, y) is drawn as hovered.
bool row_lit_at(UiWindow& ui, QPoint at) {
    for (QQuickItem* row : ui.find_all(QStringLiteral("DocumentRow"))) {
        if (row->isVisible() && UiWindow::scene_rect(row).contains(at))
            return row->property("color").value<QColor>() == QColor("#f3f7f4");
    }
    ADD_FAILURE() << "no row at " << at.x() << ", " << at.y();
    return false;
}

QQuickItem* first_row(UiWindow& ui) {
    for (QQuickItem* row : ui.find_all(QStringLiteral("DocumentRow"))) {
        if (row->isVisible() && row->property("row_index").toInt() == 0) return row;
    }
    return nullptr;
}

// Whether the toolkit has seen the pointer at `at`: one of the overlay's touch areas named in
// `areas` holds it there. X events arrive in the order they were sent, so every event sent
// before the pointer's move to `at` has then been handled.
bool pointer_seen_at(UiWindow& ui, const std::vector<const char*>& areas, QPoint at) {
    ui.settle();
    for (const char* name : areas) {
        for (QQuickItem* area : ui.find_all(QString::fromLatin1(name))) {
            if (!area->property("containsMouse").toBool()) continue;
            const QPointF seen = area->mapToScene(
                QPointF(area->property("mouseX").toReal(), area->property("mouseY").toReal()));
            if (seen.toPoint() == at) return true;
        }
    }
    return false;
}

// At each of `points` over the shown overlay: the pointer moved there lights no row behind;
// five wheel notches down and clicks of the middle and the right button leave the list where
// it was and the overlay open. `areas` are the overlay's backdrop and panel touch areas.
void wheel_and_hover(UiWindow& ui, XInput& x, std::uint64_t window, const std::vector<QPoint>& points,
                     const std::vector<const char*>& areas, const char* overlay) {
    const qreal offset = list_offset(ui);
    for (const QPoint at : points) {
        SCOPED_TRACE(std::to_string(at.x()) + ", " + std::to_string(at.y()));
        x.move_pointer(window, at.x() + 2, at.y() + 2);
        x.move_pointer(window, at.x(), at.y());
        ASSERT_TRUE(wait_until(
            ui, [&] { return pointer_seen_at(ui, areas, at); }, milliseconds(5000)));
        EXPECT_FALSE(row_lit_at(ui, at)) << "a row behind the overlay lights up";
        for (int notch = 0; notch < 5; ++notch) x.wheel(window, at.x(), at.y(), true);
        x.click(window, at.x(), at.y(), 2);
        x.click(window, at.x(), at.y(), 3);
        const QPoint marker = at + QPoint(1, 1);
        x.move_pointer(window, marker.x(), marker.y());
        ASSERT_TRUE(wait_until(
            ui, [&] { return pointer_seen_at(ui, areas, marker); }, milliseconds(5000)));
        EXPECT_EQ(list_offset(ui), offset) << "the list behind the overlay scrolled";
        EXPECT_FALSE(ui.get(QStringLiteral("documentList"))->property("moving").toBool());
        EXPECT_NE(ui.find(QString::fromLatin1(overlay)), nullptr) << "the overlay closed";
        EXPECT_FALSE(row_lit_at(ui, marker));
    }
}

void run_pointer_under_x() {
    UiWindow ui(UiWindow::Mode::started);
    XInput x(std::getenv("DISPLAY"));
    ASSERT_NO_FATAL_FAILURE(show_under_x(ui, cabinet(40), x));
    const std::uint64_t window = ui.quick_window()->winId();
    app::MainWindow& win = ui.win();

    // The wheel over the list scrolls it when nothing covers it: the notches do arrive.
    QQuickItem* list = ui.get(QStringLiteral("documentList"));
    const QRectF shown = UiWindow::scene_rect(list);
    const QPoint on_list(int(shown.left()) + 14, int(shown.top()) + 130);
    x.move_pointer(window, on_list.x(), on_list.y());
    x.wheel(window, on_list.x(), on_list.y(), true);
    ASSERT_TRUE(wait_until(
        ui, [&] { return list_offset(ui) > 0 && !list->property("moving").toBool(); }, milliseconds(5000)));
    for (int notch = 0; notch < 10 && list_offset(ui) > 0; ++notch) {
        const qreal was = list_offset(ui);
        x.wheel(window, on_list.x(), on_list.y(), false);
        ASSERT_TRUE(wait_until(
            ui, [&] { return list_offset(ui) < was && !list->property("moving").toBool(); },
            milliseconds(5000)));
    }
    ASSERT_EQ(list_offset(ui), 0);

    const QImage before = picture_at_rest(ui, x);
    const std::vector<std::string> page_before = page_state(win);

    // The detail: the backdrop beside its panel, over the rows, and the panel's own edge.
    QQuickItem* row = first_row(ui);
    ASSERT_NE(row, nullptr);
    const QPoint detail = centre_of(ui.get(QStringLiteral("detailButton"), row));
    x.click(window, detail.x(), detail.y());
    ASSERT_TRUE(wait_until(
        ui, [&] { return win.detail_dialog_visible(); }, milliseconds(5000)));
    const QRectF panel = UiWindow::scene_rect(ui.get(QStringLiteral("DialogPanel")));
    ASSERT_LT(on_list.x(), panel.left());
    const std::vector<const char*> dialog_areas{"DialogBackdropTouch", "DialogPanelTouch"};
    wheel_and_hover(ui, x, window, {on_list, QPoint(int(panel.left()) + 3, on_list.y())}, dialog_areas,
                    "DocumentDetailDialog");
    x.key(window, "Escape");
    ASSERT_TRUE(wait_until(
        ui, [&] { return !win.detail_dialog_visible(); }, milliseconds(5000)));

    // The delete question: the row being deleted stays in view; a click on the backdrop is
    // "Hủy".
    row = first_row(ui);
    ASSERT_NE(row, nullptr);
    const QPoint remove = centre_of(ui.get(QStringLiteral("deleteButton"), row));
    x.click(window, remove.x(), remove.y());
    ASSERT_TRUE(wait_until(
        ui, [&] { return win.confirm_dialog_visible(); }, milliseconds(5000)));
    const QRectF question = UiWindow::scene_rect(ui.get(QStringLiteral("ConfirmDialogPanel")));
    wheel_and_hover(ui, x, window, {on_list, QPoint(int(question.left()) + 3, int(question.top()) + 3)},
                    {"ConfirmDialogBackdropTouch", "ConfirmDialogPanelTouch"}, "ConfirmDialog");
    x.click(window, on_list.x(), on_list.y());
    ASSERT_TRUE(wait_until(
        ui, [&] { return !win.confirm_dialog_visible(); }, milliseconds(5000)));
    EXPECT_EQ(win.document_count(), 40);

    // The form with typing: Escape asks, the question's backdrop goes back to the form with
    // the typing, a click beside the form asks again and "Bỏ thay đổi" closes it.
    const QPoint add = centre_of(ui.get(QStringLiteral("AddDocumentButton")));
    x.click(window, add.x(), add.y());
    ASSERT_TRUE(wait_until(
        ui, [&] { return win.document_form_visible(); }, milliseconds(5000)));
    const QPoint title = centre_of(ui.get(QStringLiteral("FormTitleInput")));
    x.click(window, title.x(), title.y());
    for (const char* key : {"q", "u", "y"}) x.key(window, key);
    ASSERT_TRUE(wait_until(
        ui, [&] { return win.form_title() == qs("quy"); }, milliseconds(5000)));
    const QRectF form = UiWindow::scene_rect(ui.get(QStringLiteral("DialogPanel")));
    const QPoint beside_form(int(form.left()) - 6, on_list.y());
    ASSERT_TRUE(shown.contains(beside_form));
    wheel_and_hover(ui, x, window, {beside_form}, dialog_areas, "DocumentFormDialog");
    x.key(window, "Escape");
    ASSERT_TRUE(wait_until(
        ui, [&] { return win.confirm_dialog_visible(); }, milliseconds(5000)));
    EXPECT_EQ(str(win.confirm_title()), "Bỏ các thay đổi chưa lưu?");
    EXPECT_TRUE(win.document_form_visible());
    x.click(window, beside_form.x(), beside_form.y());
    ASSERT_TRUE(wait_until(
        ui, [&] { return !win.confirm_dialog_visible(); }, milliseconds(5000)));
    EXPECT_TRUE(win.document_form_visible());
    EXPECT_EQ(win.form_title(), qs("quy"));
    x.click(window, beside_form.x(), beside_form.y());
    ASSERT_TRUE(wait_until(
        ui, [&] { return win.confirm_dialog_visible(); }, milliseconds(5000)));
    EXPECT_TRUE(win.document_form_visible());
    ui.settle();
    QQuickItem* discard = nullptr;
    for (QQuickItem* label :
         ui.find_all(QStringLiteral("ActionButtonLabel"), ui.get(QStringLiteral("ConfirmDialog")))) {
        if (UiWindow::text_of(label) == qs("Bỏ thay đổi")) discard = label;
    }
    ASSERT_NE(discard, nullptr);
    const QPoint discard_at = centre_of(discard);
    x.click(window, discard_at.x(), discard_at.y());
    ASSERT_TRUE(wait_until(
        ui, [&] { return !win.document_form_visible() && !win.confirm_dialog_visible(); },
        milliseconds(5000)));
    EXPECT_EQ(win.document_count(), 40);

    const QImage after = picture_at_rest(ui, x);
    EXPECT_EQ(page_state(win), page_before);
    expect_same_picture(before, after, "OverlayPointerUnderX");

    // And the list still takes the wheel once nothing covers it.
    x.move_pointer(window, on_list.x(), on_list.y());
    x.wheel(window, on_list.x(), on_list.y(), true);
    EXPECT_TRUE(wait_until(
        ui, [&] { return list_offset(ui) > 0; }, milliseconds(5000)));
}

// Runs this executable again as a child on a private Xvfb with the X platform, where the
// child runs the test named `test` with real X input; the child's result is the test's.
void run_in_child_under_x(const char* test, const std::map<std::string, std::string>& more_env = {}) {
    TempDir temp;
    PrivateXServer server(KAVELO_XVFB, temp.path());
    ASSERT_FALSE(server.display().empty()) << read_bytes(temp / "xvfb.log");
    const fs::path runtime = temp / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);

    std::error_code error;
    ChildProcess::Options options;
    options.program = fs::read_symlink("/proc/self/exe", error);
    ASSERT_FALSE(error) << error.message();
    options.args = {std::string("--gtest_filter=") + test, "-platform", "xcb"};
    // Qt Quick's software renderer draws the same text the same way in every frame; the
    // OpenGL one under Xvfb redraws glyphs slightly differently once its glyph cache has grown
    // (the dialogs add glyphs), which a pixel comparison would take for a change of the page.
    options.env = {{UNDER_X_VARIABLE, "1"},
                   {"DISPLAY", server.display()},
                   {"XDG_RUNTIME_DIR", runtime.string()},
                   {"QT_QUICK_BACKEND", "software"}};
    options.env.insert(more_env.begin(), more_env.end());
    options.log = temp / "child.log";
    ChildProcess child(options);
    ASSERT_TRUE(child.started());
    const std::optional<int> status = child.wait_for(std::chrono::seconds(240));
    ASSERT_TRUE(status.has_value()) << "the check under X did not end:\n" << read_bytes(temp / "child.log");
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << read_bytes(temp / "child.log");
    EXPECT_NE(read_bytes(temp / "child.log").find("[  PASSED  ] 1 test"), std::string::npos)
        << read_bytes(temp / "child.log");
}

TEST(OverlayKeysUnderX, TabsAndTypingInDialogsLeaveTheListPageAsItWas) {
    if (std::getenv(UNDER_X_VARIABLE)) {
        run_under_x();
        return;
    }
    run_in_child_under_x("OverlayKeysUnderX.TabsAndTypingInDialogsLeaveTheListPageAsItWas");
}

TEST(OverlayPointerUnderX, WheelHoverAndClicksOverDialogsLeaveTheListPageAsItWas) {
    if (std::getenv(UNDER_X_VARIABLE)) {
        run_pointer_under_x();
        return;
    }
    // With X's input extension the toolkit reads the wheel from its scroll valuators only, which
    // no client can send; on the core protocol it reads buttons 4 and 5, as sent here.
    run_in_child_under_x("OverlayPointerUnderX.WheelHoverAndClicksOverDialogsLeaveTheListPageAsItWas",
                         {{"QT_XCB_NO_XI2", "1"}});
}

#else

TEST(OverlayKeysUnderX, TabsAndTypingInDialogsLeaveTheListPageAsItWas) {
    GTEST_SKIP() << "Xvfb or Xlib was not found when the build was configured";
}

TEST(OverlayPointerUnderX, WheelHoverAndClicksOverDialogsLeaveTheListPageAsItWas) {
    GTEST_SKIP() << "Xvfb or Xlib was not found when the build was configured";
}

#endif

}  // namespace
}  // namespace kavelo::testing
