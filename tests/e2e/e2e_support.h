#pragma once

// Helpers of the e2e tests: child processes started with an argument vector and an
// environment of their own, a report pipe, and pictures of a folder's files.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/records.h"
#include "platform/result.h"

namespace kavelo::testing {

// A child process started with fork and exec. Its standard output and error go to `log`;
// with `with_report_pipe` the child gets the write end of a pipe whose descriptor number is
// put in the environment variable `report_fd_variable`. The child is killed and reaped when
// the object goes away.
class ChildProcess {
public:
    struct Options {
        std::filesystem::path program;
        std::vector<std::string> args;
        // Variables set (or replaced) on top of this process's environment.
        std::map<std::string, std::string> env;
        std::filesystem::path log;
        bool with_report_pipe = false;
        // When not empty, the write end's number is put in this environment variable; an
        // argument "{fd}" is replaced by that number in any case.
        std::string report_fd_variable;
    };

    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Sends `signal_number` to the child (nothing once it has been reaped).
    void send(int signal_number);
    // Waits at most `limit` for the child to end; its raw wait status, or none when it is
    // still running.
    std::optional<int> wait_for(std::chrono::milliseconds limit);
    // Everything written on the report pipe so far, without waiting (all of it once the
    // child has ended).
    std::string take_reports();

private:
    pid_t pid_ = -1;
    int report_read_fd_ = -1;
    std::optional<int> status_;
};

// Every regular file under `dir` (relative path to its bytes) but the instance lock file,
// which the program makes empty at start-up and never writes.
std::map<std::string, std::string> files_under(const std::filesystem::path& dir);

// Reads `dir`/data.json with the store's own strict reader.
Result<model::Data> read_store(const std::filesystem::path& dir);

// The lines of `text`, without their line ends; a last line without its end is left out,
// as it may not have been written whole.
std::vector<std::string> complete_lines(const std::string& text);

}  // namespace kavelo::testing
