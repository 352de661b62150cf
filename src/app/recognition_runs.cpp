// Recognition runs. The UI thread copies the file path, the known types and the known issuing
// bodies into a job; the worker extracts and recognises; its one outcome comes back through
// the hand-back. A form run carries the generation it was started with: a result whose
// generation is no longer current (a newer run, or the form was closed, reopened or changed)
// is dropped without a trace.

#include "app/recognition_runs.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop_services.h"
#include "app/handler_frame.h"
#include "app/ui_dispatch.h"
#include "extract/extract.h"
#include "model/attachments.h"
#include "model/categories.h"
#include "model/dates.h"
#include "parse/recognizer.h"
#include "platform/paths.h"
#include "platform/result.h"
#include "text/unicode.h"

namespace kavelo::app {

namespace fs = std::filesystem;

namespace {

using Outcome = Result<parse::RecognitionResult>;

// The eight recognised fields in the order both result handlers walk them.
struct FieldSlot {
    std::optional<std::string> parse::RecognitionResult::*value;
    QString (MainWindow::*get)() const;
    void (MainWindow::*set)(const QString&);
    const char* short_name;  // in the form's report
    const char* label;       // in the test text
    bool is_date;
};

const FieldSlot FIELD_SLOTS[] = {
    {&parse::RecognitionResult::code, &MainWindow::form_code, &MainWindow::set_form_code, "Số/KH",
     "Số / Ký hiệu", false},
    {&parse::RecognitionResult::title, &MainWindow::form_title, &MainWindow::set_form_title, "Trích yếu",
     "Tên văn bản / Trích yếu", false},
    {&parse::RecognitionResult::type, &MainWindow::form_type, &MainWindow::set_form_type, "Loại",
     "Loại văn bản", false},
    {&parse::RecognitionResult::field, &MainWindow::form_field, &MainWindow::set_form_field, "Lĩnh vực",
     "Lĩnh vực", false},
    {&parse::RecognitionResult::issuer, &MainWindow::form_issuer, &MainWindow::set_form_issuer, "Cơ quan",
     "Cơ quan ban hành", false},
    {&parse::RecognitionResult::date, &MainWindow::form_date, &MainWindow::set_form_date, "Ngày BH",
     "Ngày ban hành", true},
    {&parse::RecognitionResult::signer, &MainWindow::form_signer, &MainWindow::set_form_signer, "Người ký",
     "Người ký", false},
    {&parse::RecognitionResult::position, &MainWindow::form_position, &MainWindow::set_form_position,
     "Chức vụ", "Chức vụ", false},
};

QString u8(const char* text) { return QString::fromUtf8(text); }
QString u8(const std::string& text) { return QString::fromStdString(text); }

bool is_readable(const fs::path& file) {
    const model::FileType* type = model::file_type_of(platform::path_to_utf8(file.filename()));
    return type && type->readable;
}

bool blank(const std::string& text) { return text::trim(text).empty(); }
bool blank(const QString& text) { return blank(text.toStdString()); }

// The text a recognised value is shown as; the empty text for a date that does not read.
std::string shown_value(const FieldSlot& slot, const std::string& value) {
    return slot.is_date ? model::format_display_date(value) : value;
}

// What every run copies from the store before its thread starts.
struct KnownLists {
    std::vector<std::string> types;
    std::vector<std::string> issuers;
};

KnownLists known_lists(const AppState& state) {
    return {state.data.types, model::distinct_issuers(state.data.docs)};
}

// The worker's call; nothing a reader throws may leave the thread, it becomes the outcome.
Outcome recognize_guarded(const fs::path& path, const KnownLists& lists) {
    try {
        return extract::extract_and_recognize(path, lists.types, lists.issuers);
    } catch (const std::exception& e) {
        return Outcome::failure(std::string(UNEXPECTED_ERROR_PREFIX) + e.what());
    } catch (...) {
        return Outcome::failure(std::string(UNEXPECTED_ERROR_PREFIX) + "unknown error");
    }
}

struct RecognitionDone {
    Outcome outcome;
    std::uint64_t generation = 0;
    bool overwrite = false;
    bool date_is_default = false;
};

void apply_recognition_result(const RecognitionDone& done, MainWindow& w) {
    const SharedState cell = app_state();
    if (!cell) return;
    auto s = cell->borrow();
    if (!s->form || s->recognition_generation->load() != done.generation) return;

    w.set_form_recognizing(false);
    if (!done.outcome) {
        w.set_form_status_is_error(true);
        w.set_form_status_text(u8(done.outcome.error()));
        return;
    }
    QStringList filled;
    for (const FieldSlot& slot : FIELD_SLOTS) {
        const std::optional<std::string>& value = (*done.outcome).*slot.value;
        if (!value) continue;
        const std::string shown = shown_value(slot, *value);
        if (shown.empty() && !value->empty()) continue;  // an unreadable date never blanks the input
        const bool applies =
            done.overwrite || blank((w.*slot.get)()) || (slot.is_date && done.date_is_default);
        if (!applies) continue;
        (w.*slot.set)(u8(shown));
        filled << u8(slot.short_name);
    }
    w.set_form_status_text(filled.isEmpty() ? u8(NOTHING_NEW_TEXT)
                                            : u8(FILLED_PREFIX) + filled.join(QStringLiteral(", ")));
}

QString test_result_text(const Outcome& outcome) {
    if (!outcome) return u8(TEST_FAILED_PREFIX) + u8(outcome.error());
    QStringList lines;
    for (const FieldSlot& slot : FIELD_SLOTS) {
        const std::optional<std::string>& value = (*outcome).*slot.value;
        if (!value || blank(*value)) continue;
        const std::string shown = shown_value(slot, *value);
        if (shown.empty()) continue;
        lines << u8(slot.label) + QStringLiteral(": ") + u8(shown);
    }
    if (lines.isEmpty()) return u8(TEST_NOTHING_TEXT);
    return u8(TEST_FOUND_HEADER) + QChar(u'\n') + lines.join(QChar(u'\n'));
}

void show_test_recognition_result(const Outcome& outcome, MainWindow& w) {
    const SharedState cell = app_state();
    if (!cell) return;
    {
        auto s = cell->borrow_mut();
        s->test_recognition_busy = false;
    }
    w.set_test_recognition_busy(false);
    w.set_test_recognition_text(test_result_text(outcome));
}

void on_rerun_recognition(AppState& s, MainWindow& w) { start_recognition(s, w, true); }

void on_test_recognition(const SharedState& cell, MainWindow& w) {
    if (cell->borrow()->test_recognition_busy) return;
    // The dialog runs with no borrow of the state held.
    const std::optional<fs::path> chosen =
        choose_file_to_open({file_filter(TEST_FILTER_NAME, model::readable_extensions())});
    if (!chosen) return;
    KnownLists lists;
    {
        auto s = cell->borrow_mut();
        // A second press answered while this dialog was open has started its own test.
        if (s->test_recognition_busy) return;
        s->test_recognition_busy = true;
        lists = known_lists(*s);
    }
    w.set_test_recognition_busy(true);
    w.set_test_recognition_text(u8(TEST_RUNNING_TEXT));

    const bool started =
        start_worker([path = *chosen, lists = std::move(lists), weak = QPointer<MainWindow>(&w)] {
            Outcome outcome = recognize_guarded(path, lists);
            post_to_ui(weak, [outcome = std::move(outcome)](MainWindow& win) {
                show_test_recognition_result(outcome, win);
            });
        });
    if (!started) show_test_recognition_result(Outcome::failure(WORKER_START_FAILED), w);
}

}  // namespace

void start_recognition(AppState& state, MainWindow& window, bool overwrite) {
    if (!state.form) return;
    const std::optional<fs::path>& file =
        state.form->picked_file ? state.form->picked_file : state.form->existing_file;
    if (!file) return;
    const std::uint64_t generation = state.recognition_generation->fetch_add(1) + 1;
    if (!is_readable(*file)) {  // an old binary Word file, say: no run to claim
        window.set_form_recognizing(false);
        window.set_form_status_is_error(true);
        window.set_form_status_text(u8(std::string(extract::UNSUPPORTED_FORMAT)));
        return;
    }
    window.set_form_recognizing(true);
    window.set_form_status_is_error(false);
    window.set_form_status_text(u8(RECOGNIZING_TEXT));

    const bool started =
        start_worker([path = *file, lists = known_lists(state), weak = QPointer<MainWindow>(&window),
                      generation, overwrite, date_is_default = state.form->date_is_default] {
            RecognitionDone done{recognize_guarded(path, lists), generation, overwrite, date_is_default};
            post_to_ui(weak, [done = std::move(done)](MainWindow& w) { apply_recognition_result(done, w); });
        });
    if (!started) {
        window.set_form_recognizing(false);
        window.set_form_status_is_error(true);
        window.set_form_status_text(u8(WORKER_START_FAILED));
    }
}

void install_recognition_handlers(const SharedState& state, MainWindow& window) {
    window.install_on_rerun_recognition(handler_mut(state, window, on_rerun_recognition));
    window.install_on_test_recognition(handler_staged(state, window, on_test_recognition));
}

}  // namespace kavelo::app
