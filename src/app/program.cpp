#include "app/program.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

#include "app/accessibility.h"
#include "app/file_dialog_texts.h"
#include "app/startup.h"
#include "app/ui_dispatch.h"
#include "platform/instance_lock.h"

namespace kavelo::app {

namespace {

QtMessageHandler g_previous_handler = nullptr;

void print_error(const QString& description) {
    const QByteArray text = description.toLocal8Bit();
    std::fprintf(stderr, "Error: %s\n", text.constData());
    std::fflush(stderr);
}

// While the toolkit starts, a fatal message (no platform plugin could be started) would abort
// the process; it is reported as the program's error and the process ends with code 1.
void startup_message_handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        print_error(message);
        std::fflush(stdout);
        std::_Exit(1);
    }
    if (g_previous_handler) {
        g_previous_handler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

// Tells the user that another instance has the data folder: on standard error, and in a
// message box when there is a screen to show it on.
void report_instance_busy() {
    std::fprintf(stderr, "%s\n", platform::INSTANCE_BUSY_TEXT);
    std::fflush(stderr);
    const QString platform_name = QGuiApplication::platformName();
    if (platform_name == QStringLiteral("offscreen") || platform_name == QStringLiteral("minimal")) return;
    QMessageBox::critical(nullptr, QStringLiteral("Kavelo"), QString::fromUtf8(platform::INSTANCE_BUSY_TEXT));
}

}  // namespace

Result<QQuickWindow*> create_root_window(QQmlApplicationEngine& engine, MainWindow& window) {
    QStringList errors;
    const auto connection =
        QObject::connect(&engine, &QQmlEngine::warnings, [&errors](const QList<QQmlError>& list) {
            for (const QQmlError& e : list) errors.append(e.toString());
        });
    // The module's own files import it by name; Qt 6.4 does not search the resource root for
    // modules by itself.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties(
        {{QStringLiteral("win"), QVariant::fromValue(static_cast<QObject*>(&window))}});
    engine.load(QUrl(QString::fromUtf8(ROOT_QML_URL)));
    QObject::disconnect(connection);
    const QList<QObject*> roots = engine.rootObjects();
    auto* root = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (!root) {
        const QString text =
            errors.isEmpty() ? QStringLiteral("the main window could not be created") : errors.join(u'\n');
        return Result<QQuickWindow*>::failure(text.toStdString());
    }
    return root;
}

int run_program(int argc, char** argv) {
    // No command-line options: the toolkit sees only the program name.
    char fallback_name[] = "kavelo";
    int qt_argc = 1;
    char* qt_argv[] = {argc > 0 && argv[0] ? argv[0] : fallback_name, nullptr};

    g_previous_handler = qInstallMessageHandler(startup_message_handler);
    QApplication application(qt_argc, qt_argv);
    qInstallMessageHandler(g_previous_handler);
    install_accessibility();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    install_file_dialog_texts(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/qt/qml/Kavelo/icons/kavelo.png")));

    // One instance per data folder: the lock comes before anything in the folder is read,
    // recovered or created, and is held until the process ends.
    const std::filesystem::path data_dir = resolve_data_dir();
    const platform::InstanceLock lock = lock_data_dir(data_dir);
    if (lock.state() == platform::InstanceLock::State::BUSY) {
        report_instance_busy();
        return INSTANCE_BUSY_EXIT_CODE;
    }
    if (!lock.held()) {
        // A folder where no lock file can be made cannot be saved to either; start-up goes on
        // and every save reports that.
        std::fprintf(stderr, "%s\n", lock.error().c_str());
    }

    // The store loads on a worker while the window's QML loads; start-up waits for it before
    // anything reads the state.
    std::future<PreparedStore> prepared = std::async(std::launch::async, prepare_store, data_dir);
    int code = 0;
    {
        UiDispatcher dispatcher;
        MainWindow window;
        QQmlApplicationEngine engine;
        Result<QQuickWindow*> root = create_root_window(engine, window);
        if (!root) {
            print_error(QString::fromStdString(root.error()));
            return 1;
        }
        SharedState state = start_app_with(window, prepared.get());
        (*root)->show();
        show_startup_warning(state, window);
        code = QApplication::exec();
        (*root)->hide();
        if (code != 0) {
            print_error(QStringLiteral("the event loop ended with code %1").arg(code));
            code = 1;
        }
    }
    // Detached workers may still run; ending the process here keeps them from meeting
    // libraries and statics that normal exit would tear down under them.
    if (live_workers() > 0) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(code);
    }
    return code;
}

}  // namespace kavelo::app
