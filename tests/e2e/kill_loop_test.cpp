// The program killed at random moments: each round starts a process on one data folder,
// lets it make changes, kills it with SIGKILL at a random moment and then reads data.json
// with the store's own reader. The file must always read, and hold every change whose save
// had been reported complete (and at most the one change after it, whose save may have
// finished just before the kill). Most rounds run this executable in its child role (the
// program's real start-up and root window, changed by clicks and typing, see kill_child.h);
// every fifth round kills the real `kavelo` binary, which must leave the store exactly as it
// found it.
//
// The seed is printed; KAVELO_E2E_SEED replays a run. KAVELO_E2E_ROUNDS sets the number of
// rounds (20 by default, quick enough for every test run); the time allowed grows with it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/e2e_support.h"
#include "e2e/kill_child.h"
#include "store/data_file.h"
#include "support/temp_dir.h"

namespace kavelo::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr int DEFAULT_ROUNDS = 20;
constexpr int REAL_PROGRAM_EVERY = 5;
// No new round starts once this much time per DEFAULT_ROUNDS rounds has gone; with the
// default the whole loop stays under a minute.
constexpr auto LOOP_BUDGET = std::chrono::seconds(45);
constexpr int MAX_KILL_DELAY_MS = 1500;
constexpr auto REAP_LIMIT = std::chrono::seconds(10);

struct DocState {
    bool starred = false;
    bool in_trash = false;
    int copies = 0;
    bool operator==(const DocState&) const = default;
};
using Snapshot = std::map<std::string, DocState>;

std::string describe(const Snapshot& snapshot) {
    std::ostringstream out;
    for (const auto& [title, doc] : snapshot)
        out << "  " << title << (doc.starred ? " starred" : "") << (doc.in_trash ? " in-trash" : "")
            << (doc.copies != 1 ? " copies=" + std::to_string(doc.copies) : "") << "\n";
    return out.str();
}

Snapshot snapshot_of(const model::Data& data) {
    Snapshot out;
    for (const model::Doc& doc : data.docs) {
        DocState& s = out[doc.title.str()];
        s.starred = doc.starred;
        s.in_trash = false;
        ++s.copies;
    }
    for (const model::Doc& doc : data.trash) {
        DocState& s = out[doc.title.str()];
        s.starred = doc.starred;
        s.in_trash = true;
        ++s.copies;
    }
    return out;
}

// The documents of `round` after the child's first `changes` changes.
Snapshot expected_after(int round, int changes) {
    Snapshot out;
    for (int j = 0; j < changes; ++j) {
        DocState& s = out[kill_child_title(round, j / CHANGES_PER_DOCUMENT)];
        switch (static_cast<ChangeKind>(j % CHANGES_PER_DOCUMENT)) {
            case ChangeKind::add:
                s = DocState{false, false, 1};
                break;
            case ChangeKind::star:
                s.starred = true;
                break;
            case ChangeKind::trash:
                s.in_trash = true;
                break;
            case ChangeKind::restore:
                s.in_trash = false;
                break;
        }
    }
    return out;
}

Snapshot only_round(const Snapshot& all, int round) {
    const std::string prefix = kill_child_title(round, 0).substr(0, kill_child_title(round, 0).rfind(' '));
    Snapshot out;
    for (const auto& [title, doc] : all)
        if (title.rfind(prefix + " ", 0) == 0) out[title] = doc;
    return out;
}

Snapshot without_round(const Snapshot& all, int round) {
    Snapshot out = all;
    for (const auto& [title, doc] : only_round(all, round)) out.erase(title);
    return out;
}

int rounds_for_run() {
    if (const char* text = std::getenv("KAVELO_E2E_ROUNDS")) {
        const int rounds = std::atoi(text);
        if (rounds > 0) return rounds;
    }
    return DEFAULT_ROUNDS;
}

unsigned seed_for_run() {
    if (const char* text = std::getenv("KAVELO_E2E_SEED")) return static_cast<unsigned>(std::stoul(text));
    return std::random_device{}();
}

