// The file chooser speaks Vietnamese: with the program's translator installed, the toolkit's
// open and save dialogs show "Tìm trong", "Tên file", "Loại file", "Mở" or "Lưu", and "Hủy";
// texts of other parts of the toolkit pass through unchanged. Set up as the program shows it,
// its list gives types, sizes and dates in Vietnamese, in columns wide enough for their
// headings, with the program's filters and starting folder.

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSplitter>
#include <QStringList>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/desktop_services.h"
#include "app/file_dialog_texts.h"
#include "support/temp_dir.h"

namespace kavelo::testing {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// The toolkit's chooser keeps its folder history and column widths in the user's settings;
// these tests keep theirs in a folder of their own, away from the home folder and from each
// other's widths.
void keep_chooser_state_private() {
    static const TempDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, app::path_to_qstring(folder.path()));
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
}

QStringList label_texts(const QFileDialog& dialog) {
    QStringList out;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) out << label->text();
    return out;
}

QStringList button_texts(const QFileDialog& dialog) {
    QStringList out;
    for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        for (const QAbstractButton* button : box->buttons()) out << button->text();
    }
    return out;
}

struct Mode {
    const char* name;
    QFileDialog::AcceptMode accept;
    const char* accept_text;
};

class FileDialogTexts : public ::testing::TestWithParam<Mode> {};

