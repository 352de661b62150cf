#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include "support/os_errors.h"
#include "support/temp_dir.h"

namespace kavelo::platform {
namespace {

using namespace std::chrono_literals;

// A small shell script made executable, standing in for an outside program.
std::filesystem::path write_script(const kavelo::testing::TempDir& dir, const std::string& name,
                                   const std::string& body) {
    auto path = dir / name;
    kavelo::testing::write_bytes(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0700);
    return path;
}

TEST(RunProcess, CapturesOutputErrorAndExitCode) {
    kavelo::testing::TempDir dir;
    struct Row {
        std::string name;
        std::string body;
        std::vector<std::string> args;
        int exit_code;
        std::string out;
        std::string err;
    };
    const std::vector<Row> rows = {
        {"plain output", "printf 'xin chào'", {}, 0, "xin chào", ""},
        {"error output and code", "printf 'lỗi' >&2; exit 3", {}, 3, "", "lỗi"},
        {"arguments stay whole",
         "for a in \"$@\"; do printf '[%s]' \"$a\"; done",
         {"a b", "$HOME", "; rm x", ""},
         0,
         "[a b][$HOME][; rm x][]",
         ""},
        {"input is empty", "cat; printf done", {}, 0, "done", ""},
        {"killed by a signal", "kill -TERM $$", {}, 128 + 15, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto script = write_script(dir, "prog", row.body);
        auto result = run_process(script, row.args);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_FALSE(result->timed_out);
        EXPECT_EQ(result->exit_code, row.exit_code);
        EXPECT_EQ(result->out, row.out);
        EXPECT_EQ(result->err, row.err);
    }
}

TEST(RunProcess, DrainsLargeOutputOnBothPipes) {
    kavelo::testing::TempDir dir;
    // Far beyond a pipe's buffer on both streams at once: a runner reading one pipe after
    // the other, or only after the exit, would hang here.
    auto script = write_script(
        dir, "big",
        "head -c 3000000 /dev/zero | tr '\\0' a & head -c 2000000 /dev/zero | tr '\\0' b >&2; wait");
    auto result = run_process(script, {});
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->exit_code, 0);
    EXPECT_EQ(result->out, std::string(3000000, 'a'));
    EXPECT_EQ(result->err, std::string(2000000, 'b'));
}

TEST(RunProcess, KillsAChildThatOutlivesItsLimit) {
    kavelo::testing::TempDir dir;
    auto script = write_script(dir, "hang", "printf started; exec sleep 30");
    ProcessOptions options;
    options.timeout = 300ms;
    auto result = run_process(script, {}, options);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_TRUE(result->timed_out);
    // The child was reaped: no process of that name is left as our child.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST(RunProcess, MissingOrUnusableProgramIsAnError) {
    kavelo::testing::TempDir dir;
    kavelo::testing::write_bytes(dir / "not-executable", "#!/bin/sh\nexit 0\n");
    struct Row {
        std::string name;
        std::filesystem::path program;
        std::string error;
    };
    const std::vector<Row> rows = {
        {"no such file", dir / "missing",
         kavelo::testing::os_error_text(std::errc::no_such_file_or_directory)},
        {"not executable", dir / "not-executable",
         kavelo::testing::os_error_text(std::errc::permission_denied)},
        {"bare name not in PATH", "kavelo-no-such-program-here",
         kavelo::testing::os_error_text(std::errc::no_such_file_or_directory)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto result = run_process(row.program, {});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), row.error);
    }
}

TEST(RunProcess, BareNameIsFoundThroughPath) {
    auto result = run_process("sh", {"-c", "printf ok"});
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->out, "ok");
}

TEST(FindInPath, SkipsEmptyAndRelativeEntries) {
    kavelo::testing::TempDir dir;
    auto bin = dir / "bin";
    std::filesystem::create_directories(bin);
    kavelo::testing::write_bytes(bin / "tool", "#!/bin/sh\n");
    ::chmod((bin / "tool").c_str(), 0700);
    kavelo::testing::write_bytes(bin / "plain", "data");
    struct Row {
        std::string name;
        std::string tool;
        std::string path_list;
        std::optional<std::filesystem::path> found;
    };
    const std::vector<Row> rows = {
        {"absolute entry", "tool", "/nonexistent:" + bin.string(), bin / "tool"},
        {"empty and relative entries skipped", "tool", ":.:bin", std::nullopt},
        {"not executable", "plain", bin.string(), std::nullopt},
        {"missing", "nothing", bin.string(), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(find_in_path(row.tool, row.path_list), row.found);
    }
}

TEST(ProcessInfo, IdAndExecutablePath) {
    EXPECT_EQ(current_process_id(), static_cast<unsigned long>(::getpid()));
    auto exe = executable_path();
    ASSERT_TRUE(exe.has_value());
    EXPECT_EQ(exe->filename(), "platform_tests");
}

}  // namespace
}  // namespace kavelo::platform
