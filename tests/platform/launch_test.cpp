// Child processes on every system: the test child program built beside this executable,
// run and waited for, and launched detached.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/detached_launch.h"
#include "platform/executable_path.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/temp_dir.h"

namespace kavelo::platform {
namespace {

using namespace std::chrono_literals;

std::filesystem::path test_child() {
    auto dir = executable_dir();
    EXPECT_TRUE(dir.has_value());
    return dir.value_or(".") / executable_file_name("platform_test_child");
}

TEST(ChildProcess, ArgumentsOutputErrorAndExitCode) {
    struct Row {
        std::string name;
        std::vector<std::string> args;
        int exit_code;
        std::string out;
        std::string err;
    };
    const std::vector<Row> rows = {
        {"arguments stay whole",
         {"echo", "a b", "", "say \"hi\"", "C:\\Thư mục\\", "; rm x"},
         0,
         "[a b][][say \"hi\"][C:\\Thư mục\\][; rm x]",
         ""},
        {"Vietnamese arguments",
         {"echo", "Quyết định số 12/QĐ-UBND", "Tiếng Việt"},
         0,
         "[Quyết định số 12/QĐ-UBND][Tiếng Việt]",
         ""},
        {"error output and code", {"fail", "3", "lỗi"}, 3, "", "lỗi"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto result = run_process(test_child(), row.args);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_FALSE(result->timed_out);
        EXPECT_EQ(result->exit_code, row.exit_code);
        EXPECT_EQ(result->out, row.out);
        EXPECT_EQ(result->err, row.err);
    }
}

TEST(ChildProcess, RunsFromAFolderWithAVietnameseName) {
    kavelo::testing::TempDir dir;
    auto folder = dir.path() / path_from_utf8("Chương trình đã cài");
    std::filesystem::create_directories(folder);
    auto copy = folder / path_from_utf8(executable_file_name("tiện ích"));
    std::filesystem::copy_file(test_child(), copy);
    auto result = run_process(copy, {"echo", "xin chào"});
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->exit_code, 0);
    EXPECT_EQ(result->out, "[xin chào]");
}

TEST(ChildProcess, StartsInTheFolderItIsGiven) {
    kavelo::testing::TempDir dir;
    const auto folder = dir.path() / path_from_utf8("Thư mục làm việc");
    std::filesystem::create_directories(folder);
    ProcessOptions options;
    options.working_directory = folder;
    auto result = run_process(test_child(), {"cwd"}, options);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->exit_code, 0);
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::equivalent(path_from_utf8(result->out), folder, ec)) << result->out;

    auto ours = run_process(test_child(), {"cwd"});
    ASSERT_TRUE(ours.ok()) << ours.error();
    EXPECT_TRUE(std::filesystem::equivalent(path_from_utf8(ours->out), std::filesystem::current_path(), ec));
}

TEST(ChildProcess, KilledAtItsTimeLimit) {
    ProcessOptions options;
    options.timeout = 300ms;
    auto start = std::chrono::steady_clock::now();
    auto result = run_process(test_child(), {"sleep", "30000"}, options);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_TRUE(result->timed_out);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

TEST(ChildProcess, MissingProgramIsAnError) {
    kavelo::testing::TempDir dir;
    auto result = run_process(dir / executable_file_name("missing"), {});
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().empty());
}

TEST(DetachedLaunch, ChildRunsOnItsOwn) {
    kavelo::testing::TempDir dir;
    auto folder = dir.path() / path_from_utf8("Bản cập nhật");
    std::filesystem::create_directories(folder);
    auto marker = folder / path_from_utf8("đã chạy.txt");
    ASSERT_TRUE(launch_detached(test_child(), {"write", path_to_utf8(marker), "xong"}).ok());
    // Nothing waits for the child: the marker shows that it ran, with its arguments whole.
    auto deadline = std::chrono::steady_clock::now() + 30s;
    std::error_code ec;
    while (!std::filesystem::exists(marker, ec) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    auto text = read_file(marker);
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(*text, "xong");
}

TEST(DetachedLaunch, MissingProgramIsAnError) {
    kavelo::testing::TempDir dir;
    auto st = launch_detached(dir / executable_file_name("missing"));
    ASSERT_FALSE(st.ok());
    EXPECT_FALSE(st.error().empty());
}

TEST(ExecutablePath, NamesThisTestProgram) {
    auto exe = executable_path();
    ASSERT_TRUE(exe.has_value());
    EXPECT_TRUE(exe->is_absolute());
    EXPECT_EQ(exe->filename(), executable_file_name("platform_tests"));
    EXPECT_EQ(executable_dir(), exe->parent_path());
}

}  // namespace
}  // namespace kavelo::platform
