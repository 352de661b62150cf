#include "app/relation_handlers.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "app/data_saving.h"
#include "app/handler_frame.h"
#include "app/qt_text.h"
#include "model/dates.h"
#include "model/doc_query.h"
#include "model/folding.h"
#include "model/ids.h"
#include "text/unicode.h"

namespace kavelo::app {

namespace {

std::string cut_to_chars(const std::string& text, std::size_t max_chars) {
    std::u32string cps = text::to_code_points(text);
    if (cps.size() <= max_chars) return text;
    cps.resize(max_chars);
    return text::from_code_points(cps);
}

std::string target_label(const model::Doc& doc) {
    return doc.code.empty() ? doc.title.str() : doc.code + LABEL_SEPARATOR + doc.title;
}

void on_show_detail(AppState& s, MainWindow& w, const QString& id) {
    show_document_detail(s, w, id.toStdString());
}

void on_close_detail(AppState& s, MainWindow& w) {
    s.detail_doc_id.reset();
    w.set_detail_dialog_visible(false);
}

void on_open_relations_dialog(AppState& s, MainWindow& w, const QString& qid) {
    const model::Doc* doc = model::find_doc(s.data.docs, qid.toStdString());
    if (!doc) return;
    s.links_doc_id = doc->id;
    w.set_links_subtitle(to_qstring(doc->type + " " + doc->code + LABEL_SEPARATOR + doc->title));
    QStringList kinds;
    for (const model::RelationKind& kind : model::RELATION_KINDS)
        kinds << to_qstring(std::string(kind.label));
    w.set_link_kind_choices(kinds);
    w.set_link_kind_index(DEFAULT_LINK_KIND_INDEX);
    w.set_link_direction_index(0);
    w.set_link_filter_text({});
    refresh_links_dialog(s, w, QString());
    w.set_relations_dialog_visible(true);
}

void on_close_relations_dialog(AppState& s, MainWindow& w) {
    s.links_doc_id.reset();
    w.set_relations_dialog_visible(false);
}

void on_link_filter_changed(AppState& s, MainWindow& w, const QString& text) {
    refresh_links_dialog(s, w, text);
}

// After a change, written or not: the dialogs show what memory holds.
void refresh_after_change(AppState& s, MainWindow& w, bool detail_of_any) {
    const std::optional<std::string> links = s.links_doc_id;
    refresh_links_dialog(s, w, w.link_filter_text());
    if (s.detail_doc_id && (detail_of_any || s.detail_doc_id == links)) {
        const std::string detail = *s.detail_doc_id;
        show_document_detail(s, w, detail);
    }
}

void on_add_relation(AppState& s, MainWindow& w) {
    if (refuse_while_backup_runs(s, w)) return;
    if (!s.links_doc_id) return;
    const std::string self = *s.links_doc_id;
    const int index = w.link_target_index();
    if (index < 0 || static_cast<std::size_t>(index) >= s.link_target_ids.size()) return;
    const std::string target = s.link_target_ids[static_cast<std::size_t>(index)];
    if (target.empty() || target == self) return;
    const int kind_index = w.link_kind_index();
    const std::string kind =
        kind_index >= 0 && kind_index < static_cast<int>(model::RELATION_KINDS.size())
            ? std::string(model::RELATION_KINDS[static_cast<std::size_t>(kind_index)].key)
            : std::string("related");
    const bool outgoing = w.link_direction_index() == 0;
    const std::string& from = outgoing ? self : target;
    const std::string& to = outgoing ? target : self;
    const bool exists =
        std::any_of(s.data.relations.begin(), s.data.relations.end(),
                    [&](const model::Relation& r) { return r.from == from && r.to == to && r.type == kind; });
    if (exists) return;
    s.data.relations.push_back(
        model::Relation{model::new_record_id("rel"), from, to, kind, model::now_rfc3339()});
    static_cast<void>(save_data_and_report(s, w, std::nullopt));
    refresh_after_change(s, w, false);
}

void on_remove_relation(AppState& s, MainWindow& w, const QString& relation_id) {
    if (refuse_while_backup_runs(s, w)) return;
    const std::string id = relation_id.toStdString();
    std::erase_if(s.data.relations, [&](const model::Relation& r) { return r.id == id; });
    static_cast<void>(save_data_and_report(s, w, std::nullopt));
    refresh_after_change(s, w, true);
}

}  // namespace

std::vector<RelationItem> relation_rows(const AppState& state, const std::string& doc_id,
                                        RelationRowForm form) {
    std::vector<RelationItem> rows;
    if (state.data.docs.empty()) return rows;
    for (const model::Relation& rel : state.data.relations) {
        const bool outgoing = rel.from == doc_id;
        if (!outgoing && rel.to != doc_id) continue;
        const model::Doc* other = model::find_doc(state.data.docs, outgoing ? rel.to : rel.from);
        if (!other) continue;
        const std::string label = model::relation_kind_label(rel.type);
        RelationItem row;
        row.id = to_qstring(rel.id);
        const std::string kind_label = outgoing ? label : INCOMING_RELATION_PREFIX + text::to_lower(label);
        row.kind_label = to_qstring(kind_label);
        row.other_id = to_qstring(other->id);
        if (form == RelationRowForm::DETAIL) {
            row.other_text = to_qstring(other->code.empty() ? other->title : other->code);
        } else {
            row.other_text = to_qstring(kind_label + ": " + other->code + " " + other->title);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void show_document_detail(AppState& state, MainWindow& w, const std::string& id) {
    const model::Doc* doc = model::find_doc(state.data.docs, id);
    if (!doc) return;
    state.detail_doc_id = id;
    w.set_detail_id(to_qstring(doc->id));
    w.set_detail_title(to_qstring(doc->title));
    w.set_detail_code(to_qstring(doc->code));
    w.set_detail_issuer(to_qstring(doc->issuer));
    w.set_detail_date(to_qstring(model::display_date_or_dash(doc->date)));
    w.set_detail_type(to_qstring(doc->type));
    w.set_detail_field(to_qstring(doc->field));
    w.set_detail_signer(to_qstring(doc->signer));
    w.set_detail_position(to_qstring(doc->position));
    w.set_detail_note(to_qstring(doc->note));
    w.set_detail_has_file(doc->hasFile);
    w.set_detail_relation_rows(relation_rows(state, id, RelationRowForm::DETAIL));
    w.set_detail_dialog_visible(true);
}

void refresh_links_dialog(AppState& state, MainWindow& w, const QString& filter) {
    if (!state.links_doc_id) return;
    const std::string self = *state.links_doc_id;
    const std::string query = model::fold_accents(text::trim(filter.toStdString()));
    std::vector<std::string> ids{std::string()};
    QStringList choices{QString::fromUtf8(LINK_TARGET_PLACEHOLDER)};
    for (const model::Doc& doc : state.data.docs) {
        if (ids.size() > LINK_TARGET_LIMIT) break;
        if (doc.id == self) continue;
        const std::string label = target_label(doc);
        if (!query.empty() && model::fold_accents(label).find(query) == std::string::npos) continue;
        ids.push_back(doc.id.str());
        choices << to_qstring(cut_to_chars(label, LINK_LABEL_MAX_CHARS));
    }
    state.link_target_ids = std::move(ids);
    w.set_link_target_choices(choices);
    w.set_link_target_index(0);
    w.set_link_rows(relation_rows(state, self, RelationRowForm::LINKS));
}

void install_relation_handlers(const SharedState& state, MainWindow& window) {
    window.install_on_show_detail(handler_mut(state, window, on_show_detail));
    window.install_on_close_detail(handler_mut(state, window, on_close_detail));
    window.install_on_open_relations_dialog(handler_mut(state, window, on_open_relations_dialog));
    window.install_on_link_filter_changed(handler_mut(state, window, on_link_filter_changed));
    window.install_on_add_relation(handler_mut(state, window, on_add_relation));
    window.install_on_remove_relation(handler_mut(state, window, on_remove_relation));
    window.install_on_close_relations_dialog(handler_mut(state, window, on_close_relations_dialog));
}

}  // namespace kavelo::app
