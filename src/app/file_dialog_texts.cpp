#include "app/file_dialog_texts.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <cstring>

namespace kavelo::app {

namespace {

struct Text {
    const char* context;
    const char* source;
    const char* vietnamese;
};

// The chooser's labels come from QFileDialog, its list's headings from the file system model
// and the standard buttons' texts from the platform theme. The '&' marks the keyboard mnemonic, kept on a
// letter of the Vietnamese word.
constexpr Text TEXTS[] = {
    {"QFileDialog", "Look in:", "Tìm trong:"},
    {"QFileDialog", "File &name:", "Tên &file:"},
    {"QFileDialog", "Files of type:", "Loại file:"},
    {"QFileDialog", "&Open", "&Mở"},
    {"QFileDialog", "Open", "Mở"},
    {"QFileDialog", "&Save", "&Lưu"},
    {"QFileDialog", "Save As", "Lưu"},
    {"QFileDialog", "&Choose", "&Chọn"},
    {"QFileDialog", "Directory:", "Thư mục:"},
    {"QFileSystemModel", "Name", "Tên"},
    {"QFileSystemModel", "Size", "Kích thước"},
    {"QFileSystemModel", "Type", "Loại"},
    {"QFileSystemModel", "Date Modified", "Ngày sửa"},
    {"QFileSystemModel", "My Computer", "Máy tính"},
    {"QFileSystemModel", "Computer", "Máy tính"},
    {"QPlatformTheme", "Open", "Mở"},
    {"QPlatformTheme", "Save", "Lưu"},
    {"QPlatformTheme", "&Save", "&Lưu"},
    {"QPlatformTheme", "Cancel", "Hủy"},
    {"QPlatformTheme", "&Cancel", "&Hủy"},
};

class FileDialogTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        if (!context || !source) return {};
        for (const Text& text : TEXTS) {
            if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, source) == 0) {
                return QString::fromUtf8(text.vietnamese);
            }
        }
        return {};
    }

    bool isEmpty() const override { return false; }
};

constexpr const char* OBJECT_NAME = "kavelo_file_dialog_texts";

}  // namespace

QTranslator* install_file_dialog_texts(QCoreApplication& application) {
    if (auto* existing =
            application.findChild<QTranslator*>(QLatin1String(OBJECT_NAME), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    auto* translator = new FileDialogTexts(&application);
    translator->setObjectName(QLatin1String(OBJECT_NAME));
    QCoreApplication::installTranslator(translator);
    return translator;
}

}  // namespace kavelo::app
