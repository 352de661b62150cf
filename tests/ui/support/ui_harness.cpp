/*
 * Builds a real QML window for a test, drives it with synthetic input and looks up its items by
 * object name. The constructor points the data and config folders at a temporary place, wires the
 * window object either to the started application or to handlers that log calls as strings, then
 * loads the QML on top. Lookups walk the visual item tree from the root, and clicks, hovers, key
 * presses and screenshots settle the window so the next step sees a finished layout. Once the
 * message handler is installed, Qt warnings raised during a test fail it.
 */
#include "ui/support/ui_harness.h"

#include <QtQuickTest/quicktest.h>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QTest>
#include <QVariant>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/program.h"
#include "app/startup.h"

namespace kavelo::testing {

namespace {

// The offscreen platform reports window hints it cannot honour; that is no fault of ours.
// Nor is the test machine's missing per-user runtime folder.
bool is_platform_noise(const QString& message) {
    return message.contains(QStringLiteral("propagateSizeHints")) ||
           message.contains(QStringLiteral("XDG_RUNTIME_DIR"));
}

// Warnings, criticals and fatals pass the filter; debug and info messages are dropped. With no
// test running there is nothing to attach a failure to, so the text goes to stderr instead.
void failing_message_handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg || is_platform_noise(message)) return;
    if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
        ADD_FAILURE() << "Qt message: " << message.toStdString();
    } else {
        std::fprintf(stderr, "Qt message outside a test: %s\n", qPrintable(message));
    }
}

std::string quoted(const QString& text) { return "\"" + text.toStdString() + "\""; }

// Depth first, parent before children, so the matches come out in tree order and the first one is
// the outermost along its branch. It follows childItems(), the visual tree, not QObject ownership.
// The item must not be null.
void collect(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& out) {
    if (item->objectName() == name) out.push_back(item);
    for (QQuickItem* child : item->childItems()) collect(child, name, out);
}

}  // namespace

void install_ui_warning_check() { qInstallMessageHandler(failing_message_handler); }

// The handlers keep a pointer to calls, so the vector must outlive the window or at least its last
// callback. Entries are appended in call order: a handler without arguments logs its bare name,
// while on_select_section with 2 logs on_select_section(2) and on_add_category with true and Bills
// logs on_add_category(true, "Bills").
void install_recording_handlers(app::MainWindow& w, std::vector<std::string>& calls) {
    auto* c = &calls;
#define KAVELO_RECORD0(NAME) w.install_##NAME([c] { c->push_back(#NAME); })
#define KAVELO_RECORD_TEXT(NAME) \
    w.install_##NAME([c](const QString& a) { c->push_back(std::string(#NAME) + "(" + quoted(a) + ")"); })
#define KAVELO_RECORD_INT(NAME) \
    w.install_##NAME([c](int a) { c->push_back(std::string(#NAME) + "(" + std::to_string(a) + ")"); })
#define KAVELO_RECORD_BOOL(NAME) \
    w.install_##NAME([c](bool a) { c->push_back(std::string(#NAME) + "(" + (a ? "true" : "false") + ")"); })
#define KAVELO_RECORD_BOOL_TEXT(NAME)                                                             \
    w.install_##NAME([c](bool a, const QString& b) {                                              \
        c->push_back(std::string(#NAME) + "(" + (a ? "true" : "false") + ", " + quoted(b) + ")"); \
    })
    KAVELO_RECORD_BOOL_TEXT(on_add_category);
    KAVELO_RECORD0(on_new_document);
    KAVELO_RECORD0(on_confirm_cancelled);
    KAVELO_RECORD0(on_confirm_accepted);
    KAVELO_RECORD0(on_check_update);
    KAVELO_RECORD0(on_empty_trash);
    KAVELO_RECORD_BOOL_TEXT(on_delete_category);
    KAVELO_RECORD_TEXT(on_delete_document);
    KAVELO_RECORD_TEXT(on_show_detail);
    KAVELO_RECORD0(on_hide_update_banner);
    KAVELO_RECORD_TEXT(on_edit_document);
    KAVELO_RECORD0(on_export_backup_json);
    KAVELO_RECORD0(on_export_backup_zip);
    KAVELO_RECORD0(on_clear_unclassified_filter);
    KAVELO_RECORD0(on_close_document_form);
    KAVELO_RECORD0(on_pick_attachment);
    KAVELO_RECORD0(on_remove_attachment);
    KAVELO_RECORD0(on_rerun_recognition);
    KAVELO_RECORD0(on_save_document);
    KAVELO_RECORD0(on_import_backup);
    KAVELO_RECORD0(on_install_update);
    KAVELO_RECORD0(on_next_page);
    KAVELO_RECORD0(on_open_data_folder);
    KAVELO_RECORD_TEXT(on_filter_by_category);
    KAVELO_RECORD0(on_previous_page);
    KAVELO_RECORD_TEXT(on_purge_document);
    KAVELO_RECORD0(on_add_relation);
    KAVELO_RECORD0(on_close_relations_dialog);
    KAVELO_RECORD_TEXT(on_link_filter_changed);
    KAVELO_RECORD_TEXT(on_remove_relation);
    KAVELO_RECORD0(on_clear_filters);
    KAVELO_RECORD_TEXT(on_restore_document);
    KAVELO_RECORD_TEXT(on_search_changed);
    KAVELO_RECORD_INT(on_select_category_tab);
    KAVELO_RECORD_INT(on_select_section);
    KAVELO_RECORD0(on_test_recognition);
    KAVELO_RECORD_BOOL(on_auto_ocr_changed);
    KAVELO_RECORD_TEXT(on_toggle_starred);
    KAVELO_RECORD_TEXT(on_open_attachment);
    KAVELO_RECORD0(on_close_detail);
    KAVELO_RECORD_TEXT(on_open_relations_dialog);
    KAVELO_RECORD_TEXT(on_save_attachment_copy);
#undef KAVELO_RECORD0
#undef KAVELO_RECORD_TEXT
#undef KAVELO_RECORD_INT
#undef KAVELO_RECORD_BOOL
#undef KAVELO_RECORD_BOOL_TEXT
}

