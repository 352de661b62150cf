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
    struct OpenAsk {
        QString filter_name;
        QStringList extensions;
    };

    std::deque<std::optional<std::filesystem::path>> open_answers;
    std::deque<std::optional<std::filesystem::path>> save_answers;
    std::vector<OpenAsk> open_asks;
    std::vector<QString> save_suggestions;
    std::vector<std::filesystem::path> opened;
    bool open_succeeds = true;
    // Runs while a dialog is "open", to look at the program's state at that moment.
    std::function<void()> during_dialog;

    std::optional<std::filesystem::path> open_file(const QString& filter_name,
                                                   const QStringList& extensions) override {
        open_asks.push_back({filter_name, extensions});
        if (during_dialog) during_dialog();
        return next(open_answers);
    }

    std::optional<std::filesystem::path> save_file(const QString& suggested_name, const QString&,
                                                   const QStringList&) override {
        save_suggestions.push_back(suggested_name);
        if (during_dialog) during_dialog();
        return next(save_answers);
    }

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
