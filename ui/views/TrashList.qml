import QtQuick
import QtQuick.Controls
import Kavelo

// The scrolling list of trashed documents; rows exist only for the part in view.
ListView {
    id: root
    objectName: "TrashList"

    property var rows: null
    signal restore(string id)
    signal purge(string id)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: rows
    Accessible.role: Accessible.List
    // Shown, not only while scrolling, whenever the list holds more than it shows.
    ScrollBar.vertical: ScrollBar {
        objectName: "trashListBar"
        policy: size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    delegate: TrashRow {
        required property var model

        width: ListView.view.width
        item_id: model.id
        title: model.title
        code: model.code
        doc_type: model.doc_type
        deleted_at: model.deleted_at
        onRestore: id => root.restore(id)
        onPurge: id => root.purge(id)
    }
}
