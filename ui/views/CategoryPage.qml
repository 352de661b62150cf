import QtQuick
import QtQuick.Controls
import Kavelo

// The classification page: three tabs choose the grouping, the list shows one entry per value
// with its document count; an entry opens the document list filtered to it.
Item {
    id: root
    objectName: "CategoryPage"

    required property MainWindow win

    // Two entries per row from this window width on.
    readonly property real two_column_width: 1116
    readonly property bool two_columns: Window.width >= two_column_width

    // Another tab's list starts at its first entry.
    Connections {
        target: root.win
        function onCategory_tabChanged() { list.positionViewAtBeginning() }
    }

    Row {
        objectName: "categoryTabs"
        x: 14
        y: 14
        height: 28
        spacing: 8

        Repeater {
            model: ["Loại văn bản", "Lĩnh vực", "Cơ quan ban hành"]

            ActionButton {
                required property string modelData
                required property int index

                objectName: "categoryTab" + index
                text: modelData
                vertical_padding: 5
                primary: root.win.category_tab === index
                onClicked: root.win.on_select_category_tab(index)
            }
        }
    }

    ListView {
        id: list
        objectName: "categoryList"
        x: 14
        y: 52
        width: Math.max(root.width - 28, 50)
        height: Math.max(root.height - 66, 50)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.win.category_rows
        Accessible.role: Accessible.List
        // Shown, not only while scrolling, whenever the list holds more than it shows.
        ScrollBar.vertical: ScrollBar {
            objectName: "categoryListBar"
            policy: size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        delegate: CategoryCard {
            required property var model
            required property int index

            width: ListView.view.width
            row_index: index
            name: model.name
            count: model.count
            two_columns: root.two_columns
            row_count: root.win.category_rows.count
            next_name: model.next_name
            next_count: model.next_count
            onPicked: name => root.win.on_filter_by_category(name)
        }
    }
}