UiWindow::UiWindow(Mode mode) {
    // Nothing of the test may reach the user's own folders.
    const std::filesystem::path xdg_data = temp_ / "xdg-data";
    const std::filesystem::path xdg_config = temp_ / "xdg-config";
    std::filesystem::create_directories(xdg_data);
    std::filesystem::create_directories(xdg_config);
    // The last argument replaces any value already set. The variables belong to the whole process,
    // and they are set before the window and the application start so that folder lookups made
    // from then on see them.
    setenv("XDG_DATA_HOME", xdg_data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", xdg_config.c_str(), 1);
    data_dir_ = temp_ / "Kavelo";

    window_ = std::make_unique<app::MainWindow>();
    // Only the started mode fills state_; in the other mode the handlers write to calls_ and no
    // application state exists.
    if (mode == Mode::started) {
        state_ = app::start_app_in(*window_, data_dir_);
    } else {
        install_recording_handlers(*window_, calls_);
    }
    engine_ = std::make_unique<QQmlApplicationEngine>();
    Result<QQuickWindow*> created = app::create_root_window(*engine_, *window_);
    // A failed load is reported but does not throw, so the object still exists without a window.
    // root_item() and settle() check for that case; the input helpers do not.
    if (!created) {
        ADD_FAILURE() << "the root window was not created: " << created.error();
        return;
    }
    quick_window_ = *created;
    quick_window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(quick_window_));
    settle();
}

UiWindow::~UiWindow() {
    // The QML goes before the window object it reads.
    engine_.reset();
    window_.reset();
    // Members are destroyed after this body, so the global pointer is cleared while state_ is
    // still alive and nothing can reach it through a dangling pointer.
    if (state_) app::set_app_state(nullptr);
}

QQuickItem* UiWindow::root_item() const { return quick_window_ ? quick_window_->contentItem() : nullptr; }

QQuickItem* UiWindow::create(const QByteArray& qml) {
    QQmlComponent component(engine_.get());
    component.setData(qml, QUrl(QStringLiteral("qrc:/kavelo_ui_test/Created.qml")));
    QObject* object = component.create();
    auto* item = qobject_cast<QQuickItem*>(object);
    // create() gives null on a QML error, and an object that is not a visual item fails the cast
    // too. Such an object has no owner yet, so it is deleted here; deleting null does nothing.
    if (!item) {
        ADD_FAILURE() << "QML not created: " << component.errorString().toStdString();
        delete object;
        return nullptr;
    }
    // Both parents are needed: the first owns the item and frees it with the window, the second
    // puts it in the visual tree, where it is drawn and can be found by name.
    item->setParent(root_item());
    item->setParentItem(root_item());
    settle();
    return item;
}

