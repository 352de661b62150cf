#pragma once

// Helpers of the dialog body tests: a body created on its own over the real window, a record
// of the signals it raises, typing real text, and the rows model the controller hands over.

#include <QObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <string>
#include <vector>

#include "ui/support/ui_harness.h"

namespace kavelo::testing {

// Creates the body component `type` in the window, over the window's whole area, with `inputs`
// set on it; the window is resized to width x height first.
QQuickItem* create_body(UiWindow& ui, const QString& type, const QVariantMap& inputs, int width = 1120,
                        int height = 700);

// Records the body's own signals: take() gives "name" or "name(arg, ...)" for every emission
// since the last take(), grouped by signal in the order the signals were named.
class SignalLog {
public:
    // `signatures` as for SIGNAL(), without the code prefix: "close_requested()",
    // "remove_requested(QString)".
    SignalLog(QObject* body, const std::vector<const char*>& signatures);
    std::vector<std::string> take();

private:
    struct Entry {
        std::string name;
        std::unique_ptr<QSignalSpy> spy;
    };
    std::vector<Entry> entries_;
};

// Types `text` into the item with active focus, one key event per character.
void type_text(UiWindow& ui, const QString& text);

// A rows model with the roles of a relation row (id, kind_label, other_id, other_text).
struct RelationRowData {
    QString id;
    QString kind_label;
    QString other_id;
    QString other_text;
};
std::unique_ptr<QStandardItemModel> relation_model(const std::vector<RelationRowData>& rows);

// Every text item (Text, and the texts inside standard widgets) under `root` whose format is not
// plain text, as "objectName: text".
std::vector<std::string> non_plain_texts(QQuickItem* root);

// Scrolls the nearest scrolling ancestor of `item` so that the item's top shows.
void scroll_into_view(UiWindow& ui, QQuickItem* item);

// The colour property of an item as #rrggbb.
std::string colour_of(const QQuickItem* item, const char* property = "color");

std::string str(const QString& text);

}  // namespace kavelo::testing
