// Prints the speed of reading and writing the data file for generated stores of
// 1,000, 10,000 and 100,000 documents, with the comparison figures measured in the same run:
// CPython's json.loads of the same file (each run in a fresh process, as the parse is), and a
// plain write + fsync of the same bytes to a new file (the save's ratio: best of each, and the
// median of the ratios of runs taken in turns).
//
//   data_file_bench [folder]   (default: a fresh folder under the temporary folder)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/sample_store.h"
#include "platform/files.h"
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

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path dir =
        argc > 1 ? fs::path(argv[1]) : platform::temp_dir() / ("kavelo-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("%-8s %8s %9s %9s %6s %9s %9s %6s %6s %8s %6s\n", "docs", "file_MB", "parse_s", "py_loads",
                "ratio", "save_s", "raw_fsync", "ratio", "med", "peak_MB", "xfile");
    constexpr int RUNS = 5;
    for (std::size_t n : {1000u, 10000u, 100000u}) {
        model::Data data = bench::sample_store(n);
        store::StoreLocation loc{dir, true};
        const std::string bytes = store::data_to_json(data);
        // Save against writing and fsync-ing the same bytes to a new file in the same folder,
        // taken in turns so that both see the same disk; best and median ratio of the runs.
        if (!store::save_data(loc, data).ok()) return 1;  // data.json exists, as in use
        std::vector<double> save_s, raw_s, ratios;
        for (int i = 0; i < RUNS; ++i) {
            auto t = Clock::now();
            if (!store::save_data(loc, data).ok()) return 1;
            save_s.push_back(seconds_since(t));
            std::error_code ignored;
            fs::remove(dir / "raw.json", ignored);
            t = Clock::now();
            if (!platform::write_file_synced(dir / "raw.json", bytes).ok()) return 1;
            raw_s.push_back(seconds_since(t));
            ratios.push_back(save_s.back() / raw_s.back());
        }
        const double save_best = *std::min_element(save_s.begin(), save_s.end());
        const double raw_best = *std::min_element(raw_s.begin(), raw_s.end());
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
        std::printf("%-8zu %8.2f %9.4f %9.4f %6.2f %9.4f %9.4f %6.2f %6.2f %8.1f %6.2f\n", n, file_mb,
                    parse_best, py, py > 0 ? parse_best / py : 0.0, save_best, raw_best, save_best / raw_best,
                    median(ratios), peak, peak / file_mb);
    }
    std::error_code ec;
    if (argc <= 1) fs::remove_all(dir, ec);
    return 0;
}
