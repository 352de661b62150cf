#include "app/save_handlers.h"

#include <QString>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "app/action_runs.h"
#include "app/data_saving.h"
#include "app/feedback.h"
#include "app/handler_frame.h"
#include "app/refresh.h"
#include "model/attachments.h"
#include "model/categories.h"
#include "model/dates.h"
#include "model/doc_query.h"
#include "model/ids.h"
#include "platform/files.h"
#include "platform/new_file.h"
#include "platform/paths.h"
#include "store/attachment_files.h"
#include "text/unicode.h"

namespace kavelo::app {

namespace fs = std::filesystem;

namespace {

std::string trimmed(const QString& text) { return text::trim(text.toStdString()); }

std::string code_key(std::string_view code) { return text::to_lower(text::trim(code)); }

// Deletes this document's attachment files other than `keep`, sparing any file that another
// document resolves to (ids can share a file stem).
void remove_other_attachment_files(const fs::path& data_dir, const std::string& id, const std::string& keep,
                                   const model::Data& store) {
    const std::string prefix = model::safe_file_stem(id) + ".";
    std::set<std::string> spared{keep};
    for (const auto* list : {&store.docs, &store.trash})
        for (const model::Doc& doc : *list)
            if (doc.id != id)
                if (auto path = store::existing_attachment_path(data_dir, doc))
                    spared.insert(platform::path_to_utf8(path->filename()));
    std::error_code ec;
    fs::directory_iterator it(data_dir / "files", ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        const std::string name = text::make_valid_utf8(platform::path_to_utf8(it->path().filename()));
        if (name.compare(0, prefix.size(), prefix) != 0 || spared.count(name)) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

// Puts a copy of `picked` in place as the document's attachment. The copy goes to a temporary
// file first and replaces the destination by a rename; only then are the document's earlier
// files removed, so a failure at any step keeps the earlier attachment.
Result<StoredAttachment> store_picked_file(const AppState& state, const std::string& id,
                                           const fs::path& picked) {
    std::string name = text::make_valid_utf8(platform::path_to_utf8(picked.filename()));
    if (name.empty()) name = std::string(model::DEFAULT_ATTACHMENT_NAME);
    const fs::path dest = model::attachment_path(state.data_dir, id, name);
    fs::path tmp = dest;
    tmp += ".tmp";
    std::error_code ignored;
    if (Status copied = platform::copy_to_new_file(picked, tmp); !copied) {
        fs::remove(tmp, ignored);
        return Result<StoredAttachment>::failure(FILE_READ_FAILED_PREFIX + copied.error());
    }
    if (Status moved = platform::replace_file(tmp, dest); !moved) {
        fs::remove(tmp, ignored);
        return Result<StoredAttachment>::failure(ATTACHMENT_STORE_FAILED_PREFIX + moved.error());
    }
    remove_other_attachment_files(state.data_dir, id, platform::path_to_utf8(dest.filename()), state.data);
    return StoredAttachment{name, model::mime_type_for(name)};
}

// The first other active document whose number and symbol match `code`.
const model::Doc* duplicate_of(const AppState& state, const std::string& code,
                               const std::optional<std::string>& editing_id) {
    const std::string key = code_key(code);
    for (const model::Doc& doc : state.data.docs) {
        if (editing_id && doc.id == *editing_id) continue;
        if (code_key(doc.code) == key) return &doc;
    }
    return nullptr;
}

}  // namespace

void apply_form_to_doc(const FormValues& values, model::Doc& doc,
                       const std::optional<StoredAttachment>& attachment, bool attachment_removed) {
    doc.code = values.code;
    doc.title = values.title;
    doc.type = values.type;
    doc.field = values.field;
    doc.date = values.date;
    doc.issuer = values.issuer;
    doc.signer = values.signer;
    doc.position = values.position;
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
                                    QString::fromStdString(other->title) + QString::fromUtf8("\". Vẫn lưu?");
            ask_confirmation(state, w, QString::fromUtf8(DUPLICATE_CODE_TITLE), message,
                             QString::fromUtf8(SAVE_ANYWAY_BUTTON), false,
                             PendingAction{ActionKind::SAVE_ANYWAY, false, {}});
            return;
        }
    }

    const std::string id = form.editing_id ? *form.editing_id : model::new_record_id("doc");

    std::optional<StoredAttachment> attachment;
    if (form.picked_file) {
        Result<StoredAttachment> stored = store_picked_file(state, id, *form.picked_file);
        if (!stored) {
            w.set_form_error_text(QString::fromStdString(stored.error()));
            return;
        }
        attachment = std::move(*stored);
    } else if (form.attachment_removed) {
        store::remove_attachment_files(state.data_dir, id, state.data);
    }

    values.type = w.form_type().toStdString();
    values.field = w.form_field().toStdString();
    values.issuer = trimmed(w.form_issuer());
    values.signer = trimmed(w.form_signer());
    values.position = trimmed(w.form_position());
    values.note = trimmed(w.form_note());

    if (form.editing_id) {
        if (model::Doc* doc = model::find_doc(state.data.docs, id)) {
            apply_form_to_doc(values, *doc, attachment, form.attachment_removed);
        }
    } else {
        model::Doc doc;
        doc.id = id;
        apply_form_to_doc(values, doc, attachment, form.attachment_removed);
        model::insert_doc_front(state.data.docs, std::move(doc));
    }
    model::ensure_categories(state.data);

    if (save_data_and_report(state, w, id)) {
        state.recognition_generation->fetch_add(1);
        state.form.reset();
        w.set_form_recognizing(false);
        w.set_document_form_visible(false);
        refresh_ui(state, w);
        show_toast(w, QString::fromUtf8(DOCUMENT_SAVED_TOAST));
        return;
    }
    // The record now exists in memory: saving again must update it, not add a second one.
    FormState kept = form;
    kept.editing_id = id;
    kept.picked_file.reset();
    kept.attachment_removed = false;
    // The file just stored replaces the earlier one, which is gone from disk.
    if (attachment) kept.existing_file = model::attachment_path(state.data_dir, id, attachment->file_name);
    state.form = std::move(kept);
    refresh_ui(state, w);
}

void run_save_anyway(AppState& state, MainWindow& window) { save_document(state, window, true); }

void install_save_handlers(const SharedState& state, MainWindow& window) {
    window.install_on_save_document(
        handler_mut(state, window, [](AppState& s, MainWindow& w) { save_document(s, w, false); }));
}

}  // namespace kavelo::app
