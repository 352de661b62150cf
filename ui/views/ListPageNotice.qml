import QtQuick
import Kavelo

// The filter bar's note while the list shows only unclassified documents.
Text {
    objectName: "ListPageNotice"
    textFormat: Text.PlainText
    font.pixelSize: 12
    color: "#2d5e40"
    verticalAlignment: Text.AlignVCenter
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
