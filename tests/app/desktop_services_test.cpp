// The choosers as the handlers use them: where each one starts, what it remembers, and the
// documents folder the first one of a run opens.

#include "app/desktop_services.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "scripted_desktop.h"
#include "support/temp_dir.h"

namespace kavelo::app {
namespace {

namespace fs = std::filesystem;

const std::vector<FileFilter> DOCUMENTS{{QStringLiteral("Tài liệu"), {QStringLiteral("pdf")}}};

TEST(Choosers, StartInDocumentsThenWhereTheUserLastChose) {
    testing::TempDir temp;
    const fs::path first = temp / "Công văn đến";
    const fs::path second = temp / "Sao lưu";
    fs::create_directories(first);
    fs::create_directories(second);
    testing::ScopedDesktop desktop;

    struct Step {
        const char* name;
        bool save;
        std::optional<fs::path> answer;
        fs::path expected_start;
    };
    const Step steps[] = {
        {"the first chooser of a run opens the documents folder", false, first / "a.pdf", desktop->documents},
        {"the next one opens where the file was chosen", false, std::nullopt, first},
        {"after a cancel the folder stays", true, second / "b.zip", first},
        {"a save chooser's answer counts too", false, std::nullopt, second},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.save) {
            desktop->save_answers.push_back(step.answer);
            EXPECT_EQ(choose_file_to_save(QStringLiteral("b.zip"), {}), step.answer);
            ASSERT_FALSE(desktop->save_asks.empty());
            EXPECT_EQ(desktop->save_asks.back().start_folder, step.expected_start);
            EXPECT_TRUE(desktop->save_asks.back().filters.empty());
        } else {
            desktop->open_answers.push_back(step.answer);
            EXPECT_EQ(choose_file_to_open(DOCUMENTS), step.answer);
            ASSERT_FALSE(desktop->open_asks.empty());
            EXPECT_EQ(desktop->open_asks.back().start_folder, step.expected_start);
            ASSERT_EQ(desktop->open_asks.back().filters.size(), 1u);
            EXPECT_EQ(desktop->open_asks.back().filters[0].name, QStringLiteral("Tài liệu"));
        }
    }
}

TEST(Choosers, AFolderThatHasGoneGivesTheDocumentsFolderAgain) {
    testing::TempDir temp;
    const fs::path folder = temp / "tam";
    fs::create_directories(folder);
    testing::ScopedDesktop desktop;
    desktop->open_answers.push_back(folder / "x.pdf");
    ASSERT_TRUE(choose_file_to_open(DOCUMENTS));
    fs::remove_all(folder);
    EXPECT_FALSE(choose_file_to_open(DOCUMENTS));
    ASSERT_EQ(desktop->open_asks.size(), 2u);
    EXPECT_EQ(desktop->open_asks[1].start_folder, desktop->documents);
}

TEST(Choosers, NewServicesStartAfresh) {
    testing::TempDir temp;
    {
        testing::ScopedDesktop desktop;
        desktop->open_answers.push_back(temp / "x.pdf");
        ASSERT_TRUE(choose_file_to_open(DOCUMENTS));
    }
    testing::ScopedDesktop desktop;
    EXPECT_FALSE(choose_file_to_open(DOCUMENTS));
    ASSERT_EQ(desktop->open_asks.size(), 1u);
    EXPECT_EQ(desktop->open_asks[0].start_folder, desktop->documents);
}

// The base class's answer, as the real services give it.
class PlainServices final : public DesktopServices {
public:
    std::optional<fs::path> open_file(const std::vector<FileFilter>&, const fs::path&) override { return {}; }
    std::optional<fs::path> save_file(const QString&, const std::vector<FileFilter>&,
                                      const fs::path&) override {
        return {};
    }
    bool open_path(const fs::path&) override { return false; }
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Choosers, DocumentsFolderIsTheUsersOrElseHome) {
    testing::TempDir home;
    const ScopedEnv home_env("HOME", home.path().string());
    const ScopedEnv config_env("XDG_CONFIG_HOME", (home / "config").string());  // no user-dirs.dirs
    PlainServices services;
    EXPECT_EQ(services.documents_folder(), home.path()) << "no Documents folder yet";
    fs::create_directories(home / "Documents");
    EXPECT_EQ(services.documents_folder(), home / "Documents");
}

}  // namespace
}  // namespace kavelo::app
