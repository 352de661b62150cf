/*
 * Turns user actions into events on the window under test, so a test exercises the same input
 * handling as a person would. The helpers build on each other: replacing text is a click, a
 * select-all and typing, and a scrolled click first moves the wheel. Most end by letting the
 * window settle, so a caller can read the resulting state straight away. Failed gtest assertions
 * here return only from the helper, and the calling test carries on.
 */
#include "e2e/window_driving.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>

namespace kavelo::testing {

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }
std::string str(const QString& text) { return text.toStdString(); }

namespace {

// The ancestors of `item` that scroll (Flickables: they have a contentY), nearest first.
std::vector<QQuickItem*> scrolling_ancestors(QQuickItem* item) {
    std::vector<QQuickItem*> out;
    // Starts at the parent, so an item that scrolls itself is not in its own list; a null item
    // gives an empty list.
    for (QQuickItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (p->property("contentY").isValid() && p->property("flicking").isValid()) out.push_back(p);
    return out;
}

}  // namespace

bool wait_until(UiWindow& ui, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // One last evaluation at the deadline counts work that finished during the final 20 ms
        // wait.
        if (std::chrono::steady_clock::now() >= deadline) return done();
        QTest::qWait(20);
    }
    ui.settle();
    return true;
}

void type_text(UiWindow& ui, const QString& text) {
    for (const QChar ch : text) {
        // The character travels as the event's text with no key code, so letters such as "ế" need
        // no keyboard layout.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(ui.quick_window(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(ui.quick_window(), &release);
    }
    ui.settle();
}

void replace_text(UiWindow& ui, QQuickItem* field, const QString& text) {
    ui.click(field);
    ui.press_key(Qt::Key_A, Qt::ControlModifier);
    type_text(ui, text);
}

void scroll_into_view(UiWindow& ui, QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    for (QQuickItem* view : scrolling_ancestors(item)) {
        bool inside = false;
        for (int step = 0; step < 60 && !inside; ++step) {
            // Clipping to the window keeps the wheel position, the centre of this area, on a
            // visible point.
            const QRectF shown =
                UiWindow::scene_rect(view).intersected(QRectF(QPointF(0, 0), ui.quick_window()->size()));
            const QRectF rect = UiWindow::scene_rect(item);
            inside = rect.top() >= shown.top() && rect.bottom() <= shown.bottom();
            // An item taller than the visible area can never fit, so turning further would only
            // use up the 60 steps.
            if (inside || rect.height() > shown.height()) break;
            // With the visible bottom at 600, an item ending at 700 gets -120, which scrolls down.
            const int delta = rect.bottom() > shown.bottom() ? -120 : 120;
            ui.wheel_at(shown.center(), delta);
            QTest::qWait(30);
            ui.settle();
        }
    }
    const QRectF rect = UiWindow::scene_rect(item);
    EXPECT_TRUE(QRectF(QPointF(0, 0), ui.quick_window()->size()).contains(rect.center()))
        << "could not scroll to " << item->objectName().toStdString();
}

void click_scrolled(UiWindow& ui, const QString& name) {
    QQuickItem* item = ui.get(name);
    ASSERT_NE(item, nullptr);
    scroll_into_view(ui, item);
    ui.click(item);
}

void open_section(UiWindow& ui, int index) {
    const auto items = ui.find_all(QStringLiteral("SidebarNavItem"));
    // A negative index becomes a huge unsigned value and fails here too.
    ASSERT_GT(items.size(), static_cast<std::size_t>(index));
    ui.click(items[static_cast<std::size_t>(index)]);
    ASSERT_EQ(ui.win().current_section(), index);
}

bool choose_in_combo(UiWindow& ui, const QString& name, const QString& choice) {
    QQuickItem* box = ui.get(name);
    if (!box) return false;
    const int wanted = box->property("model").toStringList().indexOf(choice);
    if (wanted < 0) return false;
    const int current = std::max(0, box->property("currentIndex").toInt());
    ui.click(box);
    // At most one loop runs: from 1 to 3 sends Down twice, from 3 to 1 sends Up twice.
    for (int i = current; i < wanted; ++i) ui.press_key(Qt::Key_Down);
    for (int i = wanted; i < current; ++i) ui.press_key(Qt::Key_Up);
    ui.press_key(Qt::Key_Return);
    return box->property("currentIndex").toInt() == wanted;
}

QQuickItem* row_titled(UiWindow& ui, const QString& title) {
    // With duplicate titles the first visible row found wins.
    for (QQuickItem* row : ui.find_all(QStringLiteral("DocumentRow")))
        if (row->isVisible() && row->property("title").toString() == title) return row;
    return nullptr;
}

}  // namespace kavelo::testing