void UiWindow::settle() {
    if (!quick_window_) return;
    // A polish may move items that then ask for another (a row's layout after its texts
    // elide): wait until a round of events leaves none scheduled.
    for (int round = 0; round < 20; ++round) {
        // Events run first because handling them may be what schedules a polish. Twenty rounds
        // bound the loop, so an endless layout cycle fails the test instead of hanging it.
        QCoreApplication::processEvents();
        if (!QQuickTest::qIsPolishScheduled(quick_window_)) return;
        EXPECT_TRUE(QQuickTest::qWaitForPolish(quick_window_));
    }
    ADD_FAILURE() << "the window kept asking for polish";
}

std::vector<QQuickItem*> UiWindow::find_all(const QString& name, QQuickItem* under) const {
    std::vector<QQuickItem*> out;
    // With no start item the search covers the whole window. The start item itself can match, not
    // only its descendants.
    QQuickItem* start = under ? under : root_item();
    if (start) collect(start, name, out);
    return out;
}

QQuickItem* UiWindow::find(const QString& name, QQuickItem* under) const {
    const std::vector<QQuickItem*> all = find_all(name, under);
    return all.empty() ? nullptr : all.front();
}

int UiWindow::count(const QString& name, QQuickItem* under) const {
    return static_cast<int>(find_all(name, under).size());
}

// Unlike find(), a missing item fails the test, but the test goes on and receives null.
QQuickItem* UiWindow::get(const QString& name, QQuickItem* under) const {
    QQuickItem* item = find(name, under);
    if (!item) ADD_FAILURE() << "no item named " << name.toStdString();
    return item;
}

QRectF UiWindow::scene_rect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// An item without a text property gives an empty string, the same as one whose text is empty.
QString UiWindow::text_of(const QQuickItem* item) { return item->property("text").toString(); }

void UiWindow::click(QQuickItem* item) {
    // The assertion leaves only this function; the calling test carries on.
    ASSERT_NE(item, nullptr);
    // Settling comes before the rectangle is read, since a pending layout could still move the
    // item away from the computed centre. An item 100 by 40 at scene point (20, 10) is clicked at
    // (70, 30).
    settle();
    click_at(scene_rect(item).center());
}

void UiWindow::click_at(QPointF scene_point) {
    // Starting one pixel off makes the second move a real one even if the pointer already rests on
    // the target, so hover state is current before the press.
    QTest::mouseMove(quick_window_, scene_point.toPoint() + QPoint(1, 1));
    QTest::mouseMove(quick_window_, scene_point.toPoint());
    QTest::mouseClick(quick_window_, Qt::LeftButton, Qt::NoModifier, scene_point.toPoint());
    settle();
}

void UiWindow::hover(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    // A move to the point the pointer is already at delivers nothing, so come from beside it.
    QTest::mouseMove(quick_window_, scene_rect(item).topLeft().toPoint() - QPoint(2, 2));
    QTest::mouseMove(quick_window_, scene_rect(item).center().toPoint());
    settle();
}

// The delta is an angle in eighths of a degree: 120 is one notch of a common wheel, and a negative
// value turns it towards the user. This helper does not settle, so a caller that reads positions
// afterwards must do so.
void UiWindow::wheel_at(QPointF scene_point, int delta) {
    QWheelEvent wheel(scene_point, quick_window_->mapToGlobal(scene_point), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(quick_window_, &wheel);
}

void UiWindow::press_key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // The text comes from the key alone; modifiers travel in the event but do not alter it. A zero
    // result means the key event carries no text.
    const char ascii = QTest::keyToAscii(key);
    const QString text = key == Qt::Key_Escape ? QString(QChar(0x1b))
                         : ascii               ? QString(QChar(ascii))
                                               : QString();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(quick_window_, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(quick_window_, &release);
    settle();
}

QString UiWindow::screenshot(const std::string& suffix) {
    settle();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "window";
    if (!suffix.empty()) name += "-" + suffix;
    // Parameterised tests have slashes in their names, which would be read as folders.
    // All/Forms.Opens/0 with the suffix dark becomes All_Forms.Opens_0-dark.png. A second shot
    // under the same name replaces the first, so several in one test need different suffixes.
    for (char& ch : name) {
        if (ch == '/') ch = '_';
    }
    QDir().mkpath(QStringLiteral(KAVELO_UI_SCREENSHOT_DIR));
    const QString path = QStringLiteral(KAVELO_UI_SCREENSHOT_DIR) + u'/' + QString::fromStdString(name) +
                         QStringLiteral(".png");
    const QImage image = quick_window_->grabWindow();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

}  // namespace kavelo::testing
