import QtQuick
import Kavelo

// An icon-only button, 26 x 26, operated with the pointer only (it never takes focus).
Item {
    id: root
    objectName: "IconButton"

    property string icon: ""
    property color color: Theme.icon_grey
    property bool danger: false

    signal clicked()

    implicitWidth: 26
    implicitHeight: 26
    width: 26
    height: 26

    Rectangle {
        objectName: "IconButtonBackground"
        anchors.fill: parent
        radius: 6
        color: touch.pressed ? (root.danger ? Theme.danger_tint : Theme.border_light)
             : touch.containsMouse ? (root.danger ? Theme.danger_tint : Theme.fill_light)
             : "transparent"
    }

    MouseArea {
        id: touch
        objectName: "IconButtonTouch"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    AppIcon {
        x: 5.5
        y: 5.5
        icon_size: 15
        icon: root.icon
        color: root.danger && touch.containsMouse ? Theme.danger_hover : root.color
    }
}
