import QtQuick
import Kavelo

// A section or card heading of the settings page: one line, bold.
AppText {
    objectName: "SettingsHeading"
    font.pixelSize: 14
    font.weight: Font.Bold
    color: Theme.text_dark
    maximumLineCount: 1
}
