import QtQuick
import QtQuick.Controls
import Kavelo

// The classification page: three tabs choose the grouping, the list shows one entry per value
// with its document count; an entry opens the document list filtered to it.
Item {
    id: root
    objectName: "CategoryPage"

    required property QtObject win

    // Two entries per row from this window width on.
    readonly property real two_column_width: 1116
    readonly property bool two_columns: Window.width >= two_column_width

    RowCounter {
        id: categoryRows
        model: root.win.category_rows
    }

    // The entry at `row` of the window's list, read by role; the revision makes the bindings
    // that call this follow every change of the rows.
    function entry_value(row, field, revision) {
        const rows = root.win.category_rows
        if (revision < 0 || row < 0 || row >= rows.rowCount())
            return undefined
        // Roles are numbered from Qt.UserRole in the row's field order: count, name.
        return rows.data(rows.index(row, 0), Qt.UserRole + field)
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
            row_count: categoryRows.count
            next_name: root.entry_value(index + 1, 1, categoryRows.revision) ?? ""
            next_count: root.entry_value(index + 1, 0, categoryRows.revision) ?? 0
            onPicked: name => root.win.on_filter_by_category(name)
        }
    }
}
