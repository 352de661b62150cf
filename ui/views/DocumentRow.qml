import QtQuick
import Kavelo

// One 48 px line of the document table. Takes its document's values, reports the user's
// actions with the document id, and changes nothing itself.
Rectangle {
    id: root
    objectName: "DocumentRow"

    property int row_index: 0
    property string doc_id: ""
    property int number: 0
    property string title: ""
    property string code: ""
    property string issuer: ""
    property string date: ""
    property bool starred: false
    property bool has_file: false
    property bool show_agency_column: true

    signal open_attachment(string id)
    signal show_detail(string id)
    signal edit(string id)
    signal toggle_starred(string id)
    signal remove(string id)

    // Column geometry shared with the table header (DocumentTable).
    readonly property real title_width: width - (show_agency_column ? 446 : 318)
    readonly property real agency_x: 54 + title_width + 8
    readonly property real date_x: agency_x + (show_agency_column ? 128 : 0)

    height: 48
    // The hover handler sees the pointer over the child buttons too, so the row stays lit.
    color: hover.hovered ? "#f3f7f4" : (row_index % 2 === 1 ? "#fafafa" : "#ffffff")

    HoverHandler {
        id: hover
    }

    MouseArea {
        objectName: "rowArea"
        anchors.fill: parent
        onDoubleClicked: root.open_attachment(root.doc_id)
    }

    Text {
        objectName: "numberText"
        x: 10
        width: 36
        height: 48
        text: root.number
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: "#6b7280"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Column {
        x: 54
        width: root.title_width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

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

        // The number wins over the marks beside it: the chip keeps its whole text while the
        // line has room for it, then the file mark (shrunk to a paper clip where "Có file" does
        // not fit) and "Xem" take what is left, "Xem" giving way first, then the mark.
        Item {
            id: second_line
            objectName: "rowSecondLine"
            width: parent.width
            height: 18
            clip: true

            readonly property real chip_natural: chipText.implicitWidth + 12
            readonly property real rest: width - chip.width - 6
            readonly property real badge_full: badge.item ? badge.item.full_width : 0
            readonly property bool badge_compact: badge.active && rest < badge_full + 6 + 34
            readonly property real badge_width: !badge.active ? 0 : badge_compact ? 18 : badge_full
            readonly property bool view_shown: rest - (badge.active ? badge_width + 6 : 0) >= 34

            Rectangle {
                id: chip
                objectName: "codeChip"
                width: Math.max(0, Math.min(second_line.chip_natural, second_line.width))
                height: 18
                radius: 4
                color: "#f3f4f6"

                Text {
                    id: chipText
                    objectName: "codeText"
                    x: 6
                    width: Math.max(0, chip.width - 12)
                    height: 18
                    text: root.code === "" ? "Chưa có số" : root.code
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: "#374151"
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            Loader {
                id: badge
                x: chip.width + 6
                active: root.has_file
                visible: active && second_line.rest >= second_line.badge_width
                sourceComponent: DocumentRowFileBadge {
                    compact: second_line.badge_compact
                }
            }

            MouseArea {
                objectName: "viewLink"
                x: chip.width + 6 + (badge.active ? second_line.badge_width + 6 : 0)
                visible: second_line.view_shown
                width: 34
                height: 18
                cursorShape: Qt.PointingHandCursor
                onClicked: root.open_attachment(root.doc_id)

                Text {
                    objectName: "viewText"
                    anchors.centerIn: parent
                    text: "Xem"
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: "#2563eb"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    Loader {
        x: root.agency_x
        width: 120
        height: 48
        active: root.show_agency_column
        sourceComponent: DocumentRowAgencyCell {
            issuer: root.issuer
        }
    }

    Text {
        objectName: "dateText"
        x: root.date_x
        width: 82
        height: 48
        text: root.date
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: "#374151"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        x: root.date_x + 90 + 5
        y: 11
        width: 26
        height: 26
        radius: 6
        color: starArea.containsMouse ? "#fef3c7" : "transparent"

        MouseArea {
            id: starArea
            objectName: "starButton"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.toggle_starred(root.doc_id)
        }

        Text {
            objectName: "starText"
            anchors.centerIn: parent
            text: root.starred ? "★" : "☆"
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: root.starred ? "#d97706" : "#6b7280"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Row {
        x: root.date_x + 90 + 44 + 1
        y: 11
        height: 26
        spacing: 2

        IconButton {
            objectName: "openButton"
            icon: "eye"
            onClicked: root.open_attachment(root.doc_id)
        }
        IconButton {
            objectName: "detailButton"
            icon: "info"
            onClicked: root.show_detail(root.doc_id)
        }
        IconButton {
            objectName: "editButton"
            icon: "edit"
            onClicked: root.edit(root.doc_id)
        }
        IconButton {
            objectName: "deleteButton"
            icon: "trash"
            danger: true
            onClicked: root.remove(root.doc_id)
        }
    }

    Rectangle {
        y: 47
        width: parent.width
        height: 1
        color: "#e5e7eb"
    }
}
