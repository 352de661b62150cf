// The program itself, started as a child process.

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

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
