#include "ui/a11y/a11y_tree.h"

#include <QAccessibleActionInterface>

namespace kavelo::testing {

namespace {

// Roles the program's layout items and the window itself carry; a reader passes over them.
bool is_structure(QAccessible::Role role) {
    return role == QAccessible::NoRole || role == QAccessible::Client || role == QAccessible::Pane ||
           role == QAccessible::Window;
}

// Standard widgets answer for their inner elements themselves.
bool is_widget(QAccessible::Role role) {
    return role == QAccessible::ComboBox || role == QAccessible::CheckBox ||
           role == QAccessible::EditableText;
}

void visit(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& out) {
    const int count = node->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* child = node->child(i);
        // A screen reader skips what is not shown (a hidden item and everything in it).
        if (!child || !child->isValid() || child->state().invisible) continue;
        const QAccessible::Role role = child->role();
        if (!is_structure(role)) out.push_back(child);
        if (!is_widget(role)) visit(child, out);
    }
}

}  // namespace

void PrintTo(const Exposed& e, std::ostream* os) {
    *os << e.role << " \"" << e.name << "\"";
    if (!e.placeholder.empty()) *os << " (placeholder \"" << e.placeholder << "\")";
}

Exposed exposed_of(QAccessibleInterface* node) {
    const QAccessible::Role role = node->role();
    return {role_name(role), str(node->text(QAccessible::Name)),
            role == QAccessible::EditableText ? str(node->text(QAccessible::Description)) : std::string()};
}

std::string str(const QString& text) { return text.toStdString(); }

std::string role_name(QAccessible::Role role) {
    switch (role) {
        case QAccessible::StaticText:
            return "text";
        case QAccessible::List:
            return "list";
        case QAccessible::ComboBox:
            return "combo box";
        case QAccessible::CheckBox:
            return "check box";
        case QAccessible::EditableText:
            return "text input";
        default:
            return "role " + std::to_string(static_cast<int>(role));
    }
}

std::vector<QAccessibleInterface*> exposed_nodes(QAccessibleInterface* root) {
    std::vector<QAccessibleInterface*> out;
    if (root) visit(root, out);
    return out;
}

std::vector<Exposed> exposed_under(QAccessibleInterface* root) {
    std::vector<Exposed> out;
    for (QAccessibleInterface* node : exposed_nodes(root)) {
        out.push_back(exposed_of(node));
    }
    return out;
}

std::vector<Exposed> exposed_in(QQuickWindow* window) {
    return exposed_under(QAccessible::queryAccessibleInterface(window));
}

std::vector<Exposed> exposed_in(QQuickItem* item) {
    // Items that only lay others out have no interface of their own, so the component's
    // elements are picked from the window's walk, which keeps their order.
    std::vector<Exposed> out;
    if (!item || !item->window()) return out;
    for (QAccessibleInterface* node : exposed_nodes(QAccessible::queryAccessibleInterface(item->window()))) {
        auto* node_item = qobject_cast<QQuickItem*>(node->object());
        if (node_item && (node_item == item || item->isAncestorOf(node_item))) {
            out.push_back(exposed_of(node));
        }
    }
    return out;
}

QAccessibleInterface* exposed_node(QQuickWindow* window, const std::string& role, const QString& name) {
    for (QAccessibleInterface* node : exposed_nodes(QAccessible::queryAccessibleInterface(window))) {
        if (role_name(node->role()) == role && node->text(QAccessible::Name) == name) return node;
    }
    return nullptr;
}

QStringList action_names(QAccessibleInterface* node) {
    QAccessibleActionInterface* actions = node ? node->actionInterface() : nullptr;
    return actions ? actions->actionNames() : QStringList();
}

bool do_action(QAccessibleInterface* node, const QString& action) {
    if (!action_names(node).contains(action)) return false;
    node->actionInterface()->doAction(action);
    return true;
}

}  // namespace kavelo::testing
