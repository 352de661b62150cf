import QtQuick
import Kavelo

// The leading icon of an ActionButton: a 15 px cell spanning the button's height, the icon
// centred vertically in it.
Item {
    id: root
    objectName: "ActionButtonIcon"

    property string icon: ""
    property color color: Theme.icon_grey

    implicitWidth: 15
    implicitHeight: 15

    AppIcon {
        y: Math.max(0, root.height - 15) / 2
        icon_size: 15
        icon: root.icon
        color: root.color
    }
}
