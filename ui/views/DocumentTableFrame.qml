import QtQuick
import Kavelo

// The rounded frame of the list page's table: the table while the page has rows, its empty
// text otherwise, never both.
Rectangle {
    id: root
    objectName: "DocumentTableFrame"

    property var rows: null
    property int row_count: 0
    property string empty_text: "Không có văn bản nào."
    property bool show_agency_column: true

    signal row_edit(string id)
    signal row_toggle_starred(string id)
    signal row_open_attachment(string id)
    signal row_delete(string id)
    signal row_show_detail(string id)

    // Shows the table from its first row.
    function to_top() {
        if (table.item)
            table.item.to_top()
    }

    color: "#ffffff"
    border.color: "#e5e7eb"
    border.width: 1
    radius: 8

    // Qt 6.4 clips to rectangles only: the content is clipped 1 px inside the border and the
    // rounded border is drawn again above it.
    Item {
        x: 1
        y: 1
        width: parent.width - 2
        height: parent.height - 2
        clip: true

        Loader {
            anchors.fill: parent
            active: root.row_count === 0
            sourceComponent: DocumentTableEmpty {
                text: root.empty_text
            }
        }

        Loader {
            id: table
            anchors.fill: parent
            active: root.row_count > 0
            sourceComponent: DocumentTable {
                rows: root.rows
                show_agency_column: root.show_agency_column
                onRow_open_attachment: id => root.row_open_attachment(id)
                onRow_show_detail: id => root.row_show_detail(id)
                onRow_edit: id => root.row_edit(id)
                onRow_toggle_starred: id => root.row_toggle_starred(id)
                onRow_delete: id => root.row_delete(id)
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: "#e5e7eb"
        border.width: 1
        radius: 8
    }
}
