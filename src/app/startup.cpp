#include "app/startup.h"

#include <QString>
#include <QtGlobal>

#include <string>
#include <system_error>
#include <utility>

#include "app/feedback.h"
#include "app/handler_frame.h"
#include "app/refresh.h"
#include "app/settings.h"
#include "model/categories.h"
#include "model/dates.h"
#include "model/search_text.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "store/backup_import.h"
#include "store/data_file.h"

namespace kavelo::app {

namespace fs = std::filesystem;

namespace {

bool path_exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

std::optional<model::Data> read_store(const fs::path& file) {
    // Only a regular file, read without blocking and within the data file's limit.
    Result<std::string> bytes = platform::read_file(file, store::DATA_FILE_MAX_BYTES);
    if (!bytes) return std::nullopt;
    Result<model::Data> data = store::parse_data(*bytes);
    if (!data) return std::nullopt;
    return std::move(*data);
}

void set_aside(const fs::path& file, const std::string& stamp) {
    if (!path_exists(file)) return;
    fs::path target = file;
    target += std::string(store::SET_ASIDE_MARK) + stamp;
    std::error_code ec;
    fs::rename(file, target, ec);  // a failure leaves the file under its name; the store starts empty anyway
}

}  // namespace

fs::path resolve_data_dir() {
    if (std::optional<fs::path> roaming = platform::roaming_app_data_dir()) {
        return *roaming / DATA_DIR_NAME;
    }
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    if (ec) here = ".";
    fs::path absolute = fs::absolute(here, ec);
    return (ec ? here : absolute) / DATA_DIR_NAME;
}

platform::InstanceLock lock_data_dir(const fs::path& data_dir) {
    std::error_code ec;
    fs::create_directories(data_dir, ec);  // a failure shows as the lock's own
    return platform::InstanceLock::take(data_dir);
}

LoadedStore load_store(const fs::path& data_dir) {
    const fs::path data_file = data_dir / std::string(store::DATA_FILE);
    const fs::path bak_file = data_dir / std::string(store::DATA_BAK_FILE);
    LoadedStore out;
    if (std::optional<model::Data> data = read_store(data_file)) {
        out.data = std::move(*data);
        out.data_file_ok = true;
        return out;
    }
    const bool data_exists = path_exists(data_file);
    out.data_file_ok = !data_exists;
    if (std::optional<model::Data> data = read_store(bak_file)) {
        out.data = std::move(*data);
        return out;
    }
    if (!data_exists && !path_exists(bak_file)) return out;  // first run
    const std::string stamp = model::local_file_stamp();
    set_aside(data_file, stamp);
    set_aside(bak_file, stamp);
    out.set_aside = true;
    return out;
}

PreparedStore prepare_store(const fs::path& data_dir) {
    store::recover_interrupted_restore(data_dir);  // before `files` is created below
    std::error_code ec;
    fs::create_directories(data_dir / FILES_DIR_NAME, ec);  // a failure shows later as failed saves

    PreparedStore prepared{data_dir, load_store(data_dir)};
    model::Data& data = prepared.loaded.data;
    model::ensure_categories(data);
    // The trash's texts wait for the trash to be searched: most runs never do.
    model::fill_missing_search_texts(data.docs);
    // Lists read one entry at a time may hold room for more; the reader's buffers are gone,
    // and what the allocator kept of them goes back to the system.
    data.trash.shrink_to_fit();
    data.relations.shrink_to_fit();
    platform::return_free_memory();
    return prepared;
}

SharedState start_app_in(MainWindow& window, const fs::path& data_dir) {
    return start_app_with(window, prepare_store(data_dir));
}

SharedState start_app_with(MainWindow& window, PreparedStore prepared) {
    LoadedStore& loaded = prepared.loaded;
    const fs::path& data_dir = prepared.data_dir;
    AppState state;
    state.data_dir = data_dir;
    state.data_file_ok = loaded.data_file_ok;
    state.data = std::move(loaded.data);
    state.auto_ocr = read_auto_ocr_setting(data_dir);
    if (loaded.set_aside) state.startup_warning = DATA_SET_ASIDE_TEXT;

    auto cell = std::make_shared<StateCell>(std::move(state));
    set_app_state(cell);
    {
        auto s = cell->borrow_mut();
        refresh_ui(*s, window);
    }
    install_handlers(cell, window);
    const std::vector<std::string> problems = window.handler_problems();
    if (!problems.empty()) qFatal("callback wiring is broken: %s", problems.front().c_str());
    return cell;
}

SharedState start_app(MainWindow& window) { return start_app_in(window, resolve_data_dir()); }

void show_startup_warning(const SharedState& state, MainWindow& window) {
    auto s = state->borrow_mut();
    if (!s->startup_warning) return;
    const QString text = QString::fromStdString(*s->startup_warning);
    s->startup_warning.reset();
    show_message(*s, window, QString::fromUtf8(DATA_SET_ASIDE_TITLE), text);
}

}  // namespace kavelo::app
