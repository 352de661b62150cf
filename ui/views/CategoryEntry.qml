import QtQuick
import Kavelo

// One entry of the classification page: a value and how many documents carry it.
Rectangle {
    id: root
    objectName: "CategoryEntry"

    property string name: ""
    property int count: 0
    signal picked(string name)

    height: 42
    color: area.containsMouse ? "#f3f7f4" : "#ffffff"
    border.color: "#e5e7eb"
    border.width: 1
    radius: 8

    MouseArea {
        id: area
        objectName: "entryArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.picked(root.name)
    }
    Text {
        objectName: "nameText"
        x: 12
        width: Math.max(0, parent.width - 24 - countText.implicitWidth)
        height: 42
        text: root.name
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: "#111827"
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        id: countText
        objectName: "countText"
        x: parent.width - 12 - implicitWidth
        height: 42
        text: root.count + " văn bản ›"
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: "#2d5e40"
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
