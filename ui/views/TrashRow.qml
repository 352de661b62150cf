import QtQuick
import Kavelo

// One trashed document: title, number and type with the deletion time, restore and purge.
Item {
    id: root
    objectName: "TrashRow"

    property string item_id: ""
    property string title: ""
    property string code: ""
    property string doc_type: ""
    property string deleted_at: ""

    signal restore(string id)
    signal purge(string id)

    height: 52

    Rectangle {
        width: parent.width
        height: 46
        color: "#ffffff"
        border.color: "#e5e7eb"
        border.width: 1
        radius: 8

        Column {
            x: 12
            width: Math.max(0, restoreButton.x - 10 - 12)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                objectName: "titleText"
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: "#111827"
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "subtitleText"
                width: parent.width
                text: (root.code === "" ? "Chưa có số" : root.code) + " · " + root.doc_type + " · Xóa lúc: " + root.deleted_at
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: "#6b7280"
                // Ends in "…" before the restore button rather than running under it.
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        ActionButton {
            id: restoreButton
            objectName: "restoreButton"
            x: purgeButton.x - 10 - width
            y: 10
            text: "Khôi phục"
            vertical_padding: 4
            onClicked: root.restore(root.item_id)
        }
        ActionButton {
            id: purgeButton
            objectName: "purgeButton"
            x: parent.width - 12 - width
            y: 10
            text: "Xóa hẳn"
            danger: true
            vertical_padding: 4
            onClicked: root.purge(root.item_id)
        }
    }
}
