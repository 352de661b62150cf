import QtQuick
import QtQuick.Controls
import Kavelo

// Column captions over a list view of the shown page's rows. The list view creates rows only
// for the part in view, and keeps its scroll position when the model updates rows in place;
// the page calls to_top() when another page, section or filter result is shown.
Item {
    id: root
    objectName: "DocumentTable"

    property var rows: null
    property bool show_agency_column: true

    signal row_open_attachment(string id)
    signal row_show_detail(string id)
    signal row_edit(string id)
    signal row_toggle_starred(string id)
    signal row_delete(string id)

    function to_top() {
        list.positionViewAtBeginning()
    }

    // Same column rule as DocumentRow: padding 10, gaps 8, fixed columns around the title.
    readonly property real title_width: width - (show_agency_column ? 446 : 318)
    readonly property real agency_x: 54 + title_width + 8
    readonly property real date_x: agency_x + (show_agency_column ? 128 : 0)

    Rectangle {
        id: header
        objectName: "tableHeader"
        width: parent.width
        height: 30
        color: "#f9fafb"

        Text {
            x: 10
            width: 36
            height: 30
            text: "STT"
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Bold
            color: "#6b7280"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            x: 54
            width: root.title_width
            height: 30
            text: "TÊN VĂN BẢN / TRÍCH YẾU"
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Bold
            color: "#6b7280"
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Loader {
            x: root.agency_x
            width: 120
            height: 30
            active: root.show_agency_column
            sourceComponent: AgencyColumnHeader {}
        }
        Text {
            x: root.date_x
            width: 82
            height: 30
            text: "NGÀY BH"
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Bold
            color: "#6b7280"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            x: root.date_x + 90
            width: 36
            height: 30
            text: "LƯU Ý"
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Bold
            color: "#6b7280"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            x: root.date_x + 134
            width: 112
            height: 30
            text: "THAO TÁC"
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Bold
            color: "#6b7280"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Rectangle {
            y: 29
            width: parent.width
            height: 1
            color: "#e5e7eb"
        }
    }

    ListView {
        id: list
        objectName: "documentList"
        y: 30
        width: parent.width
        height: Math.max(50, parent.height - 30)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.rows
        Accessible.role: Accessible.List
        // Shown, not only while scrolling, whenever the list holds more than it shows.
        ScrollBar.vertical: ScrollBar {
            objectName: "documentListBar"
            policy: size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        delegate: DocumentRow {
            required property var model
            required property int index

            width: ListView.view.width
            row_index: index
            doc_id: model.id
            number: model.number
            title: model.title
            code: model.code
            issuer: model.issuer
            date: model.date
            starred: model.starred
            has_file: model.has_file
            show_agency_column: root.show_agency_column
            onOpen_attachment: id => root.row_open_attachment(id)
            onShow_detail: id => root.row_show_detail(id)
            onEdit: id => root.row_edit(id)
            onToggle_starred: id => root.row_toggle_starred(id)
            onRemove: id => root.row_delete(id)
        }
    }
}
