#include "app/desktop_services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QUrl>
#include <string>
#include <system_error>
#include <utility>

#include "app/file_dialog_texts.h"
#include "platform/utf16_paths.h"

namespace kavelo::app {

namespace fs = std::filesystem;

namespace {

QString filter_text(const FileFilter& filter) {
    QStringList patterns;
    for (const QString& ext : filter.extensions) patterns << QStringLiteral("*.") + ext;
    return filter.name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::optional<fs::path> chosen_path(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    return path_from_qstring(chosen.front());
}

class QtDesktopServices final : public DesktopServices {
public:
    std::optional<fs::path> open_file(const std::vector<FileFilter>& filters,
                                      const fs::path& start_folder) override {
        QFileDialog dialog;
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        prepare_file_dialog(dialog, filters, start_folder);
        return chosen_path(dialog);
    }

    std::optional<fs::path> save_file(const QString& suggested_name, const std::vector<FileFilter>& filters,
                                      const fs::path& start_folder) override {
        QFileDialog dialog;
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        prepare_file_dialog(dialog, filters, start_folder);
        dialog.selectFile(suggested_name);
        return chosen_path(dialog);
    }

    bool open_path(const fs::path& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path_to_qstring(path)));
    }
};

struct Services {
    std::unique_ptr<DesktopServices> services;
    fs::path last_folder;  // of the file chosen last in this run; empty before the first choice
};

Services& current() {
    static Services current;
    return current;
}

fs::path start_folder() {
    Services& s = current();
    if (is_folder(s.last_folder)) return s.last_folder;
    return desktop_services().documents_folder();
}

std::optional<fs::path> remember(std::optional<fs::path> chosen) {
    if (chosen && chosen->has_parent_path()) current().last_folder = chosen->parent_path();
    return chosen;
}

}  // namespace

FileFilter file_filter(const char* name, const std::vector<std::string_view>& extensions) {
    FileFilter filter{QString::fromUtf8(name), {}};
    for (std::string_view ext : extensions)
        filter.extensions << QString::fromUtf8(ext.data(), static_cast<qsizetype>(ext.size()));
    return filter;
}

fs::path DesktopServices::documents_folder() const {
    const fs::path documents =
        path_from_qstring(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (is_folder(documents)) return documents;
    return path_from_qstring(QDir::homePath());
}

DesktopServices& desktop_services() {
    Services& s = current();
    if (!s.services) s.services = std::make_unique<QtDesktopServices>();
    return *s.services;
}

std::unique_ptr<DesktopServices> replace_desktop_services(std::unique_ptr<DesktopServices> services) {
    current().last_folder.clear();
    return std::exchange(current().services, std::move(services));
}

std::optional<fs::path> choose_file_to_open(const std::vector<FileFilter>& filters) {
    const fs::path start = start_folder();
    return remember(desktop_services().open_file(filters, start));
}

std::optional<fs::path> choose_file_to_save(const QString& suggested_name,
                                            const std::vector<FileFilter>& filters) {
    const fs::path start = start_folder();
    return remember(desktop_services().save_file(suggested_name, filters, start));
}

void prepare_file_dialog(QFileDialog& dialog, const std::vector<FileFilter>& filters,
                         const fs::path& start_folder) {
    QStringList texts;
    for (const FileFilter& filter : filters) texts << filter_text(filter);
    if (texts.isEmpty()) texts << QString::fromUtf8(ALL_FILES_FILTER);
    dialog.setNameFilters(texts);
    dialog.selectNameFilter(texts.front());
    if (!start_folder.empty()) dialog.setDirectory(path_to_qstring(start_folder));
    localize_file_dialog(dialog);
}

fs::path path_from_qstring(const QString& text) { return platform::path_from_utf16(text.toStdU16String()); }

QString path_to_qstring(const fs::path& path) {
    return QString::fromStdU16String(platform::path_to_utf16(path));
}

}  // namespace kavelo::app
