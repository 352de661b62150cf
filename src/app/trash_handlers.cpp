/*
 * Moves documents between the active list and the trash and deletes them for good. The page's
 * handlers stop while a backup runs, then either ask, leaving a pending action for a run_
 * function, or restore directly. Moves change memory first, then save and refresh. Permanent
 * deletion takes the records out, saves, and removes attachment files only after the save
 * succeeded, otherwise it puts the records back.
 */
#include "app/trash_handlers.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/action_runs.h"
#include "app/data_saving.h"
#include "app/feedback.h"
#include "app/handler_frame.h"
#include "app/refresh.h"
#include "model/categories.h"
#include "model/dates.h"
#include "model/doc_query.h"
#include "model/records.h"
#include "store/attachment_files.h"

namespace kavelo::app {

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// Writes the store, refreshes every view and shows `toast` when the write succeeded.
void save_and_refresh(AppState& state, MainWindow& w, const char* toast) {
    // The views are refreshed even after a failed save, because the change in memory is not undone
    // here; only the toast depends on the write.
    const bool saved = save_data_and_report(state, w, std::nullopt);
    refresh_ui(state, w);
    if (saved) show_toast(w, u8(toast));
}

// The payload is the id of the document to act on, or empty when the whole trash is meant. Nothing
// changes until the pending action is run.
void ask(AppState& s, MainWindow& w, const char* title, const char* message, const char* button,
         ActionKind kind, std::string payload) {
    ask_confirmation(s, w, u8(title), u8(message), u8(button), true,
                     PendingAction{kind, false, std::move(payload)});
}

void on_delete_document(AppState& s, MainWindow& w, const QString& id) {
    if (refuse_while_backup_runs(s, w)) return;
    ask(s, w, "Xóa văn bản", "Chuyển văn bản này vào Thùng rác? Bạn vẫn có thể khôi phục sau đó.", "Xóa",
        ActionKind::MOVE_TO_TRASH, id.toStdString());
}

void on_purge_document(AppState& s, MainWindow& w, const QString& id) {
    if (refuse_while_backup_runs(s, w)) return;
    ask(s, w, "Xóa vĩnh viễn", "Xóa hẳn văn bản này khỏi Thùng rác? Không thể khôi phục.", "Xóa hẳn",
        ActionKind::PURGE, id.toStdString());
}

void on_empty_trash(AppState& s, MainWindow& w) {
    if (refuse_while_backup_runs(s, w)) return;
    ask(s, w, "Dọn sạch thùng rác", "Xóa vĩnh viễn toàn bộ văn bản trong Thùng rác?", "Dọn sạch",
        ActionKind::EMPTY_TRASH, {});
}

// Restoring asks nothing up front. With `force` false, restore_from_trash raises a question only
// when the number is already taken.
void on_restore_document(AppState& s, MainWindow& w, const QString& id) {
    if (refuse_while_backup_runs(s, w)) return;
    restore_from_trash(s, w, id.toStdString(), false);
}

}  // namespace

void run_move_to_trash(AppState& state, MainWindow& window, const std::string& id) {
    auto& docs = state.data.docs;
    // The id is looked up when the action runs, not when the question was asked, so a document
    // that has left the list meanwhile ends this without a save.
    const std::optional<std::size_t> at = model::find_doc_index(docs, id);
    if (!at) return;
    model::Doc doc = model::remove_doc_at(docs, *at);
    doc.deletedAt = model::now_rfc3339();
    model::insert_doc_front(state.data.trash, std::move(doc));
    save_and_refresh(state, window, MOVED_TO_TRASH_TOAST);
}

