import QtQuick
import Kavelo

// The trash: its count in the title, the documents in it with restore and purge, and the
// button that empties it.
Item {
    id: root
    objectName: "TrashPage"

    required property MainWindow win

    Item {
        id: header
        objectName: "trashHeader"
        x: 14
        y: 14
        width: root.width - 28
        // The title's own line height, taken from its font: the text's implicit height is
        // laid out anew with its height, which would loop.
        height: emptyButton.active ? 32 : Math.ceil(titleFont.height)

        FontMetrics {
            id: titleFont
            font: titleText.font
        }

        Text {
            id: titleText
            objectName: "trashTitle"
            width: parent.width - (emptyButton.active ? emptyButton.width : 0)
            height: parent.height
            text: "Thùng rác (" + root.win.trash_count + ")"
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.Bold
            color: "#111827"
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Loader {
            id: emptyButton
            x: parent.width - width
            active: root.win.trash_count > 0
            sourceComponent: EmptyTrashButton {
                onClicked: root.win.on_empty_trash()
            }
        }
    }

    Loader {
        x: 14
        y: header.y + header.height + 10
        width: root.width - 28
        height: Math.max(0, root.height - y - 14)
        active: root.win.trash_rows.count === 0
        sourceComponent: TrashEmptyState {}
    }

    Loader {
        x: 14
        y: header.y + header.height + 10
        width: Math.max(root.width - 28, 50)
        height: Math.max(root.height - y - 14, 50)
        active: root.win.trash_rows.count > 0
        sourceComponent: TrashList {
            rows: root.win.trash_rows
            onRestore: id => root.win.on_restore_document(id)
            onPurge: id => root.win.on_purge_document(id)
        }
    }
}
