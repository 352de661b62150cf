import QtQuick
import Kavelo

// One row of the classification list. In two-column mode a row of even index shows its own
// entry and the next one, and a row of odd index is empty and 0 high.
Item {
    id: root
    objectName: "CategoryCard"

    property int row_index: 0
    property string name: ""
    property int count: 0
    property bool two_columns: false
    property int row_count: 0
    // The entry after this one, shown on the right in two-column mode.
    property string next_name: ""
    property int next_count: 0

    signal picked(string name)

    readonly property bool hidden: two_columns && row_index % 2 === 1
    readonly property real cell_width: two_columns ? (width - 8) / 2 : width

    height: hidden ? 0 : 50
    visible: !hidden

    CategoryEntry {
        objectName: "CategoryCardEntry"
        width: root.cell_width
        name: root.name
        count: root.count
        onPicked: name => root.picked(name)
    }

    Loader {
        x: root.cell_width + 8
        width: root.cell_width
        active: root.two_columns && !root.hidden && root.row_index + 1 < root.row_count
        sourceComponent: CategoryCardRight {
            name: root.next_name
            count: root.next_count
            onPicked: name => root.picked(name)
        }
    }

    Loader {
        x: root.cell_width + 8
        width: root.cell_width
        height: 50
        active: root.two_columns && !root.hidden && root.row_index + 1 >= root.row_count
        sourceComponent: CategoryCardFiller {}
    }
}
