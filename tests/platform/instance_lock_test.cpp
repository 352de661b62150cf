// The instance lock between real processes: the test child program takes the lock of a
// folder while this process holds it, after it let go, and after a holder was killed.
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/executable_path.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/temp_dir.h"

namespace kavelo::platform {
namespace {

constexpr int CHILD_LOCKED = 0;
constexpr int CHILD_BUSY = 3;

std::filesystem::path test_child() {
    auto dir = executable_dir();
    EXPECT_TRUE(dir.has_value());
    return dir.value_or(".") / executable_file_name("platform_test_child");
}

int child_takes_lock(const std::filesystem::path& folder, std::string* err = nullptr) {
    auto result = run_process(test_child(), {"lock", path_to_utf8(folder)});
    EXPECT_TRUE(result.ok()) << result.error();
    if (!result) return -1;
    if (err) *err = result->err;
    return result->exit_code;
}

TEST(InstanceLock, ASecondProcessIsRefusedWhileTheFirstHoldsIt) {
    kavelo::testing::TempDir dir;
    const auto folder = dir / "Kavelo dữ liệu";
    std::filesystem::create_directories(folder);
    {
        InstanceLock lock = InstanceLock::take(folder);
        ASSERT_TRUE(lock.held()) << lock.error();
        std::string err;
        EXPECT_EQ(child_takes_lock(folder, &err), CHILD_BUSY);
        EXPECT_EQ(err, INSTANCE_BUSY_TEXT);
        // A moved lock is still held.
        InstanceLock moved = std::move(lock);
        EXPECT_TRUE(moved.held());
        EXPECT_EQ(child_takes_lock(folder), CHILD_BUSY);
    }
    EXPECT_EQ(child_takes_lock(folder), CHILD_LOCKED);
    // The file stays behind; only the kernel's lock counts.
    EXPECT_TRUE(std::filesystem::exists(folder / std::string(INSTANCE_LOCK_FILE)));
    InstanceLock again = InstanceLock::take(folder);
    EXPECT_TRUE(again.held()) << again.error();
}

TEST(InstanceLock, AHolderThatWasKilledLeavesNoLock) {
    kavelo::testing::TempDir dir;
    auto killed = run_process(test_child(), {"die", path_to_utf8(dir.path())});
    ASSERT_TRUE(killed.ok()) << killed.error();
    EXPECT_EQ(killed->out.substr(0, 4), "held");
    EXPECT_NE(killed->exit_code, 0);
    ASSERT_TRUE(std::filesystem::exists(dir / std::string(INSTANCE_LOCK_FILE)));
    InstanceLock lock = InstanceLock::take(dir.path());
    EXPECT_TRUE(lock.held()) << lock.error();
}

TEST(InstanceLock, AMissingFolderFailsWithoutCreatingIt) {
    kavelo::testing::TempDir dir;
    InstanceLock lock = InstanceLock::take(dir / "missing");
    EXPECT_EQ(lock.state(), InstanceLock::State::FAILED);
    EXPECT_FALSE(lock.error().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
}  // namespace kavelo::platform
