import QtQuick
import Kavelo

// Shown by the table frame instead of the table while the shown page has no document.
Item {
    id: root
    objectName: "DocumentTableEmpty"

    property string text: ""

    Text {
        objectName: "emptyText"
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: "#6b7280"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
