import QtQuick
import Kavelo

// Stand-in icon button with the shared icon button's interface, until the shared one exists.
Rectangle {
    id: root

    property string icon: ""
    property color color_: "#374151"
    property bool danger: false
    signal clicked()

    width: 26
    height: 26
    radius: 6
    color: area.pressed ? (danger ? "#fee2e2" : "#e5e7eb") : area.containsMouse ? (danger ? "#fee2e2" : "#f3f4f6") : "transparent"

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
    Text {
        anchors.centerIn: parent
        text: root.icon.charAt(0)
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: root.danger && area.containsMouse ? "#dc2626" : root.color_
    }
}
