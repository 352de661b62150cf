#include "app/form_handlers.h"

#include <QString>
#include <QStringList>
#include <array>
#include <filesystem>
#include <string>
#include <utility>

#include "app/action_runs.h"
#include "app/data_saving.h"
#include "app/desktop_services.h"
#include "app/feedback.h"
#include "app/handler_frame.h"
#include "app/qt_text.h"
#include "app/recognition_runs.h"
#include "model/attachments.h"
#include "model/dates.h"
#include "model/doc_query.h"
#include "platform/paths.h"
#include "text/unicode.h"

namespace kavelo::app {

namespace fs = std::filesystem;

namespace {

QStringList choices_with_blank(const std::vector<std::string>& entries) {
    QStringList out{QString()};
    for (const std::string& entry : entries) out << to_qstring(entry);
    return out;
}

QString display_name(const fs::path& chosen) {
    const std::string name = platform::path_to_utf8(chosen.filename());
    if (name.empty() || text::make_valid_utf8(name) != name) return QString::fromUtf8(UNNAMED_FILE);
    return to_qstring(name);
}

void bump_generation(AppState& state) { state.recognition_generation->fetch_add(1); }

std::array<std::string, 9> form_inputs(const MainWindow& w) {
    return {to_utf8(w.form_code()),   to_utf8(w.form_title()),    to_utf8(w.form_type()),
            to_utf8(w.form_field()),  to_utf8(w.form_issuer()),   to_utf8(w.form_date()),
            to_utf8(w.form_signer()), to_utf8(w.form_position()), to_utf8(w.form_note())};
}

// Whether closing would lose something the user did: an input changed since the form opened,
// a file chosen or the attachment removed.
bool form_has_changes(const AppState& s, const MainWindow& w) {
    if (!s.form) return false;
    return s.form->picked_file || s.form->attachment_removed || form_inputs(w) != s.form->opened_inputs;
}

void fill_new(MainWindow& w) {
    w.set_form_is_edit(false);
    w.set_form_code({});
    w.set_form_title({});
    w.set_form_type({});
    w.set_form_field({});
    w.set_form_issuer({});
    w.set_form_date(to_qstring(model::format_display_date(model::today_iso_date())));
    w.set_form_signer({});
    w.set_form_position({});
    w.set_form_note({});
    w.set_form_has_attachment(false);
    w.set_form_attachment_name({});
}

void fill_edit(MainWindow& w, const model::Doc& doc) {
    w.set_form_is_edit(true);
    w.set_form_code(to_qstring(doc.code));
    w.set_form_title(to_qstring(doc.title));
    w.set_form_type(to_qstring(doc.type));
    w.set_form_field(to_qstring(doc.field));
    w.set_form_issuer(to_qstring(doc.issuer));
    w.set_form_date(to_qstring(model::format_display_date(doc.date)));
    w.set_form_signer(to_qstring(doc.signer));
    w.set_form_position(to_qstring(doc.position));
    w.set_form_note(to_qstring(doc.note));
    w.set_form_has_attachment(doc.hasFile);
    w.set_form_attachment_name(doc.fileName ? to_qstring(*doc.fileName) : QString());
}

void on_pick_attachment(const SharedState& cell, MainWindow& w) {
    // The dialog runs with no borrow of the state held.
    const std::optional<fs::path> chosen = choose_file_to_open(
        {file_filter(ATTACHMENT_FILTER_NAME, model::extensions_in(model::FileGroup::DOCUMENT)),
         file_filter(IMAGE_FILTER_NAME, model::extensions_in(model::FileGroup::IMAGE))});
    if (!chosen) return;
    auto s = cell->borrow_mut();
    bump_generation(*s);
    if (s->form) {
        s->form->picked_file = *chosen;
        s->form->attachment_removed = false;
    }
    w.set_form_has_attachment(true);
    w.set_form_attachment_name(QString::fromUtf8(NEW_FILE_PREFIX) + display_name(*chosen));
    if (s->auto_ocr) {
        start_recognition(*s, w, false);
    } else {
        w.set_form_recognizing(false);
    }
}

void on_remove_attachment(AppState& s, MainWindow& w) {
    bump_generation(s);
    w.set_form_recognizing(false);
    if (s.form) {
        s.form->picked_file.reset();
        s.form->existing_file.reset();
        s.form->attachment_removed = true;
    }
    w.set_form_has_attachment(false);
    w.set_form_attachment_name({});
}

void close_document_form(AppState& s, MainWindow& w) {
    bump_generation(s);
    s.form.reset();
    w.set_form_recognizing(false);
    w.set_document_form_visible(false);
}

// Escape, a click beside the form, its close button and "Hủy" all come here: a form that holds
// the user's changes is closed only once the user agrees to lose them.
void on_close_document_form(AppState& s, MainWindow& w) {
    if (form_has_changes(s, w)) {
        ask_confirmation(s, w, QString::fromUtf8(DISCARD_FORM_TITLE), QString::fromUtf8(DISCARD_FORM_MESSAGE),
                         QString::fromUtf8(DISCARD_FORM_BUTTON), true,
                         PendingAction{ActionKind::DISCARD_FORM, false, {}});
        return;
    }
    close_document_form(s, w);
}

}  // namespace

void run_discard_form(AppState& state, MainWindow& window) { close_document_form(state, window); }

void open_document_form(AppState& state, MainWindow& window, const std::optional<std::string>& id) {
    if (refuse_while_backup_runs(state, window)) return;
    bump_generation(state);
    window.set_form_type_choices(choices_with_blank(state.data.types));
    window.set_form_field_choices(choices_with_blank(state.data.fields));
    window.set_form_error_text({});
    window.set_form_status_text({});
    window.set_form_status_is_error(false);
    window.set_form_recognizing(false);

    FormState form;
    if (id) {
        const model::Doc* doc = model::find_doc(state.data.docs, *id);
        if (!doc) return;
        fill_edit(window, *doc);
        form.editing_id = doc->id;
        if (doc->hasFile && doc->fileName) {
            form.existing_file = model::attachment_path(state.data_dir, doc->id, *doc->fileName);
        }
        form.date_is_default = false;
    } else {
        fill_new(window);
        form.date_is_default = true;
    }
    form.opened_inputs = form_inputs(window);
    state.form = std::move(form);
    window.set_document_form_visible(true);
}

void install_form_handlers(const SharedState& state, MainWindow& window) {
    window.install_on_new_document(handler_mut(
        state, window, [](AppState& s, MainWindow& w) { open_document_form(s, w, std::nullopt); }));
    window.install_on_edit_document(handler_mut(
        state, window,
        [](AppState& s, MainWindow& w, const QString& id) { open_document_form(s, w, id.toStdString()); }));
    window.install_on_pick_attachment(handler_staged(state, window, on_pick_attachment));
    window.install_on_remove_attachment(handler_mut(state, window, on_remove_attachment));
    window.install_on_close_document_form(handler_mut(state, window, on_close_document_form));
}

}  // namespace kavelo::app
