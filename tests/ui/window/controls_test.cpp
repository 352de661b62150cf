// The shared small components: the icon table, AppIcon, IconButton and ActionButton.

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>

#include "ui/support/ui_harness.h"

namespace kavelo::testing {
namespace {

QString icon_path(QQuickItem* icon) {
    QObject* svg = icon->findChild<QObject*>(QStringLiteral("AppIconSvg"));
    return svg ? svg->property("path").toString() : QStringLiteral("<no path element>");
}

QColor color_of(const QObject* item, const char* property = "color") {
    return item->property(property).value<QColor>();
}

int border_width(const QObject* rectangle) {
    return rectangle->property("border").value<QObject*>()->property("width").toInt();
}

TEST(IconTable, AnswersExactNamesOnly) {
    UiWindow ui;
    QQuickItem* icon = ui.create("import Kavelo\nAppIcon {}");
    ASSERT_NE(icon, nullptr);
    struct Row {
        const char* name;
        const char* icon;
        const char* path;  // null: not empty, checked by length below
        int length;
    };
    const Row rows[] = {
        {"archive", "archive", "M21 8v13H3V8 M1 3h22v5H1z M10 12h4", 34},
        {"plus", "plus", "M12 5v14 M5 12h14", 17},
        {"settings is the longest", "settings", nullptr, 658},
        {"eye needs the smooth cubic", "eye",
         "M1 12s4-8 11-8 11 8 11 8-4 8-11 8-11-8-11-8z M12 15a3 3 0 1 0 0-6 3 3 0 0 0 0 6z", 80},
        {"chevrons-right", "chevrons-right", "M13 17l5-5-5-5 M6 17l5-5-5-5", 28},
        {"empty name", "", "", 0},
        {"upper case", "Close", "", 0},
        {"trailing blank", "close ", "", 0},
        {"prefix only", "chevrons", "", 0},
        {"inherited object member", "toString", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        icon->setProperty("icon", QString::fromUtf8(row.icon));
        const QString path = icon_path(icon);
        if (row.path) {
            EXPECT_EQ(path.toStdString(), row.path);
        }
        EXPECT_EQ(path.size(), row.length);
        EXPECT_DOUBLE_EQ(icon->width(), 16.0) << "an icon keeps its size whatever it draws";
    }
}

TEST(IconTable, HoldsTwentyIconsThatAllDraw) {
    UiWindow ui;
    QQuickItem* icon = ui.create("import Kavelo\nAppIcon { icon_size: 20 }");
    ASSERT_NE(icon, nullptr);
    const char* names[] = {"archive", "dashboard",     "file",           "star",   "bookmark",
                           "folder",  "layers",        "building",       "search", "settings",
                           "trash",   "download",      "plus",           "eye",    "info",
                           "edit",    "chevrons-left", "chevrons-right", "close",  "clip"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        icon->setProperty("icon", QString::fromUtf8(name));
        EXPECT_FALSE(icon_path(icon).isEmpty());
        EXPECT_DOUBLE_EQ(icon->width(), 20.0);
    }
}

TEST(IconButton, IsTwentySixSquareWithItsIconInset) {
    UiWindow ui;
    QQuickItem* button = ui.create("import Kavelo\nIconButton { icon: \"close\"; x: 100; y: 100 }");
    ASSERT_NE(button, nullptr);
    EXPECT_DOUBLE_EQ(button->width(), 26.0);
    EXPECT_DOUBLE_EQ(button->height(), 26.0);
    QQuickItem* icon = ui.get(QStringLiteral("AppIcon"), button);
    EXPECT_DOUBLE_EQ(icon->x(), 5.5);
    EXPECT_DOUBLE_EQ(icon->y(), 5.5);
    EXPECT_DOUBLE_EQ(icon->width(), 15.0);
    EXPECT_EQ(color_of(icon), QColor(QStringLiteral("#374151")));
    QQuickItem* background = ui.get(QStringLiteral("IconButtonBackground"), button);
    EXPECT_EQ(color_of(background).alpha(), 0) << "transparent until hovered";
    ui.hover(button);
    EXPECT_EQ(color_of(background), QColor(QStringLiteral("#f3f4f6")));
}

TEST(IconButton, DangerTurnsRedOnlyWhileHovered) {
    UiWindow ui;
    QQuickItem* button =
        ui.create("import Kavelo\nIconButton { icon: \"trash\"; danger: true; x: 100; y: 100 }");
    ASSERT_NE(button, nullptr);
    QQuickItem* icon = ui.get(QStringLiteral("AppIcon"), button);
    EXPECT_EQ(color_of(icon), QColor(QStringLiteral("#374151")));
    ui.hover(button);
    EXPECT_EQ(color_of(icon), QColor(QStringLiteral("#dc2626")));
    EXPECT_EQ(color_of(ui.get(QStringLiteral("IconButtonBackground"), button)),
              QColor(QStringLiteral("#fee2e2")));
}

struct ButtonLook {
    const char* name;
    const char* flags;
    const char* background;
    const char* hovered_background;
    int border;
    const char* label_color;
    int label_weight;
};

TEST(ActionButton, LookFollowsItsFlagsInOrderOfPrecedence) {
    const ButtonLook rows[] = {
        {"plain", "", "#ffffff", "#f9fafb", 1, "#111827", QFont::Medium},
        {"primary", "primary: true", "#2d5e40", "#244d34", 0, "#ffffff", QFont::DemiBold},
        {"danger", "danger: true", "#ef4444", "#dc2626", 0, "#ffffff", QFont::DemiBold},
        {"subtle", "subtle: true", "#00000000", "#f3f4f6", 0, "#111827", QFont::Medium},
        {"disabled plain", "disabled: true", "#e5e7eb", "#e5e7eb", 1, "#6b7280", QFont::Medium},
        {"disabled primary", "disabled: true; primary: true", "#e5e7eb", "#e5e7eb", 0, "#6b7280",
         QFont::DemiBold},
        {"primary over danger", "primary: true; danger: true", "#2d5e40", "#244d34", 0, "#ffffff",
         QFont::DemiBold},
        {"danger over subtle", "danger: true; subtle: true", "#ef4444", "#dc2626", 0, "#ffffff",
         QFont::DemiBold},
    };
    UiWindow ui;
    for (const ButtonLook& row : rows) {
        SCOPED_TRACE(row.name);
        QQuickItem* button = ui.create(
            QByteArray("import Kavelo\nActionButton { x: 200; y: 200; text: \"Lưu\"; ") + row.flags + " }");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(color_of(button), QColor(QString::fromUtf8(row.background)));
        EXPECT_EQ(border_width(button), row.border);
        QQuickItem* label = ui.get(QStringLiteral("ActionButtonLabel"), button);
        EXPECT_EQ(UiWindow::text_of(label), QString::fromUtf8("Lưu"));
        EXPECT_EQ(color_of(label), QColor(QString::fromUtf8(row.label_color)));
        EXPECT_EQ(label->property("font").value<QFont>().weight(), row.label_weight);
        ui.hover(button);
        EXPECT_EQ(color_of(button), QColor(QString::fromUtf8(row.hovered_background)));
        ui.hover(ui.root_item());
        delete button;
    }
}

TEST(ActionButton, SizeFollowsPaddingIconAndLabel) {
    struct Row {
        const char* name;
        const char* props;
        double height;
        bool has_icon;
        bool has_label;
        double width_without_label;  // implicit width less the label's width
    };
    const Row rows[] = {
        {"empty", "", 32, false, false, 28},
        {"icon only", "icon: \"plus\"", 32, true, false, 43},
        {"icon and text", "icon: \"plus\"; text: \"Thêm văn bản\"", 32, true, true, 28 + 15 + 6},
        {"text only", "text: \"Ẩn\"", 32, false, true, 28},
        {"banner padding", "text: \"Cập nhật ngay\"; vertical_padding: 4", 26, false, true, 28},
        {"sidebar padding", "icon: \"plus\"; vertical_padding: 8; horizontal_padding: 8", 34, true, false,
         31},
        {"list row padding", "text: \"Xóa\"; vertical_padding: 2; horizontal_padding: 8", 22, false, true,
         16},
        // A leading full-width plus is drawn as the icon set's plus, not in a fallback font.
        {"full-width plus", "text: \"＋ Thêm liên kết\"", 32, true, true, 28 + 15 + 6},
    };
    UiWindow ui;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QQuickItem* button = ui.create(QByteArray("import Kavelo\nActionButton { ") + row.props + " }");
        ASSERT_NE(button, nullptr);
        EXPECT_DOUBLE_EQ(button->height(), row.height);
        QQuickItem* label = ui.find(QStringLiteral("ActionButtonLabel"), button);
        QQuickItem* icon = ui.find(QStringLiteral("ActionButtonIcon"), button);
        EXPECT_EQ(label != nullptr, row.has_label);
        EXPECT_EQ(icon != nullptr, row.has_icon);
        const double label_width = label ? label->implicitWidth() : 0.0;
        EXPECT_DOUBLE_EQ(button->implicitWidth() - label_width, row.width_without_label);
        if (icon) {
            QQuickItem* drawn = ui.get(QStringLiteral("AppIcon"), icon);
            EXPECT_DOUBLE_EQ(UiWindow::scene_rect(drawn).top() - UiWindow::scene_rect(button).top(),
                             (row.height - 15) / 2);
        }
        delete button;
    }
}

// The plus of "＋ Thêm liên kết" is the icon set's plus at the label's height; the label shows
// the rest, and a screen reader still hears the whole text.
TEST(ActionButton, LeadingFullWidthPlusIsDrawnAsThePlusIcon) {
    UiWindow ui;
    QQuickItem* button =
        ui.create("import Kavelo\nActionButton { primary: true; text: \"＋ Thêm liên kết\" }");
    ASSERT_NE(button, nullptr);
    QQuickItem* label = ui.get(QStringLiteral("ActionButtonLabel"), button);
    EXPECT_EQ(UiWindow::text_of(label), QString::fromUtf8("Thêm liên kết"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8("＋ Thêm liên kết"));
    QQuickItem* icon = ui.get(QStringLiteral("AppIcon"), ui.get(QStringLiteral("ActionButtonIcon"), button));
    EXPECT_EQ(icon->property("icon").toString(), QStringLiteral("plus"));
    EXPECT_EQ(icon->property("color").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(button->property("text").toString(), QString::fromUtf8("＋ Thêm liên kết"));
    delete button;
}

TEST(ActionButton, ClickRaisesClickedUnlessDisabled) {
    UiWindow ui;
    QQuickItem* button = ui.create(
        "import Kavelo\nActionButton { property int clicks: 0; x: 50; y: 300; text: \"Lưu\"; onClicked: "
        "clicks += 1 }");
    ASSERT_NE(button, nullptr);
    ui.click(button);
    EXPECT_EQ(button->property("clicks").toInt(), 1);
    button->setProperty("disabled", true);
    ui.click(button);
    EXPECT_EQ(button->property("clicks").toInt(), 1);
    button->setProperty("disabled", false);
    ui.click(button);
    EXPECT_EQ(button->property("clicks").toInt(), 2);
}

TEST(ActionButton, DroppingTheTextRemovesLabelAndGap) {
    UiWindow ui;
    QQuickItem* button = ui.create("import Kavelo\nActionButton { icon: \"plus\"; text: \"Thêm\" }");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(ui.find(QStringLiteral("ActionButtonLabel"), button), nullptr);
    button->setProperty("text", QString());
    ui.settle();
    EXPECT_EQ(ui.find(QStringLiteral("ActionButtonLabel"), button), nullptr);
    EXPECT_DOUBLE_EQ(button->implicitWidth(), 43.0);
}

}  // namespace
}  // namespace kavelo::testing
