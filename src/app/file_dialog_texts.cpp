#include "app/file_dialog_texts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QSplitter>
#include <QString>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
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
    {"QFileDialog", "All Files (*)", "Tất cả file (*)"},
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

// The columns of the toolkit's file system model.
enum Column { NAME_COLUMN = 0, SIZE_COLUMN = 1, TYPE_COLUMN = 2, TIME_COLUMN = 3, COLUMN_COUNT = 4 };

QLocale vietnamese() { return QLocale(QLocale::Vietnamese, QLocale::Vietnam); }

QString size_text(qint64 bytes) {
    return vietnamese().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString time_text(const QDateTime& time) { return vietnamese().toString(time, QLocale::ShortFormat); }

QString type_text(const QFileInfo& info) {
    if (info.isRoot()) return QString::fromUtf8(DRIVE_TYPE_TEXT);
    if (info.isDir()) return QString::fromUtf8(FOLDER_TYPE_TEXT);
    const QString suffix = info.suffix();
    if (suffix.isEmpty()) return QString::fromUtf8(FILE_TYPE_TEXT);
    return QString::fromUtf8(FILE_TYPE_TEXT) + QLatin1Char(' ') + suffix.toUpper();
}

// The file system model does its sizes and dates in the system's locale and takes type names
// from the system's MIME descriptions; this layer over it gives them in Vietnamese.
class VietnameseFileList final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
            case SIZE_COLUMN:
                return files->isDir(source) ? QString() : size_text(files->size(source));
            case TYPE_COLUMN:
                return type_text(files->fileInfo(source));
            case TIME_COLUMN:
                return time_text(files->lastModified(source));
            default:
                return QIdentityProxyModel::data(index, role);
        }
    }
};

// The widest text each detail column shows in practice, besides its heading.
QString widest_content(int column) {
    switch (column) {
        case SIZE_COLUMN:
            return size_text(999'900'000'000);
        case TYPE_COLUMN:
            return QString::fromUtf8(FILE_TYPE_TEXT) + QStringLiteral(" DOCX");
        case TIME_COLUMN:
            return time_text(QDateTime(QDate(2026, 12, 28), QTime(23, 59)));
        default:
            return {};
    }
}

void widen_columns(QTreeView& view) {
    QHeaderView* header = view.header();
    const QFontMetrics metrics = view.fontMetrics();
    const int padding = 2 * view.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                        2 * view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) +
                        metrics.averageCharWidth();  // a gap before the next column's text
    for (int column = SIZE_COLUMN; column < COLUMN_COUNT && column < header->count(); ++column) {
        const int needed = std::max(header->sectionSizeHint(column),
                                    metrics.horizontalAdvance(widest_content(column)) + padding);
        if (header->sectionSize(column) < needed) header->resizeSection(column, needed);
    }
}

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

// The list of places ("Máy tính", the home folder) as wide as its longest name.
void widen_places(QFileDialog& dialog) {
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!splitter || !places || splitter->count() < 2 || splitter->indexOf(places) != 0) return;
    const int needed = places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                       places->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, places);
    QList<int> sizes = splitter->sizes();
    if (sizes.size() < 2 || sizes[0] >= needed) return;
    const int total = sizes[0] + sizes[1];
    sizes[0] = needed;
    sizes[1] = std::max(total - needed, 0);
    splitter->setSizes(sizes);
}

void localize_file_dialog(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;  // the system draws this chooser
    if (!dynamic_cast<VietnameseFileList*>(dialog.proxyModel()))
        dialog.setProxyModel(new VietnameseFileList(&dialog));
    widen_columns(*view);
    widen_places(dialog);
}

}  // namespace kavelo::app
