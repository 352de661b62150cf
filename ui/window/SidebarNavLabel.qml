import QtQuick
import Kavelo

// The name of a sidebar entry; cut with an ellipsis when the entry is too narrow.
AppText {
    objectName: "SidebarNavLabel"

    property bool active: false

    height: 32
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    font.pixelSize: 13
    font.weight: active ? Font.DemiBold : Font.Medium
    color: active ? Theme.primary : Theme.text_dark
}
