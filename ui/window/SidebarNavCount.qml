import QtQuick
import Kavelo

// The count badge of a sidebar entry: 20 high, at least 24 wide, the number centred.
Item {
    id: root
    objectName: "SidebarNavCount"

    property int count: 0
    property bool active: false

    implicitWidth: Math.max(24, number.implicitWidth + 12)
    implicitHeight: 20

    Rectangle {
        objectName: "SidebarNavCountBadge"
        anchors.fill: parent
        radius: 10
        color: root.active ? Theme.primary : Theme.border_light

        AppText {
            id: number
            objectName: "SidebarNavCountText"
            anchors.centerIn: parent
            text: String(root.count)
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: root.active ? Theme.white : Theme.icon_grey
        }
    }
}