TEST(KillLoop, EveryCompletedSaveSurvivesSigkillAtAnyMoment) {
    TempDir temp;
    const fs::path xdg_data = temp / "xdg-data";
    const fs::path xdg_config = temp / "xdg-config";
    fs::create_directories(xdg_data);
    fs::create_directories(xdg_config);
    const fs::path data_dir = xdg_data / "Kavelo";
    const std::map<std::string, std::string> env{
        {"XDG_DATA_HOME", xdg_data.string()},
        {"XDG_CONFIG_HOME", xdg_config.string()},
        {"QT_QPA_PLATFORM", "offscreen"},
        {"XDG_RUNTIME_DIR", (temp / "runtime").string()},
    };
    fs::create_directories(temp / "runtime");
    fs::permissions(temp / "runtime", fs::perms::owner_all);

    const unsigned seed = seed_for_run();
    std::printf("kill loop seed %u (KAVELO_E2E_SEED=%u replays it)\n", seed, seed);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> kill_delay(0, MAX_KILL_DELAY_MS);

    const int rounds = rounds_for_run();
    const auto budget = LOOP_BUDGET * rounds / DEFAULT_ROUNDS;
    const auto loop_start = std::chrono::steady_clock::now();
    Snapshot stored;  // what data.json held after the last round
    int rounds_run = 0;
    int changes_seen = 0;
    for (int round = 0; round < rounds; ++round) {
        if (std::chrono::steady_clock::now() - loop_start > budget) break;
        const bool real_program = round % REAL_PROGRAM_EVERY == REAL_PROGRAM_EVERY - 1;
        const int delay = kill_delay(random);
        SCOPED_TRACE("round " + std::to_string(round) + (real_program ? " (kavelo)" : " (child)") +
                     ", killed after " + std::to_string(delay) + " ms");
        const fs::path log = temp / ("round-" + std::to_string(round) + ".log");
        const auto files_before = files_under(data_dir);

        ChildProcess::Options options;
        options.program = real_program ? fs::path(KAVELO_PROGRAM_PATH) : fs::read_symlink("/proc/self/exe");
        options.env = env;
        options.log = log;
        if (!real_program) {
            options.env[KILL_CHILD_ROUND_VARIABLE] = std::to_string(round);
            options.with_report_pipe = true;
            options.report_fd_variable = KILL_CHILD_FD_VARIABLE;
        }
        ChildProcess child(options);
        ASSERT_TRUE(child.started());
        const std::optional<int> early = child.wait_for(milliseconds(delay));
        ASSERT_FALSE(early.has_value()) << "the process ended by itself before the kill:\n"
                                        << read_bytes(log);
        child.send(SIGKILL);
        const std::optional<int> status = child.wait_for(REAP_LIMIT);
        ASSERT_TRUE(status.has_value()) << "the killed process was not reaped";
        ASSERT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << read_bytes(log);
        ++rounds_run;

        if (real_program) {
            // The program writes nothing unless the user changes something.
            EXPECT_EQ(files_under(data_dir), files_before) << read_bytes(log);
            continue;
        }

        // The child's reports: "started", then "<document> <change>" in the order made, and
        // any Qt warning it met.
        std::vector<std::string> lines;
        for (const std::string& line : complete_lines(child.take_reports())) {
            if (line.rfind("warning ", 0) == 0) {
                ADD_FAILURE() << "Qt message in the child: " << line.substr(8);
            } else {
                lines.push_back(line);
            }
        }
        int changes = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i == 0) {
                EXPECT_EQ(lines[i], "started");
                continue;
            }
            const int index = changes / CHANGES_PER_DOCUMENT;
            const int change = changes % CHANGES_PER_DOCUMENT;
            EXPECT_EQ(lines[i], std::to_string(index) + " " + std::to_string(change));
            ++changes;
        }
        changes_seen += changes;

        if (!fs::exists(data_dir / "data.json")) {
            ASSERT_EQ(changes_seen, 0) << "data.json is gone after saves had completed";
            continue;
        }
        Result<model::Data> data = read_store(data_dir);
        ASSERT_TRUE(data) << "data.json does not read: " << data.error();
        // The previous version kept beside it reads too.
        if (fs::exists(data_dir / "data.json.bak")) {
            const Result<model::Data> backup = store::parse_data(read_bytes(data_dir / "data.json.bak"));
            EXPECT_TRUE(backup) << "data.json.bak does not read: " << backup.error();
        }
        const Snapshot now = snapshot_of(*data);

        // Earlier rounds' documents are exactly as they were.
        EXPECT_EQ(without_round(now, round), stored) << "now:\n"
                                                     << describe(now) << "before:\n"
                                                     << describe(stored);
        // This round's documents hold every reported change, and at most one more.
        const Snapshot mine = only_round(now, round);
        const Snapshot reported = expected_after(round, changes);
        const Snapshot one_more = expected_after(round, changes + 1);
        EXPECT_TRUE(mine == reported || mine == one_more) << changes << " changes reported; stored:\n"
                                                          << describe(mine) << "expected:\n"
                                                          << describe(reported) << "or:\n"
                                                          << describe(one_more);
        stored = now;
    }
    std::printf("kill loop: %d rounds, %d reported changes\n", rounds_run, changes_seen);
    EXPECT_GE(rounds_run, rounds / 2);
    EXPECT_GT(changes_seen, 0) << "no round got as far as a completed save";
}

}  // namespace
}  // namespace kavelo::testing
