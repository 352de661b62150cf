#include "app/data_saving.h"

#include <QString>
#include <vector>

#include "app/feedback.h"
#include "model/doc_query.h"
#include "model/search_text.h"
#include "store/data_file.h"
#include "store/data_writer.h"

namespace kavelo::app {

bool save_data_and_report(AppState& state, MainWindow& window, const std::optional<std::string>& touched_id) {
    if (touched_id) {
        model::Doc* doc = model::find_doc(state.data.docs, *touched_id);
        if (!doc) doc = model::find_doc(state.data.trash, *touched_id);
        if (doc) model::rebuild_search_text(*doc);
    }
    store::StoreLocation location{state.data_dir, state.data_file_ok};
    const Status saved = store::save_data_with(location, state.data, state.save_hooks);
    state.data_file_ok = location.data_file_ok;
    if (saved) return true;
    show_message(state, window, QString::fromUtf8(SAVE_FAILED_TITLE),
                 QString::fromUtf8(SAVE_FAILED_PREFIX) + QString::fromStdString(saved.error()));
    return false;
}

bool refuse_while_backup_runs(AppState& state, MainWindow& window) {
    if (!state.backup_busy) return false;
    show_message(state, window, QString::fromUtf8(BACKUP_BUSY_TITLE), QString::fromUtf8(BACKUP_BUSY_MESSAGE));
    return true;
}

}  // namespace kavelo::app
