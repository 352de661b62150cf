import QtQuick
import Kavelo

// The collapse button of the expanded sidebar: a 26 px cell, the button centred vertically.
Item {
    id: root
    objectName: "SidebarToggle"

    signal clicked()

    implicitWidth: 26
    implicitHeight: 26
    width: 26

    IconButton {
        objectName: "SidebarToggleButton"
        y: Math.max(0, root.height - 26) / 2
        icon: "chevrons-left"
        onClicked: root.clicked()
    }
}
