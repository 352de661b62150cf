import QtQuick
import Kavelo

// The "Có file" mark of a row whose document has an attachment.
Rectangle {
    id: root
    objectName: "DocumentRowFileBadge"

    width: badgeText.implicitWidth + 12
    height: 18
    radius: 4
    color: "#e8f1ec"

    Text {
        id: badgeText
        x: 6
        height: 18
        text: "Có file"
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: "#2d5e40"
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
