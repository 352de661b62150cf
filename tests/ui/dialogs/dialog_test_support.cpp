#include "ui/dialogs/dialog_test_support.h"

#include <QColor>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace kavelo::testing {

QQuickItem* create_body(UiWindow& ui, const QString& type, const QVariantMap& inputs, int width, int height) {
    if (!ui.quick_window()) return nullptr;
    ui.quick_window()->resize(width, height);
    ui.settle();
    const QString qml =
        QStringLiteral("import QtQuick\nimport Kavelo\n%1 { window_width: %2; window_height: %3 }\n")
            .arg(type)
            .arg(width)
            .arg(height);
    QQuickItem* body = ui.create(qml.toUtf8());
    if (!body) return nullptr;
    body->setZ(1000);
    for (auto it = inputs.begin(); it != inputs.end(); ++it) {
        EXPECT_TRUE(body->setProperty(it.key().toUtf8().constData(), it.value()))
            << "no input " << str(it.key());
    }
    ui.settle();
    return body;
}

SignalLog::SignalLog(QObject* body, const std::vector<const char*>& signatures) {
    for (const char* signature : signatures) {
        const std::string code = std::string("2") + signature;
        auto spy = std::make_unique<QSignalSpy>(body, code.c_str());
        EXPECT_TRUE(spy->isValid()) << "no signal " << signature;
        std::string name(signature);
        name = name.substr(0, name.find('('));
        entries_.push_back({name, std::move(spy)});
    }
}

std::vector<std::string> SignalLog::take() {
    std::vector<std::string> out;
    for (Entry& entry : entries_) {
        for (const QList<QVariant>& args : *entry.spy) {
            std::string call = entry.name;
            if (!args.isEmpty()) {
                call += "(";
                for (qsizetype i = 0; i < args.size(); ++i) {
                    if (i > 0) call += ", ";
                    call += "\"" + args[i].toString().toStdString() + "\"";
                }
                call += ")";
            }
            out.push_back(call);
        }
        entry.spy->clear();
    }
    return out;
}

void type_text(UiWindow& ui, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(ui.quick_window(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(ui.quick_window(), &release);
    }
    ui.settle();
}

std::unique_ptr<QStandardItemModel> relation_model(const std::vector<RelationRowData>& rows) {
    auto model = std::make_unique<QStandardItemModel>();
    model->setItemRoleNames({{Qt::UserRole, "id"},
                             {Qt::UserRole + 1, "kind_label"},
                             {Qt::UserRole + 2, "other_id"},
                             {Qt::UserRole + 3, "other_text"}});
    for (const RelationRowData& row : rows) {
        auto* item = new QStandardItem;
        item->setData(row.id, Qt::UserRole);
        item->setData(row.kind_label, Qt::UserRole + 1);
        item->setData(row.other_id, Qt::UserRole + 2);
        item->setData(row.other_text, Qt::UserRole + 3);
        model->appendRow(item);
    }
    return model;
}

namespace {

void collect_non_plain(QQuickItem* item, std::vector<std::string>& out) {
    const QString class_name = QString::fromLatin1(item->metaObject()->className());
    // QQuickText and QQuickTextEdit carry a textFormat; 0 is plain text.
    const QVariant format = item->property("textFormat");
    // A standard widget's placeholder shows the program's own fixed hint, never stored data.
    const QQuickItem* parent = item->parentItem();
    const bool is_placeholder =
        parent && parent->property("placeholderText").isValid() &&
        parent->property("placeholderText").toString() == item->property("text").toString();
    if (format.isValid() && !is_placeholder &&
        (class_name.contains(QLatin1String("QQuickText")) || item->inherits("QQuickText") ||
         item->inherits("QQuickTextEdit"))) {
        if (format.toInt() != 0) {
            out.push_back(str(item->objectName()) + ": " + str(item->property("text").toString()));
        }
    }
    for (QQuickItem* child : item->childItems()) collect_non_plain(child, out);
}

}  // namespace

std::vector<std::string> non_plain_texts(QQuickItem* root) {
    std::vector<std::string> out;
    if (root) collect_non_plain(root, out);
    return out;
}

void scroll_into_view(UiWindow& ui, QQuickItem* item) {
    for (QQuickItem* up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable") || !up->property("interactive").toBool()) continue;
        const double content_height = up->property("contentHeight").toDouble();
        const double top = item->mapToItem(up, QPointF(0, 0)).y() + up->property("contentY").toDouble();
        const double wanted = std::clamp(top - 20, 0.0, std::max(0.0, content_height - up->height()));
        up->setProperty("contentY", wanted);
        ui.settle();
        return;
    }
}

std::string colour_of(const QQuickItem* item, const char* property) {
    if (!item) return "(none)";
    return item->property(property).value<QColor>().name().toStdString();
}

std::string str(const QString& text) { return text.toStdString(); }

}  // namespace kavelo::testing
