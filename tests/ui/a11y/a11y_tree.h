#pragma once

// Reads the window the way a screen reader does: through Qt's accessibility interface, from
// the window's interface down, children in order. Only the exposed elements are kept: texts,
// lists and the standard widgets, while shown; the items that merely lay them out are passed
// through, and the inner elements of a standard widget (a combo box's text, a check box's
// indicator) are the widget's own business and are not visited.
//
// The tests run on the offscreen platform, where Qt's accessibility never becomes active, so the
// Controls add no roles or names of their own: what the walk finds is what the QML declares.

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <ostream>
#include <string>
#include <vector>

namespace kavelo::testing {

// One exposed element: its role as a screen reader names it, its name, and for a text input
// its placeholder (the hint it reports as its description; empty for every other role).
struct Exposed {
    std::string role;
    std::string name;
    std::string placeholder;
    bool operator==(const Exposed&) const = default;
};
void PrintTo(const Exposed& e, std::ostream* os);

// "text", "list", "combo box", "check box", "text input", or the role's number for any other
// role a screen reader would meet (which no form of the program should show).
std::string role_name(QAccessible::Role role);

Exposed exposed_of(QAccessibleInterface* node);

// The exposed elements under `root` (itself excluded), in tree order.
std::vector<Exposed> exposed_under(QAccessibleInterface* root);
std::vector<Exposed> exposed_in(QQuickWindow* window);
// The exposed elements that belong to `item`'s component: itself and its descendants, in the
// window's tree order.
std::vector<Exposed> exposed_in(QQuickItem* item);

// The exposed element interfaces under `root`, in the same order as exposed_under.
std::vector<QAccessibleInterface*> exposed_nodes(QAccessibleInterface* root);

// The first exposed node in `window` with that role and name, or null.
QAccessibleInterface* exposed_node(QQuickWindow* window, const std::string& role, const QString& name);

// The node's action names, as its action interface lists them (empty without one).
QStringList action_names(QAccessibleInterface* node);
// Performs `action` on the node; false when the node does not list it.
bool do_action(QAccessibleInterface* node, const QString& action);

std::string str(const QString& text);

}  // namespace kavelo::testing
