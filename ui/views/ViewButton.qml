import QtQuick
import Kavelo

// Stand-in text button with the shared button's interface, until the shared one exists.
Rectangle {
    id: root

    property string text: ""
    property string icon: ""
    property bool primary: false
    property bool danger: false
    property bool subtle: false
    property bool disabled: false
    property real horizontal_padding: 14
    property real vertical_padding: 7
    signal clicked()

    implicitWidth: label.implicitWidth + 2 * horizontal_padding + (icon !== "" ? 15 + (text !== "" ? 6 : 0) : 0)
    implicitHeight: 2 * vertical_padding + 18
    width: implicitWidth
    height: implicitHeight
    radius: 7
    border.color: "#d1d5db"
    border.width: (primary || danger || subtle) ? 0 : 1
    color: disabled ? "#e5e7eb" : primary ? (area.pressed ? "#1e402c" : area.containsMouse ? "#244d34" : "#2d5e40")
         : danger ? (area.pressed ? "#b91c1c" : area.containsMouse ? "#dc2626" : "#ef4444")
         : subtle ? (area.pressed ? "#e5e7eb" : area.containsMouse ? "#f3f4f6" : "transparent")
         : (area.pressed ? "#f3f4f6" : area.containsMouse ? "#f9fafb" : "#ffffff")

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: !root.disabled
        hoverEnabled: true
        cursorShape: root.disabled ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: root.clicked()
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: (root.primary || root.danger) ? Font.DemiBold : Font.Medium
        color: root.disabled ? "#6b7280" : (root.primary || root.danger) ? "#ffffff" : "#111827"
    }
}
