#include "e2e/kill_child.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QString>
#include <QThread>

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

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

std::optional<model::Doc> find_doc(const std::string& title, bool in_trash) {
    const app::SharedState state = app::app_state();
    if (!state) return std::nullopt;
    const auto data = state->borrow();
    for (const model::Doc& doc : in_trash ? data->data.trash : data->data.docs)
        if (doc.title == title) return doc;
    return std::nullopt;
}

std::optional<std::string> id_of(const std::string& title, bool in_trash) {
    const auto doc = find_doc(title, in_trash);
    if (!doc) return std::nullopt;
    return doc->id;
}

// The message dialog that a failed write of data.json opens.
bool save_failed(const app::MainWindow& w) {
    return w.confirm_dialog_visible() && w.confirm_title() == QString::fromUtf8(app::SAVE_FAILED_TITLE);
}

// Makes one change through the window object's callbacks, as the views raise them. True when
// the handler finished and the change is in memory; the handlers write data.json before they
// return.
bool make_change(app::MainWindow& w, const std::string& title, ChangeKind kind) {
    const QString qtitle = QString::fromStdString(title);
    switch (kind) {
        case ChangeKind::add:
            w.on_new_document();
            if (!w.document_form_visible()) return false;
            w.set_form_title(qtitle);
            w.set_form_note(QStringLiteral("Ghi chú của ") + qtitle);
            w.on_save_document();
            return !w.document_form_visible() && id_of(title, false).has_value();
        case ChangeKind::star: {
            const auto id = id_of(title, false);
            if (!id) return false;
            w.on_toggle_starred(QString::fromStdString(*id));
            const auto doc = find_doc(title, false);
            return doc && doc->starred;
        }
        case ChangeKind::trash: {
            const auto id = id_of(title, false);
            if (!id) return false;
            w.on_delete_document(QString::fromStdString(*id));
            if (!w.confirm_dialog_visible()) return false;
            w.on_confirm_accepted();
            return id_of(title, true).has_value();
        }
        case ChangeKind::restore: {
            const auto id = id_of(title, true);
            if (!id) return false;
            w.on_restore_document(QString::fromStdString(*id));
            return id_of(title, false).has_value();
        }
    }
    return false;
}

}  // namespace

std::string kill_child_title(int round, int index) {
    return "Vòng " + std::to_string(round) + " – văn bản số " + std::to_string(index);
}

int run_kill_child(int report_fd, int round) {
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
    QCoreApplication::processEvents();
    if (!report(report_fd, "started")) return 2;

    for (int index = 0; index < KILL_CHILD_DOCUMENTS; ++index) {
        const std::string title = kill_child_title(round, index);
        for (int change = 0; change < CHANGES_PER_DOCUMENT; ++change) {
            const auto kind = static_cast<ChangeKind>(change);
            if (!make_change(window, title, kind) || save_failed(window)) {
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
