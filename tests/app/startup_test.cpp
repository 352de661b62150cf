// Start-up on real data folders: every loading fallback, the setting aside of damaged files,
// the defaults, the settings and the warning shown once the window is up.

#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/feedback.h"
#include "app_test_support.h"
#include "model/categories.h"
#include "platform/files.h"
#include "store/data_file.h"
#include "support/temp_dir.h"

namespace kavelo::app {
namespace {

using testing::names_in;
using testing::qs;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

std::string store_bytes(const std::vector<std::string>& titles) {
    TempDir scratch;
    model::Data data;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        data.docs.push_back(testing::make_doc("doc_" + std::to_string(i), titles[i]));
    }
    data.types = {"Quyết định"};
    data.fields = {"Dân sự"};
    testing::write_store(scratch.path(), data);
    return read_bytes(scratch / "data.json");
}

struct StartupCase {
    const char* name;
    std::optional<std::string> data_json;
    std::optional<std::string> data_bak;
    std::vector<std::string> titles;  // documents shown
    bool data_file_ok;
    std::vector<std::string> files_after;  // names in the data folder besides "files"; "*" = the stamp
    bool warning;
};

TEST(StartApp, LoadsTheStoreWithItsFallbacks) {
    const std::string good = store_bytes({"Quyết định số 1", "Công văn 2"});
    const std::string good_bak = store_bytes({"Bản dự phòng"});
    const std::vector<StartupCase> cases{
        {"good data.json", good, std::nullopt, {"Quyết định số 1", "Công văn 2"}, true, {"data.json"}, false},
        {"good data.json, damaged backup",
         good,
         "{",
         {"Quyết định số 1", "Công văn 2"},
         true,
         {"data.json", "data.json.bak"},
         false},
        {"damaged data.json, good backup",
         "{\"docs\": [",
         good_bak,
         {"Bản dự phòng"},
         false,
         {"data.json", "data.json.bak"},
         false},
        {"missing data.json, good backup",
         std::nullopt,
         good_bak,
         {"Bản dự phòng"},
         true,
         {"data.json.bak"},
         false},
        {"both damaged",
         "not json",
         "{\"docs\": 5}",
         {},
         false,
         {"data.json.bak.corrupt-*", "data.json.corrupt-*"},
         true},
        {"zero-byte data.json", "", std::nullopt, {}, false, {"data.json.corrupt-*"}, true},
        {"missing data.json, damaged backup",
         std::nullopt,
         "{}x",
         {},
         true,
         {"data.json.bak.corrupt-*"},
         true},
        {"first run", std::nullopt, std::nullopt, {}, true, {}, false},
    };
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const auto dir = temp / "Kavelo";
        std::filesystem::create_directories(dir);
        if (c.data_json) write_bytes(dir / "data.json", *c.data_json);
        if (c.data_bak) write_bytes(dir / "data.json.bak", *c.data_bak);

        testing::StartedApp app = testing::start_in(dir);
        {
            auto s = app.state->borrow();
            std::vector<std::string> titles;
            for (const model::Doc& doc : s->data.docs) titles.push_back(doc.title.str());
            EXPECT_EQ(titles, c.titles);
            EXPECT_EQ(s->data_file_ok, c.data_file_ok);
            EXPECT_EQ(s->startup_warning.has_value(), c.warning);
            EXPECT_EQ(s->data_dir, dir);
            if (c.titles.empty()) {
                EXPECT_EQ(s->data.types.size(), model::DEFAULT_DOC_TYPES.size());
                EXPECT_EQ(s->data.fields.size(), model::DEFAULT_FIELDS.size());
            }
            for (const model::Doc& doc : s->data.docs) EXPECT_FALSE(doc.cached_search_text.empty());
        }
        EXPECT_EQ(app.window->document_count(), static_cast<int>(c.titles.size()));
        EXPECT_FALSE(app.window->confirm_dialog_visible());  // nothing is shown during start-up
        EXPECT_TRUE(app.window->handler_problems().empty());
        EXPECT_EQ(app_state(), app.state);

        // Names, with the one time stamp replaced by "*".
        std::vector<std::string> names;
        std::string stamp;
        for (std::string name : names_in(dir)) {
            if (name == "files") continue;
            const auto at = name.find(".corrupt-");
            if (at != std::string::npos) {
                const std::string this_stamp = name.substr(at + 9);
                EXPECT_EQ(this_stamp.size(), 15u) << name;  // %Y%m%d-%H%M%S
                if (stamp.empty()) stamp = this_stamp;
                EXPECT_EQ(this_stamp, stamp) << "both files carry one stamp";
                name = name.substr(0, at + 9) + "*";
            }
            names.push_back(name);
        }
        EXPECT_EQ(names, c.files_after);
        EXPECT_TRUE(std::filesystem::is_directory(dir / "files"));
    }
}

