#pragma once

// The system's file choosers and its "open with the default program" request, behind one
// small interface so that tests can script the choosers' answers and record what was asked
// and opened. UI thread only; a chooser blocks until the user answers, so callers hold no
// borrow of the state while one is open.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QFileDialog;

namespace kavelo::app {

// One named filter of a chooser, shown as "Tài liệu (*.pdf *.docx)".
struct FileFilter {
    QString name;
    QStringList extensions;  // without dots, in the order shown
};

// A filter named `name` (UTF-8) admitting `extensions`.
FileFilter file_filter(const char* name, const std::vector<std::string_view>& extensions);

// The filter the save chooser shows when it is given none: every file.
inline constexpr const char* ALL_FILES_FILTER = "Tất cả file (*)";

class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // The open-file chooser with `filters` (the first one selected), showing `start_folder`.
    // No title. None when cancelled.
    virtual std::optional<std::filesystem::path> open_file(const std::vector<FileFilter>& filters,
                                                           const std::filesystem::path& start_folder) = 0;

    // The save-file chooser suggesting `suggested_name` in `start_folder`; with no filters it
    // shows every file under ALL_FILES_FILTER. None when cancelled.
    virtual std::optional<std::filesystem::path> save_file(const QString& suggested_name,
                                                           const std::vector<FileFilter>& filters,
                                                           const std::filesystem::path& start_folder) = 0;

    // Asks the system to open a file or folder with its associated program; never through a
    // shell. False when the request failed.
    virtual bool open_path(const std::filesystem::path& path) = 0;

    // The user's documents folder, where the first chooser of a run starts; the home folder
    // when the system names none that exists.
    virtual std::filesystem::path documents_folder() const;
};

// The services the handlers use: the Qt dialogs and QDesktopServices unless replaced.
DesktopServices& desktop_services();

// Replaces the services (tests put their scripted double here) and returns the previous
// ones; null puts the Qt implementation back. The remembered chooser folder is forgotten.
std::unique_ptr<DesktopServices> replace_desktop_services(std::unique_ptr<DesktopServices> services);

// The choosers as the handlers use them: each starts in the folder of the file the user last
// chose in this run (the documents folder at first, or when that folder is gone) and
// remembers the folder of a new choice.
std::optional<std::filesystem::path> choose_file_to_open(const std::vector<FileFilter>& filters);
std::optional<std::filesystem::path> choose_file_to_save(const QString& suggested_name,
                                                         const std::vector<FileFilter>& filters);

// Sets up the toolkit's own chooser as the program shows it: `filters` (or ALL_FILES_FILTER),
// `start_folder`, and, where the toolkit draws the chooser itself, the Vietnamese texts of
// its list (file_dialog_texts.h). Does not show it.
void prepare_file_dialog(QFileDialog& dialog, const std::vector<FileFilter>& filters,
                         const std::filesystem::path& start_folder);

// A path chosen in a Qt dialog, with the bytes the file system uses for it.
std::filesystem::path path_from_qstring(const QString& text);
QString path_to_qstring(const std::filesystem::path& path);

}  // namespace kavelo::app
