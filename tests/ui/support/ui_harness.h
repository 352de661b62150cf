#pragma once

// The UI test harness: the real root QML loaded with a real MainWindow on the offscreen
// platform, items found by objectName in the visual tree, real pointer and key input, and a
// record of every callback the window raises.

#include <QPointF>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_window.h"
#include "support/temp_dir.h"

namespace kavelo::testing {

// Fails the running test on every warning, critical or fatal message (QML warnings
// included). Installed once by the UI tests' main.
void install_ui_warning_check();

// Installs a handler on every callback of `window` that appends the call to `calls` as
// "name" or "name(arg, ...)" (texts quoted, bools as true/false).
void install_recording_handlers(app::MainWindow& window, std::vector<std::string>& calls);

class UiWindow {
public:
    enum class Mode {
        recording,  // every callback only recorded; nothing changes the window by itself
        started,    // the program's own start-up on a fresh data folder, real handlers
    };

    // Loads the root QML for a new MainWindow and shows the window (1120 x 700). The data
    // folder, XDG_DATA_HOME and XDG_CONFIG_HOME point into a temporary folder of this object.
    explicit UiWindow(Mode mode = Mode::recording);
    ~UiWindow();
    UiWindow(const UiWindow&) = delete;
    UiWindow& operator=(const UiWindow&) = delete;

    app::MainWindow& win() { return *window_; }
    QQuickWindow* quick_window() const { return quick_window_; }
    QQuickItem* root_item() const;

    // Creates an item from QML text (which may `import Kavelo`) on top of the window's
    // content; it lives as long as the window. Null, with a test failure, when it fails.
    QQuickItem* create(const QByteArray& qml);

    // Lets pending layout, loaders and events run.
    void settle();

    // The first item with `name` under `under` (the whole window when null), in tree order,
    // or null. Only items that exist count: a Loader's inactive child is no item.
    QQuickItem* find(const QString& name, QQuickItem* under = nullptr) const;
    std::vector<QQuickItem*> find_all(const QString& name, QQuickItem* under = nullptr) const;
    int count(const QString& name, QQuickItem* under = nullptr) const;
    // `find` that fails the test when nothing is found.
    QQuickItem* get(const QString& name, QQuickItem* under = nullptr) const;

    // The item's rectangle in window coordinates.
    static QRectF scene_rect(const QQuickItem* item);
    // The text of an item with a `text` property (empty when it has none).
    static QString text_of(const QQuickItem* item);

    void click(QQuickItem* item);
    void click_at(QPointF scene_point);
    void hover(QQuickItem* item);
    // One notch of the mouse wheel at the point (delta 120 turns it away from the user, which
    // scrolls up; -120 scrolls down), sent through the window.
    void wheel_at(QPointF scene_point, int delta);
    // A key press and release with the key's text (Escape's is U+001B), through the window.
    void press_key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Saves the window as <build>/screenshots/<test name>[-suffix].png; returns the path.
    QString screenshot(const std::string& suffix = "");

    const std::vector<std::string>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }

    const std::filesystem::path& data_dir() const { return data_dir_; }

private:
    TempDir temp_;
    std::filesystem::path data_dir_;
    std::vector<std::string> calls_;
    std::unique_ptr<app::MainWindow> window_;
    app::SharedState state_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* quick_window_ = nullptr;
};

}  // namespace kavelo::testing
