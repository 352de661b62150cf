#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_window.h"
#include "model/records.h"
#include "support/temp_dir.h"

namespace kavelo::testing {

// Fails the running test on every message of the QML engine (warnings included).
void install_qml_warning_check();

// A window with the real start-up run on `dir` (data folder) and its state.
struct StartedApp {
    std::unique_ptr<app::MainWindow> window;
    app::SharedState state;
};
StartedApp start_in(const std::filesystem::path& dir);

// A started program on a fresh data folder whose store a test sets directly.
struct StoreFixture {
    TempDir temp;
    StartedApp app = start_in(temp.path());
    app::MainWindow& w = *app.window;

    // Replaces the active and trashed documents, rebuilds their search texts and refreshes.
    void set_docs(std::vector<model::Doc> docs, std::vector<model::Doc> trash = {});
};

// A stored document with the given id and title; other fields empty.
model::Doc make_doc(const std::string& id, const std::string& title);

// A stored document with the given id, title and number; other fields empty.
model::Doc doc_with(const std::string& id, const std::string& title, const std::string& code);

// Document types two of which, "Công văn" and "CONG VAN", differ only in marks and letter case.
extern const std::vector<std::string> TWIN_TYPES;

// Stored data of `docs` and `trash` that lists the document types `types` and the field
// "Dân sự", as the handler tests start from it.
model::Data store_with(std::vector<model::Doc> docs, std::vector<model::Doc> trash = {},
                       std::vector<std::string> types = {"Quyết định", "Công văn"});

// Writes `data` as data.json of `dir` through the store's own writer.
void write_store(const std::filesystem::path& dir, const model::Data& data);

QString qs(const char* utf8);

// Records the names of the window's properties in the order their values change.
class WriteRecorder : public QObject {
    Q_OBJECT
public:
    // Property changes are recorded by their notify signals, list models by any change of
    // their rows (consecutive changes of one model count once).
    explicit WriteRecorder(app::MainWindow& window);
    const std::vector<std::string>& writes() const { return writes_; }
    void clear() { writes_.clear(); }

private slots:
    void changed();

private:
    void record(const std::string& name);

private:
    std::vector<std::pair<int, std::string>> signal_names_;  // notify signal index -> property
    std::vector<std::string> writes_;
};
std::vector<std::string> names_in(const std::filesystem::path& dir);

}  // namespace kavelo::testing
