#include "app/desktop_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>
#include <string>
#include <utility>

#include "platform/utf16_paths.h"

namespace kavelo::app {

namespace fs = std::filesystem;

namespace {

QString filter_text(const QString& name, const QStringList& extensions) {
    if (name.isEmpty()) return {};
    QStringList patterns;
    for (const QString& ext : extensions) patterns << QStringLiteral("*.") + ext;
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

class QtDesktopServices final : public DesktopServices {
public:
    std::optional<fs::path> open_file(const QString& filter_name, const QStringList& extensions) override {
        const QString chosen =
            QFileDialog::getOpenFileName(nullptr, QString(), QString(), filter_text(filter_name, extensions));
        if (chosen.isEmpty()) return std::nullopt;
        return path_from_qstring(chosen);
    }

    std::optional<fs::path> save_file(const QString& suggested_name, const QString& filter_name,
                                      const QStringList& extensions) override {
        const QString chosen = QFileDialog::getSaveFileName(nullptr, QString(), suggested_name,
                                                            filter_text(filter_name, extensions));
        if (chosen.isEmpty()) return std::nullopt;
        return path_from_qstring(chosen);
    }

    bool open_path(const fs::path& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path_to_qstring(path)));
    }
};

std::unique_ptr<DesktopServices>& current() {
    static std::unique_ptr<DesktopServices> services;
    return services;
}

}  // namespace

DesktopServices& desktop_services() {
    auto& services = current();
    if (!services) services = std::make_unique<QtDesktopServices>();
    return *services;
}

std::unique_ptr<DesktopServices> replace_desktop_services(std::unique_ptr<DesktopServices> services) {
    return std::exchange(current(), std::move(services));
}

fs::path path_from_qstring(const QString& text) { return platform::path_from_utf16(text.toStdU16String()); }

QString path_to_qstring(const fs::path& path) {
    return QString::fromStdU16String(platform::path_to_utf16(path));
}

}  // namespace kavelo::app
