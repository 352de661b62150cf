// Start-up of the real program: the time from launching `kavelo` to the first frame its
// window renders, with a generated store of 100,000 and 1,000,000 documents, and the
// program's resident memory once it sits idle and its peak, against the size of its data
// file, with the load average. The first
// frame is read from the scene graph's own frame log on the program's error output
// (offscreen platform); the program is then stopped.
//
//   startup_bench [documents...]      (default: 100000 1000000)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/sample_store.h"
#include "store/data_file.h"

namespace {

using namespace kavelo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void write_store(const fs::path& dir, std::size_t n) {
    const model::Data data = bench::sample_store(n, {.numbered_titles = true,
                                                     .spread_years = true,
                                                     .default_categories = true,
                                                     .trash_and_relations = true});
    fs::create_directories(dir);
    store::StoreLocation location{dir, true};
    if (!store::save_data(location, data)) std::fprintf(stderr, "could not write the store\n");
}

// A field of /proc/<pid>/status in KiB: VmRSS (everything resident, the shared libraries'
// pages included) or RssAnon (the process's own memory).
std::size_t status_kib(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::strtoul(line.c_str() + field.size() + 1, nullptr, 10);
    return 0;
}

struct Launch {
    double first_frame_s = -1;
    std::size_t idle_kib = 0;
    std::size_t idle_anon_kib = 0;
    std::size_t peak_kib = 0;
};

// Starts the program on `xdg_data` and waits for its first frame; `idle_s` later its
// resident memory is read. The program is stopped either way.
Launch launch(const fs::path& xdg_data, double idle_s) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("XDG_DATA_HOME", xdg_data.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop.debug=true", 1);
        execl(KAVELO_PROGRAM, KAVELO_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    Launch out;
    std::string seen;
    char buf[4096];
    pollfd p{fds[0], POLLIN, 0};
    while (out.first_frame_s < 0 && poll(&p, 1, 60'000) > 0) {
        const ssize_t got = read(fds[0], buf, sizeof buf);
        if (got <= 0) break;
        seen.append(buf, static_cast<std::size_t>(got));
        if (seen.find("Frame rendered") != std::string::npos)
            out.first_frame_s = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    if (out.first_frame_s >= 0 && idle_s > 0) {
        // Keep draining the log while the program settles.
        const auto until = Clock::now() + std::chrono::duration<double>(idle_s);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        while (Clock::now() < until) {
            while (read(fds[0], buf, sizeof buf) > 0) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        out.idle_kib = status_kib(pid, "VmRSS");
        out.idle_anon_kib = status_kib(pid, "RssAnon");
        out.peak_kib = status_kib(pid, "VmHWM");
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    return out;
}

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one.empty() ? "?" : one;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {100'000, 1'000'000};
    const fs::path root = fs::temp_directory_path() / ("kavelo-startup-bench-" + std::to_string(getpid()));
    for (std::size_t n : sizes) {
        const fs::path xdg = root / std::to_string(n);
        write_store(xdg / "Kavelo", n);
        const auto file_size = fs::file_size(xdg / "Kavelo" / std::string(store::DATA_FILE));
        std::vector<double> frames;
        std::size_t idle_kib = 0, idle_anon_kib = 0, peak_kib = 0;
        for (int run = 0; run < 3; ++run) {
            const Launch l = launch(xdg, run == 0 ? (n <= 100'000 ? 2.0 : 4.0) : 0.0);
            if (l.first_frame_s < 0) {
                std::printf("start-up %8zu docs: no frame seen\n", n);
                continue;
            }
            frames.push_back(l.first_frame_s);
            if (l.idle_kib) {
                idle_kib = l.idle_kib;
                idle_anon_kib = l.idle_anon_kib;
                peak_kib = l.peak_kib;
            }
        }
        if (frames.empty()) continue;
        const double target = n <= 100'000 ? 0.6 : 4.0;
        std::printf(
            "start-up to first frame %8zu docs  median of 3 %6.3f s (min %6.3f)  target %.1f s  %s  load "
            "%s\n",
            n, median(frames), *std::min_element(frames.begin(), frames.end()), target,
            median(frames) <= target ? "ok" : "SLOW", load_average().c_str());
        if (idle_kib) {
            const double mb = static_cast<double>(file_size) / (1 << 20);
            const double ratio = idle_kib / 1024.0 / mb;
            const double anon_ratio = idle_anon_kib / 1024.0 / mb;
            const double peak_ratio = peak_kib / 1024.0 / mb;
            const double memory_target = n <= 100'000 ? 2.5 : 1.8;
            // The peak is held to 2.5x for a million documents; below that the toolkit's own
            // memory, the same for any store, weighs too much for a ratio to mean anything.
            const bool peak_judged = n >= 1'000'000;
            std::printf(
                "idle memory             %8zu docs  resident %7.1f MB (%.2fx)  own %7.1f MB (%.2fx)  peak "
                "%7.1f MB "
                "(%.2fx)  data file %6.1f MB  target %.1fx%s  %s  load %s\n",
                n, idle_kib / 1024.0, ratio, idle_anon_kib / 1024.0, anon_ratio, peak_kib / 1024.0,
                peak_ratio, mb, memory_target, peak_judged ? ", peak 2.5x" : "",
                ratio <= memory_target && (!peak_judged || peak_ratio <= 2.5) ? "ok" : "HIGH",
                load_average().c_str());
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
