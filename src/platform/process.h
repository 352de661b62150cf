#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace kavelo::platform {

// How a child process is run.
struct ProcessOptions {
    // The run is killed once it has taken this long.
    std::chrono::milliseconds timeout{std::chrono::seconds(90)};
    // Time between two checks of whether the child has ended.
    std::chrono::milliseconds poll_interval{50};
    // true: the child reads an empty standard input; false: it inherits ours.
    bool empty_input = true;
    // Variables set for the child on top of our own environment (names in ASCII, values in
    // UTF-8); a name we have too takes the value given here.
    std::vector<std::pair<std::string, std::string>> extra_environment;
    // The folder the child starts in; empty: ours. `program` must then be an absolute path.
    std::filesystem::path working_directory;
};

// What a finished (or killed) child left behind.
struct ProcessOutput {
    bool timed_out = false;  // killed at the time limit; exit_code is then meaningless
    int exit_code = -1;      // the exit status, or 128 + signal number when a signal ended it
    std::string out;         // everything read from its standard output
    std::string err;         // everything read from its standard error
};

// Runs `program` with `args` (passed one by one, never through a shell), with our own
// environment and working folder, without a console window, its standard output and error
// read by two threads of their own while the calling thread polls the child.
// A `program` without a folder part is looked up in PATH, skipping empty and relative PATH
// entries so that nothing is ever started from the current folder by accident.
// Fails, with the system's own text, only when the child cannot be started or the check
// on it fails; a non-zero exit code or a time-out is reported in the output. After a
// time-out the child is killed and reaped and the drain threads finish by themselves.
// Any thread may call it, also several at once.
Result<ProcessOutput> run_process(const std::filesystem::path& program, const std::vector<std::string>& args,
                                  const ProcessOptions& options = {});

// The identifier of the running process.
unsigned long current_process_id();

// The full path of the running executable, when the system can tell it.
std::optional<std::filesystem::path> executable_path();

// The first absolute PATH entry holding an executable regular file named `name`; empty and
// relative entries are skipped. `path_list` uses the system's separator (":" or ";").
std::optional<std::filesystem::path> find_in_path(const std::string& name, const std::string& path_list);

}  // namespace kavelo::platform
