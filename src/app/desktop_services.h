#pragma once

// The system's native file dialogs and its "open with the default program" request, behind
// one small interface so that tests can script the dialogs' answers and record what was
// opened. UI thread only; a dialog blocks until the user answers, so callers hold no borrow
// of the state while one is open.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>

namespace kavelo::app {

class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // The native open-file dialog with one filter named `filter_name` admitting `extensions`
    // (without dots, in that order). No title and no starting folder. None when cancelled.
    virtual std::optional<std::filesystem::path> open_file(const QString& filter_name,
                                                           const QStringList& extensions) = 0;

    // The native save-file dialog suggesting `suggested_name`; with an empty `filter_name`
    // no filter is set. None when cancelled.
    virtual std::optional<std::filesystem::path> save_file(const QString& suggested_name,
                                                           const QString& filter_name,
                                                           const QStringList& extensions) = 0;

    // Asks the system to open a file or folder with its associated program; never through a
    // shell. False when the request failed.
    virtual bool open_path(const std::filesystem::path& path) = 0;
};

// The services the handlers use: the Qt dialogs and QDesktopServices unless replaced.
DesktopServices& desktop_services();

// Replaces the services (tests put their scripted double here) and returns the previous
// ones; null puts the Qt implementation back.
std::unique_ptr<DesktopServices> replace_desktop_services(std::unique_ptr<DesktopServices> services);

// A path chosen in a Qt dialog, with the bytes the file system uses for it.
std::filesystem::path path_from_qstring(const QString& text);
QString path_to_qstring(const std::filesystem::path& path);

}  // namespace kavelo::app