TEST(StartApp, DataAndSettingsFilesThatAreNoRegularFilesNeitherBlockNorGrowMemory) {
    const std::string good_bak = store_bytes({"Bản dự phòng"});
    struct Row {
        const char* name;
        const char* file;  // made a FIFO or a link to an endless device
        bool fifo;
    };
    const std::vector<Row> rows = {
        {"data.json a FIFO", "data.json", true},
        {"data.json a link to /dev/zero", "data.json", false},
        {"settings.json a FIFO", "settings.json", true},
        {"settings.json a link to /dev/zero", "settings.json", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir temp;
        const auto dir = temp / "Kavelo";
        std::filesystem::create_directories(dir);
        write_bytes(dir / "data.json.bak", good_bak);
        const auto path = dir / row.file;
        if (row.fifo)
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            std::filesystem::create_symlink("/dev/zero", path);

        testing::StartedApp app = testing::start_in(dir);
        auto s = app.state->borrow();
        ASSERT_EQ(s->data.docs.size(), 1u);
        EXPECT_EQ(s->data.docs[0].title, "Bản dự phòng");
        EXPECT_TRUE(s->auto_ocr);
    }
}

TEST(StartApp, CreatesTheDataFolderAndWritesNothing) {
    TempDir temp;
    const auto dir = temp / "deep" / "Kavelo";
    testing::StartedApp app = testing::start_in(dir);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"files"});
    EXPECT_EQ(app.window->type_count(), 30);
    EXPECT_EQ(app.window->type_list().size(), 30);
    EXPECT_EQ(app.window->field_list().size(), 5);
    EXPECT_EQ(app.window->data_folder().toStdString(), dir.string());
    EXPECT_EQ(app.window->app_version(), qs("2.0.3"));
}

TEST(StartApp, ADamagedDataFileNeverReplacesTheGoodBackupAtTheFirstSave) {
    TempDir temp;
    const std::string good_bak = store_bytes({"Bản dự phòng"});
    write_bytes(temp / "data.json", "{broken");
    write_bytes(temp / "data.json.bak", good_bak);
    testing::StartedApp app = testing::start_in(temp.path());
    auto s = app.state->borrow_mut();
    store::StoreLocation location{s->data_dir, s->data_file_ok};
    ASSERT_TRUE(store::save_data(location, s->data).ok());
    EXPECT_EQ(read_bytes(temp / "data.json.bak"), good_bak);
    EXPECT_NE(read_bytes(temp / "data.json").find("Bản dự phòng"), std::string::npos);
}

TEST(StartApp, MendsARestoreThatWasCutShort) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;  // made in the data folder, each holding one file "x"
        std::vector<std::string> after;    // names in the data folder after start-up
        const char* files_holds;           // content of files/x after start-up, "" when none
    };
    const std::string staging = "files.staging-0123456789abcdef";
    const std::string old = "files.old-0123456789abcdef";
    const std::vector<Case> cases = {
        {"leftover staging goes", {"files", staging}, {"data.json", "files"}, "files"},
        {"set-aside attachments come back",
         {old, staging},
         {"data.json", "files"},
         "files.old-0123456789abcdef"},
        {"set-aside kept beside a present folder", {"files", old}, {"data.json", "files", old}, "files"},
        {"other names are left alone",
         {"files", "files.staging-mine"},
         {"data.json", "files", "files.staging-mine"},
         "files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        write_bytes(temp / "data.json", store_bytes({"Một"}));
        for (const std::string& folder : c.folders) {
            std::filesystem::create_directories(temp / folder);
            write_bytes(temp / folder / "x", folder);
        }
        testing::StartedApp app = testing::start_in(temp.path());
        EXPECT_EQ(names_in(temp.path()), c.after);
        EXPECT_EQ(read_bytes(temp / "files" / "x"), c.files_holds);
    }
}

