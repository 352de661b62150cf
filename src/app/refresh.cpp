#include "app/refresh.h"

#include "app/qt_text.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/categories.h"
#include "model/dates.h"
#include "model/doc_query.h"
#include "model/folding.h"
#include "model/search_text.h"
#include "platform/paths.h"
#include "text/collate.h"
#include "text/unicode.h"
#include "updater/updater_config.h"

namespace kavelo::app {

namespace {

QStringList with_first(const char* first, const std::vector<std::string>& rest) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(rest.size()) + 1);
    list.append(QString::fromUtf8(first));
    for (const std::string& s : rest) list.append(to_qstring(s));
    return list;
}

QStringList to_list(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& s : texts) list.append(to_qstring(s));
    return list;
}

DocRow doc_row(const model::Doc& doc, int number) {
    DocRow row;
    row.code = to_qstring(doc.code);
    row.date = to_qstring(model::display_date_or_dash(doc.date));
    row.doc_type = to_qstring(doc.type);
    row.field = to_qstring(doc.field);
    row.file_name = doc.fileName ? to_qstring(*doc.fileName) : QString();
    row.has_file = doc.hasFile;
    row.id = to_qstring(doc.id);
    row.issuer = to_qstring(doc.issuer);
    row.note = to_qstring(doc.note);
    row.number = number;
    row.position = to_qstring(doc.position);
    row.signer = to_qstring(doc.signer);
    row.starred = doc.starred;
    row.title = to_qstring(doc.title);
    return row;
}

model::CategoryField category_field(CategoryTab tab) {
    switch (tab) {
        case CategoryTab::TYPES:
            return model::CategoryField::TYPE;
        case CategoryTab::FIELDS:
            return model::CategoryField::FIELD;
        case CategoryTab::AGENCIES:
            return model::CategoryField::ISSUER;
    }
    return model::CategoryField::TYPE;
}

}  // namespace

const char* section_title(Section section) {
    switch (section) {
        case Section::OVERVIEW:
            return "Tổng quan";
        case Section::IMPORTANT:
            return "Quan trọng";
        case Section::CLASSIFICATION:
            return "Phân loại văn bản";
        case Section::SETTINGS:
            return "Thiết lập";
        case Section::TRASH:
            return "Thùng rác";
    }
    return "Tổng quan";
}

const char* category_tab_label(CategoryTab tab) {
    switch (tab) {
        case CategoryTab::TYPES:
            return "Loại văn bản";
        case CategoryTab::FIELDS:
            return "Lĩnh vực";
        case CategoryTab::AGENCIES:
            return "Cơ quan ban hành";
    }
    return "Loại văn bản";
}

QString unclassified_caption(CategoryTab tab) {
    return QString::fromUtf8("Đang lọc: Chưa phân loại (") + QString::fromUtf8(category_tab_label(tab)) +
           QStringLiteral(")");
}

std::string folded_query(const AppState& state) { return model::fold_query(state.search_text); }

model::DocFilter document_filter(const AppState& state, const MainWindow& window) {
    auto choice = [](const QString& text, const char* all) {
        std::string value = to_utf8(text);
        return value == all ? std::string() : value;
    };
    model::DocFilter filter;
    filter.starred_only = state.section == Section::IMPORTANT;
    if (state.unclassified_filter) filter.unclassified = category_field(*state.unclassified_filter);
    filter.issuer = choice(window.agency_filter(), ALL_AGENCIES);
    filter.type = choice(window.type_filter(), ALL_TYPES);
    filter.field = choice(window.field_filter(), ALL_FIELDS);
    filter.year = choice(window.year_filter(), ALL_YEARS);
    filter.query = folded_query(state);
    return filter;
}

