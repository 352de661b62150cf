#include "e2e/kill_child.h"

#include <QtQuickTest/quicktest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/data_saving.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/startup.h"
#include "app/ui_dispatch.h"

namespace kavelo::testing {

namespace {

// One line per completed change; a write of this size on a pipe is atomic.
bool report(int fd, const std::string& line) {
    const std::string text = line + "\n";
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

int g_report_fd = -1;

// Qt's warnings in the child are reported to the parent, which fails the loop on them, as the
// window tests fail on any warning. The offscreen platform's note about window hints it
// cannot honour is no fault of the program.
void reporting_message_handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtDebugMsg || type == QtInfoMsg || message.contains(QStringLiteral("propagateSizeHints")))
        return;
    QString line = message;
    line.replace(u'\n', u' ');
    static_cast<void>(report(g_report_fd, "warning " + line.left(400).toStdString()));
}

std::optional<model::Doc> find_doc(const std::string& title, bool in_trash) {
    const app::SharedState state = app::app_state();
    if (!state) return std::nullopt;
    const auto data = state->borrow();
    for (const model::Doc& doc : in_trash ? data->data.trash : data->data.docs)
        if (doc.title == title) return doc;
    return std::nullopt;
}

// The message dialog that a failed write of data.json opens.
bool save_failed(const app::MainWindow& w) {
    return w.confirm_dialog_visible() && w.confirm_title() == QString::fromUtf8(app::SAVE_FAILED_TITLE);
}

// The root window driven as a user drives it: items found by objectName, real clicks at
// their centres and real key events for typing.
class Driver {
public:
    explicit Driver(QQuickWindow* window) : window_(window) {}

    void settle() const {
        QCoreApplication::processEvents();
        if (QQuickTest::qIsPolishScheduled(window_)) static_cast<void>(QQuickTest::qWaitForPolish(window_));
        QCoreApplication::processEvents();
    }

    std::vector<QQuickItem*> find_all(const QString& name, QQuickItem* under = nullptr) const {
        std::vector<QQuickItem*> out;
        collect(under ? under : window_->contentItem(), name, out);
        return out;
    }

    QQuickItem* find(const QString& name, QQuickItem* under = nullptr) const {
        const auto all = find_all(name, under);
        return all.empty() ? nullptr : all.front();
    }

    // The visible item named `name` whose property `key` is `value`.
    QQuickItem* find_with(const QString& name, const char* key, const QString& value) const {
        for (QQuickItem* item : find_all(name))
            if (item->isVisible() && item->property(key).toString() == value) return item;
        return nullptr;
    }

    bool click(QQuickItem* item) const {
        if (!item) return false;
        settle();
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseMove(window_, at);
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, at);
        settle();
        return true;
    }

    void type(const QString& text) const {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(window_, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(window_, &release);
        }
        settle();
    }

    bool open_section(int index) const {
        const auto items = find_all(QStringLiteral("SidebarNavItem"));
        return items.size() > static_cast<std::size_t>(index) &&
               click(items[static_cast<std::size_t>(index)]);
    }

private:
    static void collect(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& out) {
        if (item->objectName() == name) out.push_back(item);
        for (QQuickItem* child : item->childItems()) collect(child, name, out);
    }

    QQuickWindow* window_;
};

// Makes one change with clicks and typing in the window. True when the change is in memory;
// the handlers the clicks raise write data.json before they return.
bool make_change(const Driver& ui, app::MainWindow& w, const std::string& title, ChangeKind kind) {
    const QString qtitle = QString::fromStdString(title);
    switch (kind) {
        case ChangeKind::add:
            if (!ui.click(ui.find(QStringLiteral("AddDocumentButton"))) || !w.document_form_visible())
                return false;
            if (!ui.click(ui.find(QStringLiteral("FormTitleInput")))) return false;
            ui.type(qtitle);
            if (!ui.click(ui.find(QStringLiteral("DocumentFormSave")))) return false;
            return !w.document_form_visible() && find_doc(title, false).has_value();
        case ChangeKind::star: {
            QQuickItem* row = ui.find_with(QStringLiteral("DocumentRow"), "title", qtitle);
            if (!row || !ui.click(ui.find(QStringLiteral("starButton"), row))) return false;
            const auto doc = find_doc(title, false);
            return doc && doc->starred;
        }
        case ChangeKind::trash: {
            QQuickItem* row = ui.find_with(QStringLiteral("DocumentRow"), "title", qtitle);
            if (!row || !ui.click(ui.find(QStringLiteral("deleteButton"), row)) ||
                !w.confirm_dialog_visible())
                return false;
            if (!ui.click(ui.find(QStringLiteral("ConfirmDialogConfirmButton")))) return false;
            return find_doc(title, true).has_value();
        }
        case ChangeKind::restore: {
            if (!ui.open_section(4)) return false;
            QQuickItem* row = nullptr;
            for (QQuickItem* candidate : ui.find_all(QStringLiteral("TrashRow"))) {
                QQuickItem* text = ui.find(QStringLiteral("titleText"), candidate);
                if (text && text->property("text").toString() == qtitle) row = candidate;
            }
            if (!row || !ui.click(ui.find(QStringLiteral("restoreButton"), row))) return false;
            return ui.open_section(0) && find_doc(title, false).has_value();
        }
    }
    return false;
}

}  // namespace

std::string kill_child_title(int round, int index) {
    return "Vòng " + std::to_string(round) + " – văn bản số " + std::to_string(index);
}

int run_kill_child(int report_fd, int round) {
    g_report_fd = report_fd;
    qInstallMessageHandler(reporting_message_handler);
    // The same order as the program's own run: dispatcher, window object, root QML, start-up.
    app::UiDispatcher dispatcher;
    app::MainWindow window;
    QQmlApplicationEngine engine;
    Result<QQuickWindow*> root = app::create_root_window(engine, window);
    if (!root) {
        std::fprintf(stderr, "root window not created: %s\n", root.error().c_str());
        return 2;
    }
    const app::SharedState state = app::start_app(window);
    (*root)->show();
    if (!QTest::qWaitForWindowExposed(*root)) return 2;
    (*root)->requestActivate();
    const Driver driver(*root);
    driver.settle();
    if (!report(report_fd, "started")) return 2;

    for (int index = 0; index < KILL_CHILD_DOCUMENTS; ++index) {
        const std::string title = kill_child_title(round, index);
        for (int change = 0; change < CHANGES_PER_DOCUMENT; ++change) {
            const auto kind = static_cast<ChangeKind>(change);
            if (!make_change(driver, window, title, kind) || save_failed(window)) {
                std::fprintf(stderr, "change %d of \"%s\" failed\n", change, title.c_str());
                return 3;
            }
            if (!report(report_fd, std::to_string(index) + " " + std::to_string(change))) return 2;
            QCoreApplication::processEvents();
        }
    }
    // Everything is done; stay alive, as a user's idle program would, until killed.
    for (;;) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

}  // namespace kavelo::testing
