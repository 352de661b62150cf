#pragma once

// Vietnamese texts for the toolkit's own file chooser. Qt ships no Vietnamese translation, so
// the open and save dialogs would speak English ("Look in:", "File name:", "Cancel") in an
// otherwise Vietnamese program.

class QCoreApplication;
class QTranslator;

namespace kavelo::app {

// Installs, once per application, a translator that gives the file chooser's labels and buttons
// their Vietnamese texts; every other text passes through untouched. The translator belongs to
// `application`. Returns it (the one already installed on a second call). UI thread only.
QTranslator* install_file_dialog_texts(QCoreApplication& application);

}  // namespace kavelo::app