TEST(StartApp, ReadsTheRecognitionSetting) {
    struct Case {
        const char* name;
        std::optional<std::string> settings;
        bool auto_ocr;
    };
    const std::vector<Case> cases{
        {"no settings file", std::nullopt, true},
        {"autoOcr false", "{\"autoOcr\":false}\r\n", false},
        {"autoOcr true", "{\"autoOcr\":true}", true},
        {"invalid file", "{autoOcr:false}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        if (c.settings) write_bytes(temp / "settings.json", *c.settings);
        testing::StartedApp app = testing::start_in(temp.path());
        EXPECT_EQ(app.state->borrow()->auto_ocr, c.auto_ocr);
        EXPECT_EQ(app.window->auto_ocr_enabled(), c.auto_ocr);
    }
}

TEST(StartApp, TheSetAsideWarningIsShownOnceTheWindowIsUp) {
    TempDir temp;
    write_bytes(temp / "data.json", "{");
    write_bytes(temp / "data.json.bak", "{");
    testing::StartedApp app = testing::start_in(temp.path());
    EXPECT_FALSE(app.window->confirm_dialog_visible());
    show_startup_warning(app.state, *app.window);
    EXPECT_TRUE(app.window->confirm_dialog_visible());
    EXPECT_EQ(app.window->confirm_title(), qs("Không đọc được dữ liệu đã lưu"));
    const std::string message = app.window->confirm_message().toStdString();
    EXPECT_EQ(
        message,
        "Không đọc được dữ liệu đã lưu (data.json và bản dự phòng đều hỏng). Ứng dụng mở kho trống; file "
        "hỏng "
        "đã được giữ lại với tên data.json.corrupt-... trong thư mục dữ liệu. Hãy khôi phục từ file sao lưu "
        "ZIP/JSON gần nhất.");
    EXPECT_EQ(QString::fromStdString(message).toUcs4().size(), 218);
    EXPECT_EQ(app.window->confirm_button_text(), qs("Đóng"));
    EXPECT_FALSE(app.window->confirm_show_cancel());
    // Closing it runs nothing and it does not come back.
    app.window->on_confirm_accepted();
    EXPECT_FALSE(app.window->confirm_dialog_visible());
    show_startup_warning(app.state, *app.window);
    EXPECT_FALSE(app.window->confirm_dialog_visible());
}

TEST(ResolveDataDir, UsesTheDataHomeOrAnAbsoluteFolderUnderTheWorkingDirectory) {
    TempDir temp;
    setenv("XDG_DATA_HOME", temp.path().c_str(), 1);
    EXPECT_EQ(resolve_data_dir(), temp / "Kavelo");

    // No data home and no home folder: "Kavelo" under the working directory, fixed as an
    // absolute path at once.
    const char* home = std::getenv("HOME");
    const std::string saved_home = home ? home : "";
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    const auto saved_cwd = std::filesystem::current_path();
    std::filesystem::current_path(temp.path());
    const auto resolved = resolve_data_dir();
    std::filesystem::current_path(saved_cwd);
    if (!saved_home.empty()) setenv("HOME", saved_home.c_str(), 1);
    EXPECT_TRUE(resolved.is_absolute());
    EXPECT_EQ(std::filesystem::weakly_canonical(resolved),
              std::filesystem::weakly_canonical(temp / "Kavelo"));
}

}  // namespace
}  // namespace kavelo::app
