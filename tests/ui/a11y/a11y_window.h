#pragma once

// The real window with the program's own start-up and handlers, read through the
// accessibility interface, over a store the test fills.

#include <string>
#include <vector>

#include "model/records.h"
#include "ui/a11y/a11y_tree.h"
#include "ui/support/ui_harness.h"

namespace kavelo::testing {

// Two documents with Vietnamese values: "doc_a" (starred, with an attachment, every field
// filled) and "doc_b" (no number, no issuing body); "doc_c" lies in the trash; doc_a amends
// doc_b; two document types and one field.
model::Data sample_store();

class A11yWindow {
public:
    explicit A11yWindow(UiWindow::Mode mode = UiWindow::Mode::started);

    UiWindow& ui() { return ui_; }
    app::MainWindow& win() { return ui_.win(); }

    // Replaces the started program's store and pushes it into the window.
    void fill(const model::Data& data);
    void show_section(int section);

    std::vector<Exposed> exposed() { return exposed_in(ui_.quick_window()); }
    // The exposed elements of the first item named `object_name`.
    std::vector<Exposed> exposed(const QString& object_name);
    QAccessibleInterface* node(const std::string& role, const QString& name) {
        return exposed_node(ui_.quick_window(), role, name);
    }

private:
    // The program installs its accessibility interfaces before it loads the window; so does
    // this, since the toolkit keeps the first interface made for an item.
    struct InstalledAccessibility {
        InstalledAccessibility();
    };
    InstalledAccessibility installed_;
    UiWindow ui_;
};

}  // namespace kavelo::testing
