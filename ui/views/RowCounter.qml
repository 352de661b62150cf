import QtQuick
import Kavelo

// The number of rows of one of the window's list models, kept current, and a counter that
// moves on every change of the rows. The models have no count property of their own; the
// pages need the count to choose between a list and its empty state.
QtObject {
    id: root

    property var model: null
    property int count: model ? model.rowCount() : 0
    property int revision: 0

    // Deferred: a list view created while the model is still announcing new rows would
    // receive that announcement too and count the rows twice.
    function update() {
        root.count = root.model ? root.model.rowCount() : 0
        root.revision += 1
    }

    property Connections watcher: Connections {
        target: root.model
        function onRowsInserted() { Qt.callLater(root.update) }
        function onRowsRemoved() { Qt.callLater(root.update) }
        function onModelReset() { Qt.callLater(root.update) }
        function onDataChanged() { Qt.callLater(root.update) }
    }
}
