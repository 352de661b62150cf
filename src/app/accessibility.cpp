#include "app/accessibility.h"

#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QAccessible>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace kavelo::app {

namespace {

// The nearest character boundary at or before `offset`, within the text: a selection or an
// edit never splits a character, a surrogate pair or a base letter from its combining marks.
int character_boundary(const QString& text, int offset) {
    offset = std::clamp(offset, 0, static_cast<int>(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(offset);
    if (finder.isAtBoundary()) return offset;
    return std::max(0, static_cast<int>(finder.toPreviousBoundary()));
}

// A text input (TextField, TextInput) or the text edit (TextArea, TextEdit).
class TextInputAccessible : public QAccessibleQuickItem, public QAccessibleEditableTextInterface {
public:
    explicit TextInputAccessible(QQuickItem* input) : QAccessibleQuickItem(input) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::EditableTextInterface && role() == QAccessible::EditableText) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleQuickItem::interface_cast(type);
    }

    void deleteText(int start_offset, int end_offset) override {
        replaceText(start_offset, end_offset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

    // The change reaches the input as one input-method commit that replaces the range: the
    // input applies its own rules (length limit, read-only) and, as for typing, raises its
    // edited notification once, with the whole new text, and only when the text changed.
    void replaceText(int start_offset, int end_offset, const QString& text) override {
        QQuickItem* input = item();
        if (!input->isEnabled() || input->property("readOnly").toBool()) return;
        const QString current = QAccessibleQuickItem::text(QAccessible::Value);
        const int from = character_boundary(current, std::min(start_offset, end_offset));
        const int to = character_boundary(current, std::max(start_offset, end_offset));
        input->setProperty("cursorPosition", from);
        QInputMethodEvent commit;
        commit.setCommitString(text, 0, to - from);
        QCoreApplication::sendEvent(input, &commit);
    }

    // The input holds one selection: setting it and adding one both replace it.
    void setSelection(int selection_index, int start_offset, int end_offset) override {
        if (selection_index == 0) select(start_offset, end_offset);
    }
    void addSelection(int start_offset, int end_offset) override { select(start_offset, end_offset); }
    void removeSelection(int selection_index) override {
        if (selection_index == 0) QMetaObject::invokeMethod(item(), "deselect");
    }

private:
    // The anchor goes to `anchor`, the cursor to `cursor`, either way round.
    void select(int anchor, int cursor) {
        const QString current = QAccessibleQuickItem::text(QAccessible::Value);
        QMetaObject::invokeMethod(item(), "select", Q_ARG(int, character_boundary(current, anchor)),
                                  Q_ARG(int, character_boundary(current, cursor)));
    }
};

// Tells a screen reader that a combo box's list opened or closed.
class ExpandedStateNotifier : public QObject {
    Q_OBJECT
public:
    ExpandedStateNotifier(QQuickItem* combo, QObject* popup) : QObject(combo), combo_(combo) {
        connect(popup, SIGNAL(visibleChanged()), this, SLOT(report()));
    }

private slots:
    void report() {
        if (!combo_ || !QAccessible::isActive()) return;
        QAccessible::State changed;
        changed.expanded = true;
        QAccessibleStateChangeEvent event(combo_.data(), changed);
        QAccessible::updateAccessibility(&event);
    }

private:
    QPointer<QQuickItem> combo_;
};

// The toolkit's actions of an item with `action` first, unless the toolkit offers it already.
QStringList with_action_first(QStringList names, const QString& action) {
    if (!names.contains(action)) names.prepend(action);
    return names;
}

class ComboBoxAccessible : public QAccessibleQuickItem {
public:
    explicit ComboBoxAccessible(QQuickItem* combo) : QAccessibleQuickItem(combo) {
        if (QObject* list = popup()) new ExpandedStateNotifier(combo, list);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleQuickItem::state();
        state.expandable = true;
        state.expanded = is_open();
        return state;
    }

    QStringList actionNames() const override {
        return with_action_first(QAccessibleQuickItem::actionNames(),
                                 QAccessibleActionInterface::showMenuAction());
    }

    // Opens the list as a click does: not while the box is disabled, and an open list stays open.
    void doAction(const QString& action_name) override {
        if (action_name != QAccessibleActionInterface::showMenuAction()) {
            QAccessibleQuickItem::doAction(action_name);
            return;
        }
        QObject* list = popup();
        if (!list || !item()->isEnabled() || is_open()) return;
        QMetaObject::invokeMethod(list, "open");
    }

private:
    QObject* popup() const { return item()->property("popup").value<QObject*>(); }
    bool is_open() const {
        QObject* list = popup();
        return list && list->property("visible").toBool();
    }
};

// An entry of a combo box's open list (the toolkit gives it no action of its own). Press does
// what a click does: while the entry is enabled it reports the click, and the combo box picks
// the entry and closes its list.
class ListEntryAccessible : public QAccessibleQuickItem {
public:
    explicit ListEntryAccessible(QQuickItem* entry) : QAccessibleQuickItem(entry) {}

    QStringList actionNames() const override {
        return with_action_first(QAccessibleQuickItem::actionNames(),
                                 QAccessibleActionInterface::pressAction());
    }

    void doAction(const QString& action_name) override {
        if (action_name != QAccessibleActionInterface::pressAction()) {
            QAccessibleQuickItem::doAction(action_name);
            return;
        }
        if (item()->isEnabled()) QMetaObject::invokeMethod(item(), "clicked");
    }
};

// Asked before the toolkit's own factory, for each class of the object from the most derived
// up; an item the toolkit would not expose is left to it (and so stays unexposed).
QAccessibleInterface* program_accessible(const QString& class_name, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible) return nullptr;
    if (class_name == QLatin1String("QQuickTextInput") || class_name == QLatin1String("QQuickTextEdit")) {
        return new TextInputAccessible(item);
    }
    if (class_name == QLatin1String("QQuickComboBox")) return new ComboBoxAccessible(item);
    if (class_name == QLatin1String("QQuickItemDelegate")) return new ListEntryAccessible(item);
    return nullptr;
}

}  // namespace

void install_accessibility() { QAccessible::installFactory(program_accessible); }

}  // namespace kavelo::app

#include "accessibility.moc"
