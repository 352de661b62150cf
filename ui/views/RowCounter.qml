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

    property Connections watcher: Connections {
        target: root.model
        function onRowsInserted() { root.count = root.model.rowCount(); root.revision += 1 }
        function onRowsRemoved() { root.count = root.model.rowCount(); root.revision += 1 }
        function onModelReset() { root.count = root.model.rowCount(); root.revision += 1 }
        function onDataChanged() { root.revision += 1 }
    }
}
