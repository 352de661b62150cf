#pragma once

// A stand-in for the system's dialogs and default-program requests: each dialog gives the
// next scripted answer (a cancel when none is left) and everything asked is recorded.

#include <QString>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/desktop_services.h"

namespace kavelo::testing {

class ScriptedDesktop final : public app::DesktopServices {
public:
    struct Ask {
        std::vector<app::FileFilter> filters;
        std::filesystem::path start_folder;
    };

    std::deque<std::optional<std::filesystem::path>> open_answers;
    std::deque<std::optional<std::filesystem::path>> save_answers;
    std::vector<Ask> open_asks;
    std::vector<Ask> save_asks;
    std::vector<QString> save_suggestions;
    // What documents_folder() answers: a name that no test folder has.
    std::filesystem::path documents = std::filesystem::path("/scripted-documents");
    std::vector<std::filesystem::path> opened;
    bool open_succeeds = true;
    // Runs while a dialog is "open", to look at the program's state at that moment.
    std::function<void()> during_dialog;

    std::optional<std::filesystem::path> open_file(const std::vector<app::FileFilter>& filters,
                                                   const std::filesystem::path& start_folder) override {
        open_asks.push_back({filters, start_folder});
        if (during_dialog) during_dialog();
        return next(open_answers);
    }

    std::optional<std::filesystem::path> save_file(const QString& suggested_name,
                                                   const std::vector<app::FileFilter>& filters,
                                                   const std::filesystem::path& start_folder) override {
        save_suggestions.push_back(suggested_name);
        save_asks.push_back({filters, start_folder});
        if (during_dialog) during_dialog();
        return next(save_answers);
    }

    std::filesystem::path documents_folder() const override { return documents; }

    bool open_path(const std::filesystem::path& path) override {
        opened.push_back(path);
        return open_succeeds;
    }

private:
    static std::optional<std::filesystem::path> next(
        std::deque<std::optional<std::filesystem::path>>& answers) {
        if (answers.empty()) return std::nullopt;
        auto answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
};

// Puts a ScriptedDesktop in place for the life of the object.
class ScopedDesktop {
public:
    ScopedDesktop() {
        auto scripted = std::make_unique<ScriptedDesktop>();
        desktop_ = scripted.get();
        previous_ = app::replace_desktop_services(std::move(scripted));
    }
    ~ScopedDesktop() { app::replace_desktop_services(std::move(previous_)); }
    ScopedDesktop(const ScopedDesktop&) = delete;
    ScopedDesktop& operator=(const ScopedDesktop&) = delete;
    ScriptedDesktop& operator*() const { return *desktop_; }
    ScriptedDesktop* operator->() const { return desktop_; }

private:
    ScriptedDesktop* desktop_ = nullptr;
    std::unique_ptr<app::DesktopServices> previous_;
};

}  // namespace kavelo::testing
