// The real root QML with the real window object, offscreen. Any QML warning fails the test
// (app_test_main.cpp installs the check).

#include "app/program.h"

#include <QColor>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "app_test_support.h"
#include "support/temp_dir.h"

namespace kavelo::app {
namespace {

using testing::qs;

struct WarningCollector {
    explicit WarningCollector(QQmlEngine& engine) {
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& list) {
            for (const QQmlError& e : list) warnings.push_back(e.toString().toStdString());
        });
    }
    std::vector<std::string> warnings;
};

TEST(RootWindow, LoadsWithoutWarningsWithItsTitleSizesAndColour) {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    testing::TempDir temp;
    testing::StartedApp app = testing::start_in(temp.path());
    QQmlApplicationEngine engine;
    WarningCollector collector(engine);
    Result<QQuickWindow*> root = create_root_window(engine, *app.window);
    ASSERT_TRUE(root.ok()) << root.error();
    QQuickWindow* window = *root;
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->title(), qs("Kavelo – Kho tài liệu cá nhân"));
    EXPECT_EQ(window->width(), 1120);
    EXPECT_EQ(window->height(), 700);
    EXPECT_EQ(window->minimumWidth(), 760);
    EXPECT_EQ(window->minimumHeight(), 520);
    EXPECT_EQ(window->color(), QColor(QStringLiteral("#f4f6f5")));
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    // The view follows the window object.
    auto* title = window->findChild<QObject*>(QStringLiteral("HeaderTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), qs("Tổng quan"));
    app.window->on_select_section(3);
    EXPECT_EQ(title->property("text").toString(), qs("Thiết lập"));
    window->hide();
    EXPECT_TRUE(collector.warnings.empty()) << collector.warnings.front();
}

TEST(RootWindow, QmlRaisesCallbacksAsMethodsOfTheWindowObject) {
    testing::TempDir temp;
    testing::StartedApp app = testing::start_in(temp.path());
    QQmlEngine engine;
    WarningCollector collector(engine);
    QQmlComponent component(&engine);
    // What a page does: call the window's callback as a method, with typed arguments.
    component.setData(R"(
        import QtQml
        QtObject {
            required property QtObject win
            function choose() { win.on_select_section(4); win.on_search_changed("quyet dinh") }
        }
    )",
                      QUrl(QStringLiteral("qrc:/test/Caller.qml")));
    std::unique_ptr<QObject> caller(component.createWithInitialProperties(
        {{QStringLiteral("win"), QVariant::fromValue(static_cast<QObject*>(app.window.get()))}}));
    ASSERT_NE(caller, nullptr) << component.errorString().toStdString();
    ASSERT_TRUE(QMetaObject::invokeMethod(caller.get(), "choose"));
    EXPECT_EQ(app.window->current_section(), 4);
    EXPECT_EQ(app.window->page_title(), qs("Thùng rác"));
    EXPECT_EQ(app.state->borrow()->search_text, "quyet dinh");
    EXPECT_TRUE(collector.warnings.empty()) << collector.warnings.front();
}

}  // namespace
}  // namespace kavelo::app
