#include "app/refresh.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/categories.h"
#include "model/dates.h"
#include "model/folding.h"
#include "model/search_text.h"
#include "platform/paths.h"
#include "text/unicode.h"
#include "updater/updater_config.h"

namespace kavelo::app {

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool is_all(const std::string& filter, const char* all) { return filter.empty() || filter == all; }

bool blank(std::string_view s) { return text::trim(s).empty(); }

QStringList with_first(const char* first, const std::vector<std::string>& rest) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(rest.size()) + 1);
    list.append(QString::fromUtf8(first));
    for (const std::string& s : rest) list.append(q(s));
    return list;
}

QStringList to_list(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& s : texts) list.append(q(s));
    return list;
}

DocRow doc_row(const model::Doc& doc, int number) {
    DocRow row;
    row.code = q(doc.code);
    row.date = q(model::display_date_or_dash(doc.date));
    row.doc_type = q(doc.type);
    row.field = q(doc.field);
    row.file_name = doc.fileName ? q(*doc.fileName) : QString();
    row.has_file = doc.hasFile;
    row.id = q(doc.id);
    row.issuer = q(doc.issuer);
    row.note = q(doc.note);
    row.number = number;
    row.position = q(doc.position);
    row.signer = q(doc.signer);
    row.starred = doc.starred;
    row.title = q(doc.title);
    return row;
}

bool matches_query(const model::Doc& doc, const std::string& query) {
    if (query.empty()) return true;
    if (!doc.cached_search_text.empty()) return doc.cached_search_text.find(query) != std::string::npos;
    return model::doc_search_text(doc).find(query) != std::string::npos;
}

}  // namespace

const char* section_title(Section section) {
    switch (section) {
    case Section::OVERVIEW: return "Tổng quan";
    case Section::IMPORTANT: return "Quan trọng";
    case Section::CLASSIFICATION: return "Phân loại văn bản";
    case Section::SETTINGS: return "Thiết lập";
    case Section::TRASH: return "Thùng rác";
    }
    return "Tổng quan";
}

const char* category_tab_label(CategoryTab tab) {
    switch (tab) {
    case CategoryTab::TYPES: return "Loại văn bản";
    case CategoryTab::FIELDS: return "Lĩnh vực";
    case CategoryTab::AGENCIES: return "Cơ quan ban hành";
    }
    return "Loại văn bản";
}

QString unclassified_caption(CategoryTab tab) {
    return QString::fromUtf8("Đang lọc: Chưa phân loại (") + QString::fromUtf8(category_tab_label(tab)) +
           QStringLiteral(")");
}

std::optional<std::string_view> date_year(std::string_view date) {
    if (date.size() < 4) return std::nullopt;
    if (date.size() > 4 && (static_cast<unsigned char>(date[4]) & 0xC0) == 0x80) return std::nullopt;
    return date.substr(0, 4);
}

bool DocumentFilter::passes(const model::Doc& doc) const {
    if (section == Section::IMPORTANT && !doc.starred) return false;
    if (unclassified) {
        const std::string& value = *unclassified == CategoryTab::TYPES    ? doc.type
                                   : *unclassified == CategoryTab::FIELDS ? doc.field
                                                                          : doc.issuer;
        if (!blank(value)) return false;
    }
    if (!is_all(agency, ALL_AGENCIES) && agency != doc.issuer) return false;
    if (!is_all(type, ALL_TYPES) && type != doc.type) return false;
    if (!is_all(field, ALL_FIELDS) && field != doc.field) return false;
    if (!is_all(year, ALL_YEARS)) {
        if (year.size() != 4) return false;
        const std::optional<std::string_view> doc_year = date_year(doc.date);
        if (!doc_year || *doc_year != year) return false;
    }
    return matches_query(doc, query);
}

std::optional<std::size_t> DocumentFilter::next(const std::vector<model::Doc>& docs, std::size_t from) const {
    for (std::size_t i = from; i < docs.size(); ++i) {
        if (passes(docs[i])) return i;
    }
    return std::nullopt;
}

std::string folded_query(const AppState& state) { return model::fold_accents(text::trim(state.search_text)); }

