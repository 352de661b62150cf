// The file chooser speaks Vietnamese: with the program's translator installed, the toolkit's
// open and save dialogs show "Tìm trong", "Tên file", "Loại file", "Mở" or "Lưu", and "Hủy";
// texts of other parts of the toolkit pass through unchanged.

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include "app/file_dialog_texts.h"

namespace kavelo::testing {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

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

}  // namespace
}  // namespace kavelo::testing
