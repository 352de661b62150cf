#pragma once

// The child role of the e2e executable, used by the kill loop: the program's real start-up
// and root window in a process of its own (offscreen), with changes made by clicking and
// typing in the window. Each change whose save has completed is reported as one line on a
// pipe, and so is every Qt warning ("warning <text>"); the parent kills the process at a
// moment of its choosing.

#include <string>

namespace kavelo::testing {

// The environment variables that select the child role and tell it where to report.
inline constexpr const char* KILL_CHILD_FD_VARIABLE = "KAVELO_E2E_REPORT_FD";
inline constexpr const char* KILL_CHILD_ROUND_VARIABLE = "KAVELO_E2E_ROUND";

// The changes the child makes, in order, for each of its documents.
enum class ChangeKind { add = 0, star = 1, trash = 2, restore = 3 };
inline constexpr int CHANGES_PER_DOCUMENT = 4;
// The child stops changing after this many documents and waits to be killed.
inline constexpr int KILL_CHILD_DOCUMENTS = 60;

// The title of the child's document `index` in round `round`.
std::string kill_child_title(int round, int index);

// Runs the child role with the application object already made; never returns normally
// before it is killed, except with a non-zero code when a change could not be made.
int run_kill_child(int report_fd, int round);

}  // namespace kavelo::testing
