import QtQuick
import Kavelo

// The "Có file" mark of a row whose document has an attachment. Where the row's second line is
// short of room it shrinks to a paper clip in the same green square, keeping its name for a
// screen reader.
Rectangle {
    id: root
    objectName: "DocumentRowFileBadge"

    property bool compact: false
    readonly property real full_width: badgeText.implicitWidth + 12

    width: compact ? 18 : full_width
    height: 18
    radius: 4
    color: "#e8f1ec"
    Accessible.role: Accessible.StaticText
    Accessible.name: "Có file"

    Text {
        id: badgeText
        x: 6
        height: 18
        visible: !root.compact
        text: "Có file"
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: "#2d5e40"
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }

    Loader {
        x: 3
        y: 3
        active: root.compact
        sourceComponent: AppIcon {
            icon: "clip"
            icon_size: 12
            color: "#2d5e40"
        }
    }
}
