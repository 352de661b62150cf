#pragma once

// Recognition runs: the form's attachment and the settings page's test file are read and
// recognised on detached worker threads; each run hands one outcome back to the UI thread.

#include "app/app_state.h"
#include "app/main_window.h"

namespace kavelo::app {

inline constexpr const char* RECOGNIZING_TEXT = "Đang trích xuất & nhận diện văn bản...";
inline constexpr const char* FILLED_PREFIX = "Đã điền tự động: ";
inline constexpr const char* NOTHING_NEW_TEXT = "Đã đọc file nhưng không tìm thấy trường mới.";

inline constexpr const char* TEST_FILTER_NAME = "Tài liệu";
inline constexpr const char* TEST_RUNNING_TEXT = "Đang nhận diện file thử...";
inline constexpr const char* TEST_FAILED_PREFIX = "Không nhận diện được: ";
inline constexpr const char* TEST_FOUND_HEADER = "Nhận diện được:";
inline constexpr const char* TEST_NOTHING_TEXT = "Đã đọc file nhưng không trích được trường thông tin nào.";

// Shown by every background run (recognition, backup, update) when the system refused to
// start its thread.
inline constexpr const char* WORKER_START_FAILED = "Không khởi động được tác vụ nền.";

// Starts a form run for the picked file, else the edited document's file; does nothing while
// no form is open or it has no file. `overwrite` fills inputs that already hold text. UI
// thread, with the state borrowed mutably.
void start_recognition(AppState& state, MainWindow& window, bool overwrite);

// on_rerun_recognition, on_test_recognition.
void install_recognition_handlers(const SharedState& state, MainWindow& window);

}  // namespace kavelo::app