TEST_P(FileDialogTexts, ChooserLabelsAndButtonsAreVietnamese) {
    keep_chooser_state_private();
    ASSERT_NE(app::install_file_dialog_texts(*QCoreApplication::instance()), nullptr);
    QFileDialog dialog(nullptr, QString(), QString(), u8("Văn bản (*.pdf *.docx *.txt)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(GetParam().accept);
    const QStringList labels = label_texts(dialog);
    for (const char* text : {"Tìm trong:", "Tên &file:", "Loại file:"}) {
        EXPECT_TRUE(labels.contains(u8(text)))
            << text << " in " << labels.join(QStringLiteral(" | ")).toStdString();
    }
    const QStringList buttons = button_texts(dialog);
    for (const char* text : {GetParam().accept_text, "Hủy"}) {
        EXPECT_TRUE(buttons.contains(u8(text)))
            << text << " in " << buttons.join(QStringLiteral(" | ")).toStdString();
    }
    dialog.resize(640, 420);
    dialog.grab().save(QStringLiteral(KAVELO_UI_SCREENSHOT_DIR "/FileDialogTexts-") +
                       QString::fromLatin1(GetParam().name) + QStringLiteral(".png"));
}

INSTANTIATE_TEST_SUITE_P(Modes, FileDialogTexts,
                         ::testing::Values(Mode{"open", QFileDialog::AcceptOpen, "&Mở"},
                                           Mode{"save", QFileDialog::AcceptSave, "&Lưu"}),
                         [](const ::testing::TestParamInfo<Mode>& mode_info) {
                             return std::string(mode_info.param.name);
                         });

TEST(FileDialogTextsInstall, IsInstalledOnceAndLeavesOtherTextsAlone) {
    QTranslator* first = app::install_file_dialog_texts(*QCoreApplication::instance());
    EXPECT_EQ(app::install_file_dialog_texts(*QCoreApplication::instance()), first);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), u8("Tìm trong:"));
    EXPECT_EQ(QCoreApplication::translate("QShortcut", "Cancel"), u8("Cancel"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Back"), u8("Back"));
}

const std::vector<app::FileFilter> ATTACHMENT_FILTERS{
    {u8("Tài liệu"), {"pdf", "docx", "doc", "txt"}},
    {u8("Ảnh quét"), {"png", "jpg"}},
};

TEST(PreparedFileDialog, OffersTheProgramsFiltersFromItsFolder) {
    keep_chooser_state_private();
    TempDir folder;
    struct Row {
        const char* name;
        std::vector<app::FileFilter> filters;
        QStringList shown;
    };
    const Row rows[] = {
        {"attachment",
         ATTACHMENT_FILTERS,
         {u8("Tài liệu (*.pdf *.docx *.doc *.txt)"), u8("Ảnh quét (*.png *.jpg)")}},
        {"no filter shows every file", {}, {u8("Tất cả file (*)")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFileDialog dialog;
        app::prepare_file_dialog(dialog, row.filters, folder.path());
        EXPECT_EQ(dialog.nameFilters(), row.shown);
        EXPECT_EQ(dialog.selectedNameFilter(), row.shown.front());
        EXPECT_EQ(QFileInfo(dialog.directory().absolutePath()).canonicalFilePath(),
                  QFileInfo(app::path_to_qstring(folder.path())).canonicalFilePath());
    }
}

void write_file(const std::filesystem::path& path, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out << std::string(size, 'x');
}

// The display text of the row named `name` in `column` of the chooser's list, or a note.
QString cell(const QTreeView& view, const QString& name, int column) {
    const QAbstractItemModel* model = view.model();
    for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
        if (model->index(row, 0, view.rootIndex()).data().toString() == name)
            return model->index(row, column, view.rootIndex()).data().toString();
    }
    return QStringLiteral("<no row ") + name + QStringLiteral(">");
}

TEST(PreparedFileDialog, ListsTypesSizesAndDatesInVietnamese) {
    keep_chooser_state_private();
    ASSERT_NE(app::install_file_dialog_texts(*QCoreApplication::instance()), nullptr);
    TempDir folder;
    std::filesystem::create_directory(folder / "Hồ sơ 2026");
    write_file(folder / "Quyết định 15.pdf", 1536);
    write_file(folder / "ghi chú.txt", 300);
    write_file(folder / "README", 10);

    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    app::prepare_file_dialog(dialog, {}, folder.path());  // every file, so that all four show
    dialog.resize(720, 420);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 4; }, 60'000))
        << "the folder's four entries were never listed";

    const QLocale vi(QLocale::Vietnamese, QLocale::Vietnam);
    const QString pdf_time = vi.toString(
        QFileInfo(app::path_to_qstring(folder / "Quyết định 15.pdf")).lastModified(), QLocale::ShortFormat);
    struct Row {
        const char* name;
        const char* size;
        const char* type;
    };
    const Row rows[] = {
        {"Hồ sơ 2026", "", "Thư mục"},
        {"Quyết định 15.pdf", "1,5 kB", "File PDF"},
        {"ghi chú.txt", "300 byte", "File TXT"},
        {"README", "10 byte", "File"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cell(*view, u8(row.name), 1), u8(row.size));
        EXPECT_EQ(cell(*view, u8(row.name), 2), u8(row.type));
    }
    EXPECT_EQ(cell(*view, u8("Quyết định 15.pdf"), 3), pdf_time);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(pdf_time).hasMatch())
        << pdf_time.toStdString();

    QHeaderView* header = view->header();
    const char* headings[] = {"Tên", "Kích thước", "Loại", "Ngày sửa"};
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(headings[column]);
        EXPECT_EQ(view->model()->headerData(column, Qt::Horizontal).toString(), u8(headings[column]));
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "the heading is cut";
    }
    const QFontMetrics metrics = view->fontMetrics();
    EXPECT_GT(header->sectionSize(3), metrics.horizontalAdvance(pdf_time)) << "the date is cut";
    EXPECT_GT(header->sectionSize(1), metrics.horizontalAdvance(u8("1.023,9 MB"))) << "a size is cut";

    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    ASSERT_TRUE(places && splitter);
    EXPECT_GE(splitter->sizes().front(), places->sizeHintForColumn(0))
        << u8("\"Máy tính\" is cut").toStdString();

    dialog.grab().save(QStringLiteral(KAVELO_UI_SCREENSHOT_DIR "/PreparedFileDialog-list.png"));
}

TEST(PreparedFileDialog, PreparingTwiceKeepsOneLayerAndTheUsersWiderColumns) {
    keep_chooser_state_private();
    TempDir folder;
    QFileDialog dialog;
    app::prepare_file_dialog(dialog, {}, folder.path());
    QAbstractProxyModel* layer = dialog.proxyModel();
    ASSERT_NE(layer, nullptr);
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    view->header()->resizeSection(1, 400);
    app::prepare_file_dialog(dialog, {}, folder.path());
    EXPECT_EQ(dialog.proxyModel(), layer);
    EXPECT_EQ(view->header()->sectionSize(1), 400);
}

}  // namespace
}  // namespace kavelo::testing
