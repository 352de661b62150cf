import QtQuick
import Kavelo

// The one text element of the forms. Always plain text: document fields, backups and OCR
// output are shown as they are, never interpreted as markup (which could also load images).
Text {
    objectName: "AppText"
    textFormat: Text.PlainText
    color: Theme.text_dark
    font.pixelSize: 13
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
