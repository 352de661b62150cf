// The program itself, started as a child process.

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "support/temp_dir.h"

namespace {

QProcessEnvironment environment_for(const std::filesystem::path& data_home, const char* platform) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(data_home.string()));
    env.insert(QStringLiteral("HOME"), QString::fromStdString(data_home.string()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromUtf8(platform));
    return env;
}

TEST(Program, OpensOnAFreshDataFolderAndCreatesItsFilesFolder) {
    kavelo::testing::TempDir temp;
    const auto data_home = temp / "data";
    QProcess program;
    program.setProcessEnvironment(environment_for(data_home, "offscreen"));
    program.setWorkingDirectory(QString::fromStdString(temp.path().string()));
    program.start(QStringLiteral(KAVELO_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto files = data_home / "Kavelo" / "files";
    bool created = false;
    for (int i = 0; i < 300 && !created; ++i) {
        created = std::filesystem::is_directory(files);
        if (!created) program.waitForFinished(50);
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    }
    EXPECT_TRUE(created);
    // Start-up writes no data file.
    EXPECT_FALSE(std::filesystem::exists(data_home / "Kavelo" / "data.json"));
    program.terminate();  // SIGTERM: the program has no other way to be closed without a display
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);  // ended by the signal, not by itself
}

// Every entry under `folder` with its size and time of last change.
std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> snapshot(
    const std::filesystem::path& folder) {
    std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::uintmax_t size = e.is_regular_file() ? e.file_size() : 0;
        out[e.path().lexically_relative(folder).string()] = {size, e.last_write_time()};
    }
    return out;
}

// Starts the program and waits until its start-up has made the files folder, which it does
// only once it holds the data folder's lock.
void start_until_ready(QProcess& program, const std::filesystem::path& temp,
                       const std::filesystem::path& data_home) {
    program.setProcessEnvironment(environment_for(data_home, "offscreen"));
    program.setWorkingDirectory(QString::fromStdString(temp.string()));
    program.start(QStringLiteral(KAVELO_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto files = data_home / "Kavelo" / "files";
    while (!std::filesystem::is_directory(files)) {
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
        program.waitForFinished(50);
    }
}

// Runs a second program on the same folder to its end: it must refuse at once.
void expect_refused(const std::filesystem::path& temp, const std::filesystem::path& data_home) {
    QProcess second;
    second.setProcessEnvironment(environment_for(data_home, "offscreen"));
    second.setWorkingDirectory(QString::fromStdString(temp.string()));
    second.start(QStringLiteral(KAVELO_PROGRAM_PATH), {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 3);
    const QString err = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(err.contains(QString::fromUtf8("Kavelo đang mở với thư mục dữ liệu này.")))
        << err.toStdString();
}

TEST(Program, ASecondInstanceOnTheSameDataFolderIsRefusedAndTouchesNothing) {
    kavelo::testing::TempDir temp;
    const auto data_home = temp / "data";
    const auto folder = data_home / "Kavelo";
    std::filesystem::create_directories(folder);
    kavelo::testing::write_bytes(folder / "data.json", R"({"docs":[{"id":"doc_1","title":"Văn bản A"}]})");
    kavelo::testing::write_bytes(folder / "settings.json", R"({"autoOcr":false})");

    QProcess first;
    start_until_ready(first, temp.path(), data_home);
    if (::testing::Test::HasFatalFailure()) return;
    const auto before = snapshot(folder);
    expect_refused(temp.path(), data_home);
    EXPECT_EQ(snapshot(folder), before);

    // A killed holder leaves its lock file behind, but no lock: the next start opens, and
    // holds the folder in its turn.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    ASSERT_TRUE(std::filesystem::exists(folder / "kavelo.lock"));
    std::filesystem::remove_all(folder / "files");  // made again once the lock is held
    QProcess third;
    start_until_ready(third, temp.path(), data_home);
    if (::testing::Test::HasFatalFailure()) return;
    expect_refused(temp.path(), data_home);
    third.kill();
    ASSERT_TRUE(third.waitForFinished(10000));
}

TEST(Program, WithoutAWindowingBackendReportsTheErrorAndExitsWithOne) {
    kavelo::testing::TempDir temp;
    const auto data_home = temp / "data";
    QProcess program;
    program.setProcessEnvironment(environment_for(data_home, "nonexistent"));
    program.setWorkingDirectory(QString::fromStdString(temp.path().string()));
    program.start(QStringLiteral(KAVELO_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("\nError: ")) || err.startsWith(QStringLiteral("Error: ")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("platform plugin"))) << err.toStdString();
    // Nothing is touched before the window exists.
    EXPECT_FALSE(std::filesystem::exists(data_home / "Kavelo"));
}

}  // namespace
