#pragma once

// The controller's one state record, owned by the UI thread, and the cell that shares it
// between the callback handlers. Only `pending_update` is ever handed to a worker thread.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/doc_query.h"
#include "model/records.h"
#include "store/data_writer.h"
#include "updater/release.h"
#include "updater/updater_config.h"

namespace kavelo::app {

// The sidebar section shown.
enum class Section : std::uint8_t {
    OVERVIEW = 0,
    IMPORTANT = 1,
    CLASSIFICATION = 2,
    SETTINGS = 3,
    TRASH = 4
};

// The tab of the classification page.
enum class CategoryTab : std::uint8_t { TYPES = 0, FIELDS = 1, AGENCIES = 2 };

// The open add/edit form.
struct FormState {
    std::optional<std::string> editing_id;             // none for a new document
    std::optional<std::filesystem::path> picked_file;  // chosen and not yet saved
    std::optional<std::filesystem::path> existing_file;
    bool attachment_removed = false;
    bool date_is_default = false;
    // The nine inputs as the form opened them (code, title, type, field, issuer, date, signer,
    // position, note): a form whose inputs differ from these holds the user's typing.
    std::array<std::string, 9> opened_inputs;
};

// What accepting the open confirmation or message runs.
enum class ActionKind : std::uint8_t {
    MESSAGE = 0,
    MOVE_TO_TRASH = 1,
    PURGE = 2,
    EMPTY_TRASH = 3,
    DELETE_CATEGORY = 4,
    IMPORT_BACKUP = 5,
    RESTORE_ANYWAY = 6,
    SAVE_ANYWAY = 7,
    DISCARD_FORM = 8,
};

struct PendingAction {
    ActionKind kind = ActionKind::MESSAGE;
    bool is_type = false;  // DELETE_CATEGORY: the type list (true) or the field list
    std::string payload;   // document id, category name or backup path (UTF-8), by kind
};

// The last scan of the document list. A keystroke whose query extends the scanned one, with
// no other change of the state in between, looks only at these hits.
struct ListScan {
    model::DocFilter filter;
    std::vector<std::uint32_t> hits;
    std::uint64_t change_count = 0;  // AppState::change_count when the scan ran
    bool valid = false;
};

// What the rebuilds derived from the documents, kept for as long as every borrow since the one
// that derived it has changed no document (see ListRebuild in app/refresh.h).
struct DocsDerived {
    std::uint64_t change_count = 0;  // AppState::change_count of the last borrow it holds for
    bool valid = false;
    std::optional<model::SearchArena> search;  // built by the first search
    std::optional<model::DocsSummary> summary;
    std::optional<std::vector<std::string>> issuers;
    // The counts of each classification tab, by CategoryTab.
    std::array<std::optional<std::vector<std::pair<std::string, int>>>, 3> categories;
    // The query the window's trash rows were built for, and how many there are.
    std::optional<std::string> trash_query;
    std::size_t trash_rows = 0;
};

struct AppState {
    std::filesystem::path data_dir;
    bool data_file_ok = true;
    model::Data data;
    std::vector<std::string> link_target_ids;
    std::string search_text;
    std::optional<std::string> detail_doc_id;
    std::optional<std::string> links_doc_id;
    std::optional<FormState> form;
    std::optional<PendingAction> pending_action;
    std::shared_ptr<updater::PendingUpdate> pending_update = std::make_shared<updater::PendingUpdate>();
    std::shared_ptr<std::atomic<std::uint64_t>> recognition_generation =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    // Where the update runs look for releases and which key they trust: the built-in values;
    // tests point it at a loopback server.
    updater::UpdaterConfig updater_config;
    // The steps every save of data.json takes: the real ones; tests put a sink in place that
    // fails as a full disk does.
    store::SaveHooks save_hooks;
    std::size_t page = 0;
    bool auto_ocr = true;
    bool backup_busy = false;
    bool test_recognition_busy = false;
    CategoryTab category_tab = CategoryTab::TYPES;
    std::optional<CategoryTab> unclassified_filter;
    Section section = Section::OVERVIEW;
    // Set by start-up when both data files were unusable and set aside; shown once the
    // window is up.
    std::optional<std::string> startup_warning;
    // Counts the mutable borrows of the state (each may change anything); see ListScan.
    std::uint64_t change_count = 0;
    ListScan last_list_scan;
    DocsDerived docs_derived;
};

// A single-thread shared cell around the state with a borrow check: several read borrows may
// be active at once, a mutable borrow only alone. Breaking that is a programming error and
// stops the program. UI thread only.
class StateCell {
public:
    explicit StateCell(AppState state) : state_(std::move(state)) {}
    StateCell(const StateCell&) = delete;
    StateCell& operator=(const StateCell&) = delete;

    class MutBorrow {
    public:
        explicit MutBorrow(StateCell& cell);
        ~MutBorrow();
        MutBorrow(const MutBorrow&) = delete;
        MutBorrow& operator=(const MutBorrow&) = delete;
        AppState& operator*() const { return cell_.state_; }
        AppState* operator->() const { return &cell_.state_; }

    private:
        StateCell& cell_;
    };

    class ReadBorrow {
    public:
        explicit ReadBorrow(const StateCell& cell);
        ~ReadBorrow();
        ReadBorrow(const ReadBorrow&) = delete;
        ReadBorrow& operator=(const ReadBorrow&) = delete;
        const AppState& operator*() const { return cell_.state_; }
        const AppState* operator->() const { return &cell_.state_; }

    private:
        const StateCell& cell_;
    };

    [[nodiscard]] MutBorrow borrow_mut() { return MutBorrow(*this); }
    [[nodiscard]] ReadBorrow borrow() const { return ReadBorrow(*this); }
    bool borrowed() const { return readers_ > 0 || writer_; }

private:
    AppState state_;
    mutable int readers_ = 0;
    bool writer_ = false;
};

using SharedState = std::shared_ptr<StateCell>;

// The UI thread's slot. set_app_state replaces its content; app_state gives a new handle,
// or null when the slot is empty. UI thread only.
void set_app_state(SharedState state);
SharedState app_state();

}  // namespace kavelo::app
