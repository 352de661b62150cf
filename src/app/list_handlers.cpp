#include "app/list_handlers.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

#include "app/handler_frame.h"
#include "app/refresh.h"
#include "text/unicode.h"

namespace kavelo::app {

namespace {

void on_search_changed(AppState& s, MainWindow& w, const QString& text) {
    s.unclassified_filter.reset();
    s.search_text = text.toStdString();
    s.page = 0;
    // The window's search_text belongs to the popup that raised this; it is not written here.
    switch (s.section) {
        case Section::CLASSIFICATION:
            refresh_category_lists(s, w, ListRebuild::SAME_DATA);
            return;
        case Section::TRASH:
            refresh_trash_list(s, w, ListRebuild::SAME_DATA);
            return;
        case Section::SETTINGS:
            if (!text::trim(s.search_text).empty()) {
                s.section = Section::OVERVIEW;
                refresh_ui(s, w, ListRebuild::SAME_DATA);
            } else {
                refresh_document_list(s, w, ListRebuild::SAME_DATA);
            }
            return;
        case Section::OVERVIEW:
        case Section::IMPORTANT:
            refresh_document_list(s, w, ListRebuild::SAME_DATA);
            return;
    }
}

void on_filter_by_category(AppState& s, MainWindow& w, const QString& name) {
    reset_filters(s, w);
    if (name == QString::fromUtf8(UNCLASSIFIED_NAME)) {
        s.unclassified_filter = s.category_tab;
    } else {
        switch (s.category_tab) {
            case CategoryTab::TYPES:
                w.set_type_filter(name);
                break;
            case CategoryTab::FIELDS:
                w.set_field_filter(name);
                break;
            case CategoryTab::AGENCIES:
                w.set_agency_filter(name);
                break;
        }
    }
    s.section = Section::OVERVIEW;
    s.page = 0;
    refresh_ui(s, w, ListRebuild::SAME_DATA);
}

void on_select_section(AppState& s, MainWindow& w, int section) {
    const auto value = static_cast<unsigned>(section);
    s.section = value <= 4 ? static_cast<Section>(value) : Section::OVERVIEW;
    s.page = 0;
    refresh_ui(s, w, ListRebuild::SAME_DATA);
}

void on_select_category_tab(AppState& s, MainWindow& w, int tab) {
    s.category_tab = tab == 1 ? CategoryTab::FIELDS : tab == 2 ? CategoryTab::AGENCIES : CategoryTab::TYPES;
    s.unclassified_filter.reset();
    w.set_category_tab(static_cast<int>(s.category_tab));
    refresh_category_lists(s, w, ListRebuild::SAME_DATA);
}

}  // namespace

void install_list_handlers(const SharedState& state, MainWindow& window) {
    window.install_on_search_changed(handler_mut(state, window, on_search_changed));
    window.install_on_next_page(handler_mut(state, window, [](AppState& s, MainWindow& w) {
        ++s.page;
        refresh_document_list(s, w, ListRebuild::SAME_DATA);
    }));
    window.install_on_previous_page(handler_mut(state, window, [](AppState& s, MainWindow& w) {
        if (s.page == 0) return;
        --s.page;
        refresh_document_list(s, w, ListRebuild::SAME_DATA);
    }));
    window.install_on_clear_filters(handler_mut(state, window, [](AppState& s, MainWindow& w) {
        reset_filters(s, w);
        s.page = 0;
        refresh_document_list(s, w, ListRebuild::SAME_DATA);
    }));
    window.install_on_clear_unclassified_filter(handler_mut(state, window, [](AppState& s, MainWindow& w) {
        s.unclassified_filter.reset();
        s.page = 0;
        refresh_document_list(s, w, ListRebuild::SAME_DATA);
    }));
    window.install_on_filter_by_category(handler_mut(state, window, on_filter_by_category));
    window.install_on_select_section(handler_mut(state, window, on_select_section));
    window.install_on_select_category_tab(handler_mut(state, window, on_select_category_tab));
    // Opening the search gets a large store's texts ready, so that the popup's own frame takes
    // that time instead of the first keystroke. Skipped while a handler holds the state.
    QObject::connect(&window, &MainWindow::search_popup_visibleChanged, &window,
                     [state, weak = QPointer<MainWindow>(&window)] {
                         MainWindow* w = weak.data();
                         if (!w || !w->search_popup_visible() || state->borrowed()) return;
                         run_guarded(state, w, [&] {
                             auto s = state->borrow_mut();
                             prepare_search(*s);
                         });
                     });
}

}  // namespace kavelo::app
