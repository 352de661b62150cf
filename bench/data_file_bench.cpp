// Prints the speed of reading and writing the data file for generated stores (by default
// 1,000, 10,000 and 100,000 documents), with the comparison figures measured in the same run:
// CPython's json.loads of the same file (each run in a fresh process, as the parse is), and,
// for the save, the least a safe save must do: write the same bytes to a new file, fsync it,
// rename it over an old file of the same size and sync the folder. Save and reference run in
// turns (A/B pairs); the line gives the minimum and median of each and the median of the
// pairs' ratios, with the load average beside them.
//
//   data_file_bench [--load] [--docs N,N,...] [--pairs N] [folder]
//     --load    one busy loop per core runs beside the measurements
//     folder    default: a fresh folder under the temporary folder
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/sample_store.h"
#include "platform/files.h"
#include "platform/instance_lock.h"
#include "platform/new_file.h"
#include "platform/paths.h"
#include "store/data_file.h"
#include "store/json_text.h"

namespace {

using namespace kavelo;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

long max_rss_kb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// Runs parse_data in a child so the peak memory it reports belongs to the parse alone.
void parse_in_child(const std::string& bytes, double& secs, double& peak_mb) {
    int pipefd[2];
    if (pipe(pipefd) != 0) std::exit(1);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        long before = max_rss_kb();
        auto t = Clock::now();
        auto r = store::parse_data(bytes);
        double s = seconds_since(t);
        double out[2] = {r.ok() ? s : -1, static_cast<double>(max_rss_kb() - before) / 1024.0};
        if (write(pipefd[1], out, sizeof out) != sizeof out) _exit(1);
        _exit(0);
    }
    close(pipefd[1]);
    double in[2] = {0, 0};
    if (read(pipefd[0], in, sizeof in) != sizeof in) std::exit(1);
    close(pipefd[0]);
    waitpid(pid, nullptr, 0);
    secs = in[0];
    peak_mb = in[1];
}

// CPython's json.loads of the file, timed like parse_data: in a process of its own, once per
// process, the file's bytes already in memory; the best of `runs` processes.
double python_loads_seconds(const std::filesystem::path& file, int runs) {
    const std::string cmd =
        "python3 -c 'import json,sys,time\n"
        "b=open(sys.argv[1],\"rb\").read()\n"
        "t=time.perf_counter(); json.loads(b); print(time.perf_counter()-t)' '" +
        file.string() + "'";
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        double v = -1;
        if (std::fscanf(p, "%lf", &v) != 1) v = -1;
        pclose(p);
        if (v < 0) return -1;
        best = std::min(best, v);
    }
    return best;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double minimum(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

double load_average() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// The fair reference of a save: new file, write, fsync, rename over the old file, folder sync.
bool reference_save(const std::filesystem::path& dir, const std::string& bytes) {
    const auto tmp = dir / "reference.json.tmp";
    if (!platform::write_new_file_synced(tmp, bytes)) return false;
    if (!platform::rename_over(tmp, dir / "reference.json")) return false;
    platform::sync_folder(dir);
    return true;
}

// One thread per core spinning until stopped: a busy machine beside the measurements.
class BusyLoops {
public:
    explicit BusyLoops(bool on) {
        if (!on) return;
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            threads_.emplace_back([this] {
                volatile std::uint64_t x = 0;
                while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
            });
    }
    ~BusyLoops() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

std::vector<std::size_t> parse_sizes(const std::string& list) {
    std::vector<std::size_t> out;
    std::size_t at = 0;
    while (at < list.size()) {
        std::size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        out.push_back(std::strtoul(list.substr(at, comma - at).c_str(), nullptr, 10));
        at = comma + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    bool load = false;
    int pairs = 9;
    std::vector<std::size_t> sizes = {1000, 10000, 100000};
    fs::path dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--load") {
            load = true;
        } else if (arg == "--docs" && i + 1 < argc) {
            sizes = parse_sizes(argv[++i]);
        } else if (arg == "--pairs" && i + 1 < argc) {
            pairs = std::max(1, std::atoi(argv[++i]));
        } else {
            dir = arg;
        }
    }
    const bool own_dir = dir.empty();
    if (own_dir) dir = platform::temp_dir() / ("kavelo-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The folder is locked as the program locks its data folder.
    const platform::InstanceLock lock = platform::InstanceLock::take(dir);
    if (!lock.held()) {
        std::fprintf(stderr, "%s\n", lock.error().c_str());
        return 1;
    }
    std::printf("busy loops beside: %s, A/B pairs: %d\n", load ? "one per core" : "none", pairs);
    std::printf("%-8s %8s %9s %9s %6s | %9s %9s %9s %9s %6s %6s %5s | %8s %6s\n", "docs", "file_MB",
                "parse_s", "py_loads", "ratio", "save_min", "save_med", "ref_min", "ref_med", "min_r",
                "med_r", "load", "peak_MB", "xfile");
    for (std::size_t n : sizes) {
        model::Data data = bench::sample_store(n);
        store::StoreLocation loc{dir, true};
        const std::string bytes = store::data_to_json(data);
        // Both start from an old file of the same size to replace, as in use.
        if (!store::save_data(loc, data).ok()) return 1;
        if (!reference_save(dir, bytes)) return 1;
        std::vector<double> save_s, ref_s, ratios;
        double load_sum = 0;
        {
            BusyLoops busy(load);
            for (int i = 0; i < pairs; ++i) {
                // Alternate which goes first, so neither always meets the other's write-back.
                for (int k = 0; k < 2; ++k) {
                    const bool save_turn = (k == 0) == (i % 2 == 0);
                    auto t = Clock::now();
                    if (save_turn) {
                        if (!store::save_data(loc, data).ok()) return 1;
                        save_s.push_back(seconds_since(t));
                    } else {
                        if (!reference_save(dir, bytes)) return 1;
                        ref_s.push_back(seconds_since(t));
                    }
                }
                ratios.push_back(save_s.back() / ref_s.back());
                load_sum += load_average();
            }
        }
        // Parse: each run in a fresh child process, as the Python figure is taken.
        double parse_best = 1e9, peak = 0;
        for (int i = 0; i < 3; ++i) {
            double secs = 0, mb = 0;
            parse_in_child(bytes, secs, mb);
            if (secs < 0) return 1;
            parse_best = std::min(parse_best, secs);
            peak = std::max(peak, mb);
        }
        double py = python_loads_seconds(dir / "data.json", 3);
        double file_mb = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
        std::printf(
            "%-8zu %8.2f %9.4f %9.4f %6.2f | %9.4f %9.4f %9.4f %9.4f %6.2f %6.2f %5.1f | %8.1f %6.2f\n", n,
            file_mb, parse_best, py, py > 0 ? parse_best / py : 0.0, minimum(save_s), median(save_s),
            minimum(ref_s), median(ref_s), minimum(save_s) / minimum(ref_s), median(ratios), load_sum / pairs,
            peak, peak / file_mb);
        std::fflush(stdout);
    }
    std::error_code ec;
    if (own_dir) fs::remove_all(dir, ec);
    return 0;
}
