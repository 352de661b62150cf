// A small program the platform tests start as a child, the same on every system:
//   test_child echo ARG...        prints each argument as "[ARG]"
//   test_child fail CODE TEXT     prints TEXT on standard error and exits with CODE
//   test_child sleep MS           sleeps, then exits 0
//   test_child write PATH TEXT    writes TEXT to PATH (atomically) and exits 0
//   test_child lock DIR           takes DIR's instance lock and exits 0, 3 when another
//                                 process holds it, 4 when it cannot be taken
//   test_child die DIR            takes DIR's instance lock and kills itself while holding it
//   test_child cwd                prints the folder it runs in
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/arguments.h"
#include "platform/files.h"
#include "platform/instance_lock.h"
#include "platform/new_file.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
    std::vector<std::string> args = kavelo::platform::utf8_arguments(argc, argv);
    if (args.size() < 2) return 2;
    const std::string& mode = args[1];
    if (mode == "echo") {
        for (std::size_t i = 2; i < args.size(); ++i) std::printf("[%s]", args[i].c_str());
        return 0;
    }
    if (mode == "fail" && args.size() == 4) {
        std::fputs(args[3].c_str(), stderr);
        return std::stoi(args[2]);
    }
    if (mode == "cwd") {
        std::error_code ec;
        std::fputs(kavelo::platform::path_to_utf8(std::filesystem::current_path(ec)).c_str(), stdout);
        return ec ? 1 : 0;
    }
    if (mode == "sleep" && args.size() == 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(args[2])));
        return 0;
    }
    if (mode == "write" && args.size() == 4) {
        auto st = kavelo::platform::write_new_file_atomic(kavelo::platform::path_from_utf8(args[2]), args[3]);
        return st ? 0 : 1;
    }
    if ((mode == "lock" || mode == "die") && args.size() == 3) {
        using kavelo::platform::InstanceLock;
        const InstanceLock lock = InstanceLock::take(kavelo::platform::path_from_utf8(args[2]));
        if (lock.state() != InstanceLock::State::HELD) std::fputs(lock.error().c_str(), stderr);
        if (lock.state() == InstanceLock::State::BUSY) return 3;
        if (lock.state() == InstanceLock::State::FAILED) return 4;
        if (mode == "die") {
            std::puts("held");
            std::fflush(stdout);
#ifdef _WIN32
            TerminateProcess(GetCurrentProcess(), 9);
#else
            ::kill(::getpid(), SIGKILL);
#endif
        }
        return 0;
    }
    return 2;
}
