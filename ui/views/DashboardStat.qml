import QtQuick
import Kavelo

// One count card of the overview: icon badge and caption, the number, a short description.
Rectangle {
    id: root
    objectName: "DashboardStat"

    property color accent: "#374151"
    property color tint: "#f3f4f6"
    property string icon: ""
    property string caption: ""
    property int value: 0
    property string description: ""

    implicitHeight: content.implicitHeight + 20
    color: "transparent"
    border.color: "#e5e7eb"
    border.width: 1
    radius: 10

    Column {
        id: content
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 4

        // The caption wraps onto a second line when the card is narrow; the row grows with it.
        Item {
            width: parent.width
            height: Math.max(26, caption.implicitHeight)

            Rectangle {
                width: 26
                height: 26
                radius: 6
                color: root.tint

                AppIcon {
                    x: 5
                    y: 5
                    icon: root.icon
                    color: root.accent
                    icon_size: 16
                }
            }
            Text {
                id: caption
                objectName: "captionText"
                x: 34
                width: parent.width - 34
                height: parent.height
                text: root.caption
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Bold
                color: "#6b7280"
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Text {
            objectName: "valueText"
            width: parent.width
            text: root.value
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.weight: Font.Bold
            color: "#111827"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "descriptionText"
            width: parent.width
            text: root.description
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: "#6b7280"
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