namespace {

// The facts derived from the documents, kept when `how` says that no document changed since
// the previous borrow and that borrow or this one derived them; otherwise emptied, with the
// last scan of the document list.
DocsDerived& docs_derived(AppState& state, ListRebuild how) {
    DocsDerived& derived = state.docs_derived;
    const bool holds =
        how == ListRebuild::SAME_DATA && derived.valid &&
        (derived.change_count == state.change_count || derived.change_count + 1 == state.change_count);
    if (!holds) {
        derived = DocsDerived{};
        derived.valid = true;
        state.last_list_scan.valid = false;
    }
    derived.change_count = state.change_count;
    return derived;
}

// The document list, with `derived` already brought up to date for this borrow; `same_data`
// when the documents are as in the previous borrow.
void rebuild_document_list(AppState& state, MainWindow& window, DocsDerived& derived, bool same_data) {
    model::DocFilter filter = document_filter(state, window);
    const std::vector<model::Doc>& docs = state.data.docs;
    ListScan& last = state.last_list_scan;
    const bool kept = last.valid && same_data;
    // Searches while the documents stay as they are read their texts from one arena; the
    // first search after a change scans the documents' own texts.
    if (same_data && !filter.query.empty() && !derived.search) derived.search.emplace(docs);
    const model::SearchArena* arena = derived.search ? &*derived.search : nullptr;
    std::vector<std::uint32_t> hits;
    if (kept && filter == last.filter) {
        hits = std::move(last.hits);
    } else if (kept && filter.narrows(last.filter)) {
        hits = model::filter_docs_among(docs, filter, last.hits, arena);
    } else {
        hits = model::filter_docs(docs, filter, arena);
    }
    const std::size_t n = hits.size();
    const std::size_t pages = std::max<std::size_t>(1, (n + PAGE_SIZE - 1) / PAGE_SIZE);
    if (state.page >= pages) state.page = pages - 1;
    const std::size_t start = state.page * PAGE_SIZE;
    const std::size_t shown = n > start ? std::min(PAGE_SIZE, n - start) : 0;

    std::vector<DocRow> rows;
    rows.reserve(shown);
    for (std::size_t k = 0; k < shown; ++k)
        rows.push_back(doc_row(docs[hits[start + k]], static_cast<int>(start + k + 1)));
    last.filter = std::move(filter);
    last.hits = std::move(hits);
    last.change_count = state.change_count;
    last.valid = true;

    window.set_match_count(static_cast<int>(n));
    window.set_unclassified_filter_text(
        state.unclassified_filter ? unclassified_caption(*state.unclassified_filter) : QString());
    if (state.section == Section::OVERVIEW || state.section == Section::IMPORTANT) {
        window.set_result_count(static_cast<int>(n));
    }
    window.set_page_number(static_cast<int>(state.page + 1));
    window.set_page_count(static_cast<int>(pages));
    window.set_document_rows(std::move(rows));
    window.set_empty_list_text(QString::fromUtf8(docs.empty() ? EMPTY_STORE_TEXT : NO_MATCH_TEXT));
}

}  // namespace

void refresh_document_list(AppState& state, MainWindow& window, ListRebuild how) {
    DocsDerived& derived = docs_derived(state, how);
    rebuild_document_list(state, window, derived, how == ListRebuild::SAME_DATA);
}

void prepare_search(AppState& state) {
    DocsDerived& derived = docs_derived(state, ListRebuild::SAME_DATA);
    if (!derived.search && state.data.docs.size() >= model::PARALLEL_SCAN_MIN_DOCS) {
        derived.search.emplace(state.data.docs);
    }
}

void refresh_trash_list(AppState& state, MainWindow& window, ListRebuild how) {
    DocsDerived& derived = docs_derived(state, how);
    std::string query = folded_query(state);
    // The rows the window has are still right: the trash and the query are as they were.
    if (derived.trash_query != query) {
        if (!query.empty()) model::fill_missing_search_texts(state.data.trash);
        const model::QueryMatcher matcher(query);
        std::vector<TrashItem> rows;
        for (const model::Doc& doc : state.data.trash) {
            if (!matcher.matches(doc)) continue;
            rows.push_back(
                TrashItem{to_qstring(doc.code),
                          doc.deletedAt ? to_qstring(*doc.deletedAt) : QString::fromUtf8(NO_DELETION_TIME),
                          to_qstring(doc.type), to_qstring(doc.id), to_qstring(doc.title)});
        }
        derived.trash_rows = rows.size();
        derived.trash_query = std::move(query);
        if (state.section == Section::TRASH) window.set_result_count(static_cast<int>(derived.trash_rows));
        window.set_trash_rows(std::move(rows));
    } else if (state.section == Section::TRASH) {
        window.set_result_count(static_cast<int>(derived.trash_rows));
    }
}

