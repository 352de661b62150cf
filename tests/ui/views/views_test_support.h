#pragma once

// Shared pieces of the view tests: a window whose store is filled through the real start-up,
// realistic Vietnamese documents, and small item helpers.

#include <QQuickItem>
#include <QString>

#include <string>
#include <vector>

#include "model/records.h"
#include "ui/support/ui_harness.h"

namespace kavelo::testing {

// A document with realistic Vietnamese values, varied by `i`; ids are "doc_<i>".
model::Doc sample_doc(int i);
std::vector<model::Doc> sample_docs(int count);
// A store of `count` sample documents and an empty trash.
model::Data sample_store(int count);

// How far a list view is scrolled from its first row, in px.
qreal scrolled_by(QQuickItem* list);

// The UI window with the real controller over a store written before start-up.
class ViewsWindow {
public:
    explicit ViewsWindow(const model::Data& data = {});
    ~ViewsWindow();
    ViewsWindow(const ViewsWindow&) = delete;
    ViewsWindow& operator=(const ViewsWindow&) = delete;

    UiWindow& ui() { return ui_; }
    app::MainWindow& win() { return ui_.win(); }

    // Replaces every handler by a recorder, so user actions only land in calls().
    void record_calls();
    const std::vector<std::string>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }

    // Shows a section the way the sidebar does (through the controller) and returns its page.
    QQuickItem* show_section(int section);
    // Opens the quick-search popup the way the header's button does and returns it.
    QQuickItem* open_search();

    void resize(int width, int height);

private:
    UiWindow ui_{UiWindow::Mode::started};
    std::vector<std::string> calls_;
};

// Every item below `under` whose class is `class_name` (as the meta-object names it).
std::vector<QQuickItem*> items_of_class(QQuickItem* under, const char* class_name);
// The first item below `under` with the given `text` property, or null.
QQuickItem* item_with_text(QQuickItem* under, const QString& text);

QString u8(const char* utf8);

// Types `text` key by key into the window's focused item.
void type_text(UiWindow& ui, const QString& text);

}  // namespace kavelo::testing