// An id that is not in the trash does not stop the run: `purged` stays empty, and the save and the
// file removal still take place.
void run_purge(AppState& state, MainWindow& window, const std::string& id) {
    auto& trash = state.data.trash;
    const auto at = std::find_if(trash.begin(), trash.end(), [&](const model::Doc& d) { return d.id == id; });
    std::optional<model::Doc> purged;
    std::size_t position = 0;
    if (at != trash.end()) {
        // Taken before the erase, which invalidates `at`. With a trash of A, B, C, purging B keeps
        // position 1 and leaves A, C; after a failed save B goes back in at 1, which gives A, B, C
        // again.
        position = static_cast<std::size_t>(at - trash.begin());
        purged = std::move(*at);
        trash.erase(at);
    }
    // The files go only once the data file no longer names them; a failed write puts the
    // record back, so that the trash shown, the data file and the files agree.
    const bool saved = save_data_and_report(state, window, std::nullopt);
    if (saved)
        store::remove_attachment_files(state.data_dir, id, state.data);
    else if (purged)
        trash.insert(trash.begin() + static_cast<std::ptrdiff_t>(position), std::move(*purged));
    refresh_ui(state, window);
    if (saved) show_toast(window, u8(PURGED_TOAST));
}

void run_empty_trash(AppState& state, MainWindow& window) {
    // Empties the trash before the save, so that the written file has none of these records. The
    // local list keeps them for their ids and for putting them back.
    std::vector<model::Doc> trashed = std::exchange(state.data.trash, {});
    const bool saved = save_data_and_report(state, window, std::nullopt);
    if (saved) {
        // Only documents still in the store keep their files.
        for (const model::Doc& doc : trashed)
            store::remove_attachment_files(state.data_dir, doc.id, state.data);
    } else {
        // The whole list goes back as it was, in its old order, and no attachment file has been
        // touched.
        state.data.trash = std::move(trashed);
    }
    refresh_ui(state, window);
    if (saved) show_toast(window, u8(TRASH_EMPTIED_TOAST));
}

void run_restore_anyway(AppState& state, MainWindow& window, const std::string& id) {
    restore_from_trash(state, window, id, true);
}

void restore_from_trash(AppState& state, MainWindow& window, const std::string& id, bool force) {
    auto& trash = state.data.trash;
    const std::optional<std::size_t> at = model::find_doc_index(trash, id);
    if (!at) return;
    // Documents are compared by key rather than by raw code. An empty key never counts as a
    // duplicate, so documents without one are restored without a question.
    const std::string key = model::code_key(trash[*at].code);
    if (!force && !key.empty()) {
        for (const model::Doc& active : state.data.docs) {
            if (model::code_key(active.code) != key) continue;
            const QString message = QStringLiteral("Số \"") + QString::fromStdString(key) +
                                    QString::fromUtf8("\" đã có ở văn bản \"") +
                                    QString::fromStdString(active.title.str()) +
                                    QString::fromUtf8("\". Vẫn khôi phục?");
            // The first active document with the same key decides, and the question shows its
            // title. Returning here leaves both lists unchanged; run_restore_anyway later makes
            // the same call with `force` set, which skips this loop.
            ask_confirmation(state, window, u8("Trùng số / ký hiệu"), message, u8("Vẫn khôi phục"), false,
                             PendingAction{ActionKind::RESTORE_ANYWAY, false, id});
            return;
        }
    }
    model::Doc doc = model::remove_doc_at(trash, *at);
    doc.deletedAt.reset();
    model::insert_doc_front(state.data.docs, std::move(doc));
    // Runs after the insertion so that it sees the restored document, whose type or field may have
    // been deleted from the lists while it was in the trash.
    model::ensure_categories(state.data);
    save_and_refresh(state, window, RESTORED_TOAST);
}

void install_trash_handlers(const SharedState& state, MainWindow& window) {
    window.install_on_delete_document(handler_mut(state, window, on_delete_document));
    window.install_on_purge_document(handler_mut(state, window, on_purge_document));
    window.install_on_empty_trash(handler_mut(state, window, on_empty_trash));
    window.install_on_restore_document(handler_mut(state, window, on_restore_document));
}

}  // namespace kavelo::app
