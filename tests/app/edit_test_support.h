#pragma once

// A started program over its own temporary data folder, with scripted dialogs, for the tests
// of the handlers that change the store.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app_test_support.h"
#include "model/records.h"
#include "scripted_desktop.h"
#include "store/data_file.h"
#include "support/temp_dir.h"

namespace kavelo::testing {

class EditApp {
public:
    explicit EditApp(const model::Data& stored = {}, bool write = true) {
        if (write) write_store(temp.path(), stored);
        app = start_in(temp.path());
    }

    TempDir temp;
    ScopedDesktop desktop;
    StartedApp app;

    app::MainWindow& w() { return *app.window; }
    // The state between callbacks (no handler runs while a test looks).
    const app::AppState& st() {
        auto borrow = app.state->borrow();
        return *borrow;
    }
    void set_backup_busy(bool busy) {
        auto s = app.state->borrow_mut();
        s->backup_busy = busy;
    }
    std::uint64_t generation() { return st().recognition_generation->load(); }

    std::filesystem::path files() const { return temp / "files"; }
    std::filesystem::path data_file() const { return temp / "data.json"; }
    model::Data on_disk() const {
        Result<model::Data> data = store::parse_data(read_bytes(data_file()));
        EXPECT_TRUE(data.ok()) << data.error();
        return data ? *data : model::Data{};
    }
    // A file outside the data folder, as the user would pick it.
    std::filesystem::path source(const std::string& name, std::string_view content) const {
        std::error_code ec;
        std::filesystem::create_directories(temp / "picked", ec);
        const auto path = temp / "picked" / name;
        write_bytes(path, content);
        return path;
    }
    // Makes data.json unwritable whoever runs the test: a folder stands where the temporary
    // file must be created.
    void break_data_file() const { std::filesystem::create_directories(temp / "data.json.tmp"); }
    void mend_data_file() const { std::filesystem::remove_all(temp / "data.json.tmp"); }

    void accept() { w().on_confirm_accepted(); }
    void cancel() { w().on_confirm_cancelled(); }
};

inline std::vector<std::string> ids_of(const std::vector<model::Doc>& docs) {
    std::vector<std::string> ids;
    for (const auto& d : docs) ids.push_back(d.id.str());
    return ids;
}

}  // namespace kavelo::testing
