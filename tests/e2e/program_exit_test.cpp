// The real `kavelo` binary, closed the way a user closes it. The offscreen platform has no
// window system to ask a window to close, so this test runs a private X server (Xvfb) and
// sends the program's window the close request a window manager sends when the user clicks
// the close button (WM_DELETE_WINDOW). The program must end with exit code 0 and leave every
// file of its data folder exactly as it was: nothing is written at exit.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "e2e/e2e_support.h"
#include "e2e/x_window.h"
#include "model/attachments.h"
#include "store/data_file.h"
#include "support/temp_dir.h"

namespace kavelo::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

#ifdef KAVELO_XVFB

constexpr const char* WINDOW_TITLE = "Kavelo – Kho tài liệu cá nhân";

// A small cabinet written with the store's own writer: two documents, one with a file.
void write_cabinet(const fs::path& data_dir) {
    fs::create_directories(data_dir / "files");
    model::Doc first;
    first.id = "doc_1712300000000_1a2b3c4d";
    first.code = "12/QĐ-UBND";
    first.title = "Quyết định về việc ban hành kế hoạch chuyển đổi số";
    first.type = "Quyết định";
    first.date = "2024-03-05";
    first.starred = true;
    first.hasFile = true;
    first.fileName = "pdf_text_layer_header.pdf";
    first.fileType = model::mime_type_for(*first.fileName);
    first.updatedAt = "2024-03-06T09:15:00+07:00";
    model::Doc second;
    second.id = "doc_1712400000000_5e6f7a8b";
    second.code = "45/KH-UBND";
    second.title = "Kế hoạch triển khai công tác văn thư năm 2024";
    second.type = "Kế hoạch";
    second.date = "2024-04-15";
    second.updatedAt = "2024-04-16T10:00:00+07:00";
    model::Data data;
    data.docs = {first, second};
    store::StoreLocation location{data_dir, true};
    const Status saved = store::save_data(location, data);
    ASSERT_TRUE(saved) << saved.error();
    fs::copy_file(fs::path(KAVELO_FIXTURES_DIR) / "extract" / "pdf_text_layer_header.pdf",
                  model::attachment_path(data_dir, first.id, *first.fileName));
}

TEST(ProgramExit, ClosingTheWindowEndsWithCodeZeroAndWritesNothing) {
    TempDir temp;
    const fs::path xdg_data = temp / "xdg-data";
    const fs::path xdg_config = temp / "xdg-config";
    const fs::path runtime = temp / "runtime";
    fs::create_directories(xdg_config);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const fs::path data_dir = xdg_data / "Kavelo";
    write_cabinet(data_dir);
    // The program reads settings.json and data.json at start; a settings file is there too.
    write_bytes(data_dir / "settings.json", "{\"autoOcr\":true}");
    const auto files_before = files_under(data_dir);

    // A private X server; it writes its display number on the report pipe once it is ready.
    ChildProcess::Options x_options;
    x_options.program = KAVELO_XVFB;
    x_options.args = {"-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", "1280x800x24"};
    x_options.log = temp / "xvfb.log";
    x_options.with_report_pipe = true;
    ChildProcess xvfb(x_options);
    ASSERT_TRUE(xvfb.started());
    std::string display_number;
    const auto x_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (display_number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < x_deadline) {
        ASSERT_FALSE(xvfb.wait_for(milliseconds(20)).has_value()) << read_bytes(temp / "xvfb.log");
        display_number += xvfb.take_reports();
    }
    ASSERT_NE(display_number.find('\n'), std::string::npos) << "Xvfb did not start";
    const std::string display_name = ":" + display_number.substr(0, display_number.find('\n'));
    XConnection display(display_name);
    ASSERT_TRUE(display.connected()) << display_name;

    ChildProcess::Options options;
    options.program = KAVELO_PROGRAM_PATH;
    options.env = {{"XDG_DATA_HOME", xdg_data.string()},
                   {"XDG_CONFIG_HOME", xdg_config.string()},
                   {"XDG_RUNTIME_DIR", runtime.string()},
                   {"DISPLAY", display_name},
                   {"QT_QPA_PLATFORM", "xcb"}};
    options.log = temp / "kavelo.log";
    ChildProcess program(options);
    ASSERT_TRUE(program.started());

    std::optional<std::uint64_t> window;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!window && std::chrono::steady_clock::now() < deadline) {
        ASSERT_FALSE(program.wait_for(milliseconds(50)).has_value())
            << "the program ended before its window showed:\n"
            << read_bytes(temp / "kavelo.log");
        window = display.find_window(WINDOW_TITLE);
    }
    ASSERT_TRUE(window.has_value()) << "no window titled " << WINDOW_TITLE;

    display.request_close(*window);
    const std::optional<int> status = program.wait_for(std::chrono::seconds(30));
    display.disconnect();
    ASSERT_TRUE(status.has_value()) << "the program did not end after its window was closed";
    ASSERT_TRUE(WIFEXITED(*status)) << read_bytes(temp / "kavelo.log");
    EXPECT_EQ(WEXITSTATUS(*status), 0) << read_bytes(temp / "kavelo.log");
    EXPECT_EQ(files_under(data_dir), files_before) << "the program wrote to its data folder";
    xvfb.send(SIGTERM);
    EXPECT_TRUE(xvfb.wait_for(std::chrono::seconds(10)).has_value());
}

#else

TEST(ProgramExit, ClosingTheWindowEndsWithCodeZeroAndWritesNothing) {
    GTEST_SKIP() << "Xvfb or Xlib was not found when the build was configured";
}

#endif

}  // namespace
}  // namespace kavelo::testing
