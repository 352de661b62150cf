#include "app/main_window.h"

#include <QDebug>

#include <exception>
#include <utility>

// Generated for the QML module Kavelo.Window (src/app/CMakeLists.txt); its object file
// registers the module's types when the module is first imported. Nothing names it, so
// without this reference the linker would leave that object file out of the static library.
void qml_register_types_Kavelo_Window();
namespace {
[[gnu::used]] void (*const keep_window_types)() = &qml_register_types_Kavelo_Window;
}  // namespace

namespace kavelo::app {

MainWindow::MainWindow(QObject* parent) : QObject(parent) {}

MainWindow::~MainWindow() = default;

template <class Call>
void MainWindow::raise(Callback which, const Call& call) {
    // Handlers catch their own failures (handler_frame.h); this only keeps an escaped
    // exception out of Qt's call machinery, where it would be undefined behaviour.
    const std::string_view name = callback_names()[static_cast<std::size_t>(which)];
    try {
        call();
    } catch (const std::exception& e) {
        qWarning("%.*s: %s", static_cast<int>(name.size()), name.data(), e.what());
    } catch (...) {
        qWarning("%.*s: unknown exception", static_cast<int>(name.size()), name.data());
    }
}

std::vector<std::string> MainWindow::handler_problems() const {
    std::vector<std::string> problems;
    const auto& names = callback_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (install_counts_[i] == 0) problems.push_back(std::string(names[i]) + ": no handler");
        if (install_counts_[i] > 1) problems.push_back(std::string(names[i]) + ": installed twice");
    }
    return problems;
}

const std::vector<std::string_view>& MainWindow::callback_names() {
#define KAVELO_WINDOW_NAME(name, parameters, arguments) #name,
    static const std::vector<std::string_view> names{KAVELO_WINDOW_CALLBACKS(KAVELO_WINDOW_NAME)};
#undef KAVELO_WINDOW_NAME
    return names;
}

// Setters of the value properties: a write of the current value changes nothing and
// notifies nothing.
#define KAVELO_WINDOW_SETTER(kind, type, name, initial) KAVELO_WINDOW_SETTER_##kind(type, name)
#define KAVELO_WINDOW_SETTER_VALUE(type, name)                \
    void MainWindow::set_##name(WindowValueArg<type> value) { \
        if (name##_ == value) return;                         \
        name##_ = value;                                      \
        emit name##Changed();                                 \
    }
#define KAVELO_WINDOW_SETTER_ROWS(row, name)
KAVELO_WINDOW_PROPERTIES(KAVELO_WINDOW_SETTER)
#undef KAVELO_WINDOW_SETTER_ROWS
#undef KAVELO_WINDOW_SETTER_VALUE
#undef KAVELO_WINDOW_SETTER

// The callbacks forward to their handler; the installers count, for handler_problems().
#define KAVELO_WINDOW_CALLBACK(name, parameters, arguments)                             \
    void MainWindow::name parameters {                                                  \
        if (name##_handler_) raise(Callback::name, [&] { name##_handler_ arguments; }); \
    }                                                                                   \
    void MainWindow::install_##name(std::function<void parameters> handler) {           \
        name##_handler_ = std::move(handler);                                           \
        count_install(Callback::name);                                                  \
    }
KAVELO_WINDOW_CALLBACKS(KAVELO_WINDOW_CALLBACK)
#undef KAVELO_WINDOW_CALLBACK

}  // namespace kavelo::app
