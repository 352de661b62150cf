// The e2e tests' main. The offscreen platform and the program's Controls style are chosen
// before the application object exists, so the tests and their discovery need no display.
// With KAVELO_E2E_REPORT_FD set, the executable runs as the kill loop's child instead of
// running tests (kill_child.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <QQuickStyle>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ui_dispatch.h"
#include "e2e/kill_child.h"

namespace {

// Warnings the program is known to print, each a bug reported to the view's owner: they are
// shown on standard error but do not fail the road, so that the rest of the road is still
// checked. Every other Qt warning fails the running test.
constexpr const char* KNOWN_WARNINGS[] = {
    // TrashPage.qml: the header's height follows the title's implicit height while the title's
    // height follows the header; restoring the last document from the trash loops.
    "TrashPage.qml:23:9: QML QQuickItem: Binding loop detected for property \"height\"",
};

bool is_tolerated(const QString& message) {
    // The offscreen platform reports window hints it cannot honour.
    if (message.contains(QStringLiteral("propagateSizeHints"))) return true;
    for (const char* known : KNOWN_WARNINGS)
        if (message.contains(QString::fromUtf8(known))) return true;
    return false;
}

void e2e_message_handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    if (is_tolerated(message)) {
        std::fprintf(stderr, "known Qt warning: %s\n", qPrintable(message));
        return;
    }
    if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
        ADD_FAILURE() << "Qt message: " << message.toStdString();
    } else {
        std::fprintf(stderr, "Qt message outside a test: %s\n", qPrintable(message));
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (const char* fd = std::getenv(kavelo::testing::KILL_CHILD_FD_VARIABLE)) {
        const char* round = std::getenv(kavelo::testing::KILL_CHILD_ROUND_VARIABLE);
        QApplication app(argc, argv);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return kavelo::testing::run_kill_child(std::stoi(fd), round ? std::stoi(round) : 0);
    }
    ::testing::InitGoogleTest(&argc, argv);
    qInstallMessageHandler(e2e_message_handler);
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    kavelo::app::UiDispatcher dispatcher;
    return RUN_ALL_TESTS();
}
