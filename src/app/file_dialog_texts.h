#pragma once

// Vietnamese texts for the toolkit's own file chooser. Qt ships no Vietnamese translation, so
// the open and save dialogs would speak English ("Look in:", "File name:", "Cancel") in an
// otherwise Vietnamese program.

class QCoreApplication;
class QFileDialog;
class QTranslator;

namespace kavelo::app {

// Installs, once per application, a translator that gives the file chooser's labels and buttons
// their Vietnamese texts; every other text passes through untouched. The translator belongs to
// `application`. Returns it (the one already installed on a second call). UI thread only.
QTranslator* install_file_dialog_texts(QCoreApplication& application);

// Gives a chooser that the toolkit draws itself its list in Vietnamese: type names ("Thư mục",
// "File PDF"), sizes and dates in the Vietnamese locale, and the detail columns at least as
// wide as their Vietnamese headings and such contents. A chooser the system draws (where it
// has its own) is left as the system shows it.
void localize_file_dialog(QFileDialog& dialog);

// The texts of the chooser's type column.
inline constexpr const char* FOLDER_TYPE_TEXT = "Thư mục";
inline constexpr const char* DRIVE_TYPE_TEXT = "Ổ đĩa";
inline constexpr const char* FILE_TYPE_TEXT = "File";  // followed by " " and the extension, upper-cased

}  // namespace kavelo::app
