import QtQuick
import Kavelo

// Shown instead of the trash list while no trashed document is listed.
Rectangle {
    objectName: "TrashEmptyState"

    color: "#ffffff"
    border.color: "#e5e7eb"
    border.width: 1
    radius: 10

    Text {
        objectName: "emptyText"
        anchors.centerIn: parent
        text: "Thùng rác đang trống."
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: "#6b7280"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
