#include "app/save_handlers.h"

#include <QString>
#include <filesystem>
#include <utility>

#include "app/action_runs.h"
#include "app/data_saving.h"
#include "app/feedback.h"
#include "app/handler_frame.h"
#include "app/refresh.h"
#include "model/categories.h"
#include "model/dates.h"
#include "model/doc_query.h"
#include "model/ids.h"
#include "model/records.h"
#include "platform/new_file.h"
#include "store/attachment_files.h"
#include "text/unicode.h"

namespace kavelo::app {

namespace fs = std::filesystem;

namespace {

std::string trimmed(const QString& text) { return text::trim(text.toStdString()); }

// Copies `picked` beside the document's attachment name, to be put in place once the save
// that names it has succeeded. A failure names the side that failed.
Result<store::PendingAttachment> stage_picked_file(const AppState& state, const std::string& id,
                                                   const fs::path& picked) {
    platform::CopyStep failed_step = platform::CopyStep::READ;
    Result<store::PendingAttachment> staged =
        store::stage_attachment(state.data_dir, id, picked, failed_step);
    if (staged) return staged;
    const char* prefix =
        failed_step == platform::CopyStep::READ ? FILE_READ_FAILED_PREFIX : ATTACHMENT_STORE_FAILED_PREFIX;
    return Result<store::PendingAttachment>::failure(prefix + staged.error());
}

// The attachment fields of a document, put back when the save that changed them failed.
struct AttachmentFields {
    bool hasFile = false;
    model::OptionalText fileName;
    model::OptionalText fileType;
};

AttachmentFields attachment_fields_of(const model::Doc& doc) {
    return {doc.hasFile, doc.fileName, doc.fileType};
}

void put_back(model::Doc& doc, const AttachmentFields& fields) {
    doc.hasFile = fields.hasFile;
    doc.fileName = fields.fileName;
    doc.fileType = fields.fileType;
}

// The first other active document whose number and symbol match `code`.
const model::Doc* duplicate_of(const AppState& state, const std::string& code,
                               const std::optional<std::string>& editing_id) {
    const std::string key = model::code_key(code);
    for (const model::Doc& doc : state.data.docs) {
        if (editing_id && doc.id == *editing_id) continue;
        if (model::code_key(doc.code) == key) return &doc;
    }
    return nullptr;
}

}  // namespace

void apply_form_to_doc(const FormValues& values, model::Doc& doc,
                       const std::optional<StoredAttachment>& attachment, bool attachment_removed) {
    doc.code = values.code;
    doc.title = values.title;
    doc.type = model::SharedText::pooled(values.type);
    doc.field = model::SharedText::pooled(values.field);
    doc.date = model::SharedText::pooled(values.date);
    doc.issuer = model::SharedText::pooled(values.issuer);
    doc.signer = model::SharedText::pooled(values.signer);
    doc.position = model::SharedText::pooled(values.position);
    doc.note = values.note;
    doc.updatedAt = model::now_rfc3339();
    if (attachment) {
        doc.hasFile = true;
        doc.fileName = attachment->file_name;
        doc.fileType = attachment->mime;
    } else if (attachment_removed) {
        doc.hasFile = false;
        doc.fileName.reset();
        doc.fileType.reset();
    }
}

void save_document(AppState& state, MainWindow& w, bool force) {
    if (refuse_while_backup_runs(state, w)) return;
    if (!state.form) return;
    // The state keeps the form until the save has succeeded, so every early stop leaves it open.
    const FormState form = *state.form;

    FormValues values;
    values.title = trimmed(w.form_title());
    if (values.title.empty()) {
        w.set_form_error_text(QString::fromUtf8(TITLE_MISSING_TEXT));
        return;
    }
    const std::optional<std::string> date = model::parse_user_date(w.form_date().toStdString());
    if (!date) {
        const std::optional<std::string> impossible =
            model::impossible_user_date(w.form_date().toStdString());
        w.set_form_error_text(impossible ? QString::fromUtf8(DATE_NOT_REAL_PREFIX) +
                                               QString::fromStdString(*impossible) +
                                               QString::fromUtf8(DATE_NOT_REAL_SUFFIX)
                                         : QString::fromUtf8(DATE_INVALID_TEXT));
        return;
    }
    values.date = *date;
    values.code = trimmed(w.form_code());

    if (!force && !values.code.empty()) {
        if (const model::Doc* other = duplicate_of(state, values.code, form.editing_id)) {
            const QString message = QStringLiteral("Số \"") + QString::fromStdString(values.code) +
                                    QString::fromUtf8("\" đã có ở văn bản \"") +
                                    QString::fromStdString(other->title.str()) +
                                    QString::fromUtf8("\". Vẫn lưu?");
            ask_confirmation(state, w, QString::fromUtf8(DUPLICATE_CODE_TITLE), message,
                             QString::fromUtf8(SAVE_ANYWAY_BUTTON), false,
                             PendingAction{ActionKind::SAVE_ANYWAY, false, {}});
            return;
        }
    }

    const std::string id = form.editing_id ? *form.editing_id : model::new_record_id("doc");

    // A new attachment is only copied here; the earlier one stays on disk until data.json
    // no longer names it.
    std::optional<store::PendingAttachment> pending;
    std::optional<StoredAttachment> attachment;
    if (form.picked_file) {
        Result<store::PendingAttachment> staged = stage_picked_file(state, id, *form.picked_file);
        if (!staged) {
            w.set_form_error_text(QString::fromStdString(staged.error()));
            return;
        }
        pending = std::move(*staged);
        attachment = StoredAttachment{pending->file_name, pending->mime};
    }

    values.type = w.form_type().toStdString();
    values.field = w.form_field().toStdString();
    values.issuer = trimmed(w.form_issuer());
    values.signer = trimmed(w.form_signer());
    values.position = trimmed(w.form_position());
    values.note = trimmed(w.form_note());

    std::optional<AttachmentFields> earlier;
    if (form.editing_id) {
        if (model::Doc* doc = model::find_doc(state.data.docs, id)) {
            earlier = attachment_fields_of(*doc);
            apply_form_to_doc(values, *doc, attachment, form.attachment_removed);
        }
    } else {
        model::Doc doc;
        doc.id = id;
        apply_form_to_doc(values, doc, attachment, form.attachment_removed);
        model::insert_doc_front(state.data.docs, std::move(doc));
    }
    model::ensure_categories(state.data);

    bool saved = save_data_and_report(state, w, id);
    if (saved && pending) {
        if (Status placed = store::commit_attachment(state.data_dir, id, *pending, state.data); !placed) {
            // The earlier attachment is still in place: the record names it again, on disk too.
            w.set_form_error_text(QString::fromUtf8(ATTACHMENT_STORE_FAILED_PREFIX) +
                                  QString::fromStdString(placed.error()));
            if (model::Doc* doc = model::find_doc(state.data.docs, id))
                put_back(*doc, earlier.value_or(AttachmentFields{}));
            static_cast<void>(save_data_and_report(state, w, id));
            saved = false;
        }
    }
    if (saved) {
        if (form.attachment_removed && !pending) {
            store::remove_attachment_files(state.data_dir, id, state.data);
        }
        state.recognition_generation->fetch_add(1);
        state.form.reset();
        w.set_form_recognizing(false);
        w.set_document_form_visible(false);
        refresh_ui(state, w);
        show_toast(w, QString::fromUtf8(DOCUMENT_SAVED_TOAST));
        return;
    }
    // The earlier attachment is still the one on disk: the record in memory names it again,
    // and the form keeps the user's attachment choice for the next attempt.
    if (pending) store::discard_attachment(*pending);
    if (model::Doc* doc = model::find_doc(state.data.docs, id))
        put_back(*doc, earlier.value_or(AttachmentFields{}));
    // The record now exists in memory: saving again must update it, not add a second one.
    FormState kept = form;
    kept.editing_id = id;
    state.form = std::move(kept);
    refresh_ui(state, w);
}

void run_save_anyway(AppState& state, MainWindow& window) { save_document(state, window, true); }

void install_save_handlers(const SharedState& state, MainWindow& window) {
    window.install_on_save_document(
        handler_mut(state, window, [](AppState& s, MainWindow& w) { save_document(s, w, false); }));
}

}  // namespace kavelo::app