void refresh_document_list(AppState& state, MainWindow& window) {
    DocumentFilter filter;
    filter.section = state.section;
    filter.unclassified = state.unclassified_filter;
    filter.query = folded_query(state);
    filter.agency = window.agency_filter().toStdString();
    filter.type = window.type_filter().toStdString();
    filter.year = window.year_filter().toStdString();
    filter.field = window.field_filter().toStdString();

    const std::vector<model::Doc>& docs = state.data.docs;
    std::vector<std::size_t> hits;
    for (std::optional<std::size_t> i = filter.next(docs, 0); i; i = filter.next(docs, *i + 1)) hits.push_back(*i);
    const std::size_t n = hits.size();
    const std::size_t pages = std::max<std::size_t>(1, (n + PAGE_SIZE - 1) / PAGE_SIZE);
    if (state.page >= pages) state.page = pages - 1;
    const std::size_t start = state.page * PAGE_SIZE;
    const std::size_t shown = n > start ? std::min(PAGE_SIZE, n - start) : 0;

    std::vector<DocRow> rows;
    rows.reserve(shown);
    for (std::size_t k = 0; k < shown; ++k) rows.push_back(doc_row(docs[hits[start + k]], static_cast<int>(start + k + 1)));

    window.set_match_count(static_cast<int>(n));
    window.set_unclassified_filter_text(state.unclassified_filter ? unclassified_caption(*state.unclassified_filter)
                                                                  : QString());
    if (state.section == Section::OVERVIEW || state.section == Section::IMPORTANT) {
        window.set_result_count(static_cast<int>(n));
    }
    window.set_page_number(static_cast<int>(state.page + 1));
    window.set_page_count(static_cast<int>(pages));
    window.set_document_rows(std::move(rows));
    window.set_empty_list_text(QString::fromUtf8(docs.empty() ? EMPTY_STORE_TEXT : NO_MATCH_TEXT));
}

void refresh_trash_list(AppState& state, MainWindow& window) {
    const std::string query = folded_query(state);
    std::vector<TrashItem> rows;
    for (const model::Doc& doc : state.data.trash) {
        if (!matches_query(doc, query)) continue;
        rows.push_back(TrashItem{q(doc.code), doc.deletedAt ? q(*doc.deletedAt) : QString::fromUtf8(NO_DELETION_TIME),
                                 q(doc.type), q(doc.id), q(doc.title)});
    }
    if (state.section == Section::TRASH) window.set_result_count(static_cast<int>(rows.size()));
    window.set_trash_rows(std::move(rows));
}

void refresh_category_lists(AppState& state, MainWindow& window) {
    const std::string query = folded_query(state);
    const CategoryTab tab = state.category_tab;
    // Count by name first, then filter each distinct name once: the query tests the name only.
    std::unordered_map<std::string_view, int> counts;
    for (const model::Doc& doc : state.data.docs) {
        const std::string& value = tab == CategoryTab::TYPES ? doc.type : tab == CategoryTab::FIELDS ? doc.field : doc.issuer;
        const std::string_view name = blank(value) ? std::string_view(UNCLASSIFIED_NAME) : std::string_view(value);
        ++counts[name];
    }
    std::vector<std::pair<std::string_view, int>> entries;
    int total = 0;
    for (const auto& [name, count] : counts) {
        if (!query.empty() && model::fold_accents(name).find(query) == std::string::npos) continue;
        entries.emplace_back(name, count);
        total += count;
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return a.first < b.first;  // bytewise
    });
    std::vector<CategoryItem> rows;
    rows.reserve(entries.size());
    for (const auto& [name, count] : entries) rows.push_back(CategoryItem{count, q(name)});
    if (state.section == Section::CLASSIFICATION) window.set_result_count(total);
    window.set_category_rows(std::move(rows));
}

void refresh_ui(AppState& state, MainWindow& window) {
    const model::Data& data = state.data;
    window.set_current_section(static_cast<int>(state.section));
    window.set_page_title(QString::fromUtf8(section_title(state.section)));
    window.set_app_version(QString::fromUtf8(updater::CURRENT_VERSION));
    window.set_category_tab(static_cast<int>(state.category_tab));
    window.set_data_folder(q(platform::path_to_utf8(state.data_dir)));
    window.set_auto_ocr_enabled(state.auto_ocr);
    window.set_backup_busy(state.backup_busy);
    window.set_document_count(static_cast<int>(data.docs.size()));
    window.set_starred_count(static_cast<int>(
        std::count_if(data.docs.begin(), data.docs.end(), [](const model::Doc& d) { return d.starred; })));
    window.set_type_count(static_cast<int>(data.types.size()));
    std::unordered_set<std::string_view> fields;
    for (const model::Doc& doc : data.docs) {
        if (!doc.field.empty()) fields.insert(doc.field);
    }
    window.set_field_count(static_cast<int>(fields.size()));
    window.set_trash_count(static_cast<int>(data.trash.size()));
    window.set_agency_choices(with_first(ALL_AGENCIES, model::distinct_issuers(data.docs)));
    window.set_type_choices(with_first(ALL_TYPES, data.types));

    std::unordered_set<std::string_view> year_set;
    for (const model::Doc& doc : data.docs) {
        if (std::optional<std::string_view> year = date_year(doc.date)) year_set.insert(*year);
    }
    std::vector<std::string> years(year_set.begin(), year_set.end());
    std::sort(years.begin(), years.end(), std::greater<>());
    window.set_year_choices(with_first(ALL_YEARS, years));
    window.set_field_choices(with_first(ALL_FIELDS, data.fields));

    refresh_document_list(state, window);
    refresh_category_lists(state, window);
    window.set_type_list(to_list(data.types));
    window.set_field_list(to_list(data.fields));
    refresh_trash_list(state, window);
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
