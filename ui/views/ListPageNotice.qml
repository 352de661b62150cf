import QtQuick
import Kavelo

// The filter bar's note while the list shows only unclassified documents.
Text {
    objectName: "ListPageNotice"
    textFormat: Text.PlainText
    font.pixelSize: 12
    color: "#2d5e40"
    verticalAlignment: Text.AlignVCenter
    // The first to give way when the filter bar is short of room.
    elide: Text.ElideRight
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
