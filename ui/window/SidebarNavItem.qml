import QtQuick
import Kavelo

// One section entry of the sidebar: icon, name and count badge (32 high). Collapsed, only the
// centred icon is left. A count of -1 shows no badge.
Rectangle {
    id: root
    objectName: "SidebarNavItem"

    property string icon: ""
    property string label: ""
    property int count: -1
    property bool active: false
    property bool collapsed: false

    signal clicked()

    readonly property bool shows_badge: !collapsed && count >= 0
    readonly property real padding_x: collapsed ? 0 : 10

    implicitHeight: 32
    height: 32
    radius: 8
    color: active ? Theme.primary_tint : touch.containsMouse ? Theme.fill_light : "transparent"

    MouseArea {
        id: touch
        objectName: "SidebarNavItemTouch"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    Item {
        objectName: "SidebarNavIconCell"
        x: root.collapsed ? Math.max(0, root.width - 16) / 2 : root.padding_x
        width: 16
        height: 32

        AppIcon {
            y: 8
            icon_size: 16
            icon: root.icon
            color: root.active ? Theme.primary : Theme.muted
        }
    }

    Loader {
        objectName: "SidebarNavLabelHost"
        active: !root.collapsed
        visible: active
        x: root.padding_x + 16 + 10
        width: Math.max(0, root.width - x - root.padding_x - (root.shows_badge ? badge.width + 10 : 0))
        height: 32
        sourceComponent: Component {
            SidebarNavLabel {
                text: root.label
                active: root.active
            }
        }
    }

    Loader {
        id: badge
        objectName: "SidebarNavCountHost"
        active: root.shows_badge
        visible: active
        x: root.width - root.padding_x - width
        y: 6
        sourceComponent: Component {
            SidebarNavCount {
                count: root.count
                active: root.active
            }
        }
    }
}