void refresh_category_lists(AppState& state, MainWindow& window, ListRebuild how) {
    const std::string query = folded_query(state);
    const model::CategoryField field = category_field(state.category_tab);
    std::optional<std::vector<std::pair<std::string, int>>>& counted =
        docs_derived(state, how).categories[static_cast<std::size_t>(state.category_tab)];
    if (!counted) {
        std::vector<std::pair<std::string, int>> all;
        for (const auto& [name, count] : model::count_categories(state.data.docs, field, UNCLASSIFIED_NAME))
            all.emplace_back(name, count);
        counted = std::move(all);
    }
    // Count by name first, then filter each distinct name once: the query tests the name only.
    std::vector<std::pair<std::string_view, int>> entries;
    int total = 0;
    for (const auto& [name, count] : *counted) {
        if (!query.empty() && model::fold_accents(name).find(query) == std::string::npos) continue;
        entries.emplace_back(name, count);
        total += count;
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        const int order = text::collate(a.first, b.first);  // Vietnamese order, then the bytes
        return order != 0 ? order < 0 : a.first < b.first;
    });
    std::vector<CategoryItem> rows;
    rows.reserve(entries.size());
    for (const auto& [name, count] : entries) rows.push_back(CategoryItem{count, to_qstring(name)});
    if (state.section == Section::CLASSIFICATION) window.set_result_count(total);
    window.set_category_rows(std::move(rows));
}

void refresh_ui(AppState& state, MainWindow& window, ListRebuild how) {
    const model::Data& data = state.data;
    DocsDerived& derived = docs_derived(state, how);
    window.set_current_section(static_cast<int>(state.section));
    window.set_page_title(QString::fromUtf8(section_title(state.section)));
    window.set_app_version(QString::fromUtf8(updater::CURRENT_VERSION));
    window.set_category_tab(static_cast<int>(state.category_tab));
    window.set_data_folder(to_qstring(platform::path_to_utf8(state.data_dir)));
    window.set_auto_ocr_enabled(state.auto_ocr);
    window.set_backup_busy(state.backup_busy);
    window.set_document_count(static_cast<int>(data.docs.size()));
    if (!derived.summary) derived.summary = model::summarize_docs(data.docs);
    if (!derived.issuers) derived.issuers = text::sort_vietnamese(model::distinct_issuers(data.docs));
    const model::DocsSummary& summary = *derived.summary;
    window.set_starred_count(static_cast<int>(summary.starred));
    window.set_type_count(static_cast<int>(data.types.size()));
    window.set_field_count(static_cast<int>(summary.distinct_fields));
    window.set_trash_count(static_cast<int>(data.trash.size()));
    window.set_agency_choices(with_first(ALL_AGENCIES, *derived.issuers));
    window.set_type_choices(with_first(ALL_TYPES, data.types));

    window.set_year_choices(with_first(ALL_YEARS, summary.years));
    window.set_field_choices(with_first(ALL_FIELDS, data.fields));

    rebuild_document_list(state, window, derived, how == ListRebuild::SAME_DATA);
    window.set_type_list(to_list(data.types));
    window.set_field_list(to_list(data.fields));
    // The classification counts and the trash rows are built when their section is shown:
    // a million documents make them costly, and nothing else shows them. The derived facts
    // now hold for this borrow, whatever `how` said.
    if (state.section == Section::CLASSIFICATION)
        refresh_category_lists(state, window, ListRebuild::SAME_DATA);
    if (state.section == Section::TRASH) refresh_trash_list(state, window, ListRebuild::SAME_DATA);
}

void reset_filters(AppState& state, MainWindow& window) {
    window.set_search_text(QString());
    window.set_agency_filter(QString::fromUtf8(ALL_AGENCIES));
    window.set_type_filter(QString::fromUtf8(ALL_TYPES));
    window.set_year_filter(QString::fromUtf8(ALL_YEARS));
    window.set_field_filter(QString::fromUtf8(ALL_FIELDS));
    state.search_text.clear();
    state.unclassified_filter.reset();
}

}  // namespace kavelo::app
