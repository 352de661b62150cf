import QtQuick
import Kavelo

// The expand button of the collapsed sidebar: a 26 high cell, the button centred across it.
Item {
    id: root
    objectName: "SidebarExpandButton"

    signal clicked()

    implicitWidth: 26
    implicitHeight: 26
    height: 26

    IconButton {
        objectName: "SidebarExpandButtonButton"
        x: Math.max(0, root.width - 26) / 2
        icon: "chevrons-right"
        onClicked: root.clicked()
    }
}
