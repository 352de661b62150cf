#pragma once

// Start-up: the data folder, the store with its fallbacks, the settings, the one AppState,
// the first push into the window and the handlers of every callback.

#include <filesystem>

#include "app/app_state.h"
#include "app/main_window.h"
#include "model/records.h"
#include "platform/instance_lock.h"

namespace kavelo::app {

// Told to the user once the window is up when both data files had to be set aside.
inline constexpr const char* DATA_SET_ASIDE_TITLE = "Không đọc được dữ liệu đã lưu";
inline constexpr const char* DATA_SET_ASIDE_TEXT =
    "Không đọc được dữ liệu đã lưu (data.json và bản dự phòng đều hỏng). Ứng dụng mở kho trống; "
    "file hỏng đã được giữ lại với tên data.json.corrupt-... trong thư mục dữ liệu. Hãy khôi phục "
    "từ file sao lưu ZIP/JSON gần nhất.";

inline constexpr const char* DATA_DIR_NAME = "Kavelo";
inline constexpr const char* FILES_DIR_NAME = "files";

// "Kavelo" in the user's roaming application-data folder; when that cannot be found,
// "Kavelo" in the working directory, made absolute here so later changes of the working
// directory do not move it.
std::filesystem::path resolve_data_dir();

// Creates the data folder when it is missing and takes its instance lock, which the caller
// keeps for as long as it uses the folder. Nothing else in the folder is touched.
platform::InstanceLock lock_data_dir(const std::filesystem::path& data_dir);

struct LoadedStore {
    model::Data data;
    bool data_file_ok = true;
    bool set_aside = false;  // the damaged data files were renamed aside
};

// Loads data.json, else data.json.bak, else an empty store, setting damaged files aside when
// neither can be used. Never fails.
LoadedStore load_store(const std::filesystem::path& data_dir);

// The part of start-up that touches no window: creates the files folder of `data_dir`,
// loads the store, completes its category lists and builds every document's search text
// (on several cores for a large store). Never fails. Any thread; the program runs it on a
// worker while the window's QML loads.
struct PreparedStore {
    std::filesystem::path data_dir;
    LoadedStore loaded;
};
PreparedStore prepare_store(const std::filesystem::path& data_dir);

// The rest of start-up over a prepared store: reads the settings, builds the state, puts it
// in the UI thread's slot, refreshes the window and installs every handler. UI thread,
// before the window is shown.
SharedState start_app_with(MainWindow& window, PreparedStore prepared);

// Runs start-up against `data_dir`: creates its files folder, loads the store and settings,
// builds the state, puts it in the UI thread's slot, refreshes the window and installs every
// handler. Never fails. UI thread, before the window is shown.
SharedState start_app_in(MainWindow& window, const std::filesystem::path& data_dir);

// start_app_in with resolve_data_dir().
SharedState start_app(MainWindow& window);

// Shows the start-up warning, if start-up left one, with the message dialog. Called once the
// window is shown.
void show_startup_warning(const SharedState& state, MainWindow& window);

}  // namespace kavelo::app
