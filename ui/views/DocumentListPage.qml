import QtQuick
import Kavelo

// The page of the overview and important sections: the dashboard (overview only) over one
// card with the filter bar, the table of the shown page and the pager.
Item {
    id: root
    objectName: "DocumentListPage"

    required property MainWindow win

    // The list keeps its place while the shown rows are only updated (a star, an edit); another
    // page, section, search or filter result starts at its first row.
    Connections {
        target: root.win
        function onPage_numberChanged() { frame.to_top() }
        function onCurrent_sectionChanged() { frame.to_top() }
        function onSearch_textChanged() { frame.to_top() }
        function onAgency_filterChanged() { frame.to_top() }
        function onType_filterChanged() { frame.to_top() }
        function onYear_filterChanged() { frame.to_top() }
        function onField_filterChanged() { frame.to_top() }
        function onUnclassified_filter_textChanged() { frame.to_top() }
    }

    // The window's own width decides the agency column, whatever the sidebar takes.
    readonly property bool show_agency_column: Window.width >= 900

    Loader {
        id: dashboard
        x: 14
        y: 14
        width: root.width - 28
        active: root.win.current_section === 0
        sourceComponent: DashboardCards {
            document_count: root.win.document_count
            starred_count: root.win.starred_count
            type_count: root.win.type_count
            field_count: root.win.field_count
        }
    }

    Rectangle {
        id: card
        objectName: "listCard"
        x: 14
        y: dashboard.active ? 14 + dashboard.height + 10 : 14
        width: root.width - 28
        height: Math.max(0, root.height - y - 14)
        color: "#ffffff"
        border.color: "#e5e7eb"
        border.width: 1
        radius: 10
        // Nothing inside is drawn past the card's edge.
        clip: true

        Item {
            id: filterBar
            objectName: "filterBar"
            x: 12
            y: 12
            width: card.width - 24
            height: two_rows ? 32 + 8 + 32 : 32

            // One row while the count, the notice, the four boxes and the clear button fit with
            // every box wide enough for its shown value; otherwise two rows: the count, the
            // notice and the clear button above, the four boxes across the whole width below.
            // Neither the count nor a box's value is ever cut short by the layout.
            //
            // The count's cell is as wide as the largest count the list can show (the store's
            // own), so the boxes stay in place while the count changes with the filters.
            readonly property real count_width: Math.ceil(countMetrics.advanceWidth(
                "0".repeat(Math.max(String(root.win.document_count).length,
                                    String(root.win.match_count).length)) + " văn bản")) + 1
            readonly property real notice_natural: notice.active ? Math.ceil(noticeMeasure.implicitWidth) + 1 : 0
            readonly property real notice_cell: notice_natural > 0 ? notice_natural + 8 : 0
            readonly property real clear_width: clearButton.width
            // What each box needs to show its value whole (a very long value may still end in
            // "…": past its cap a box takes no more room from the others).
            readonly property real agency_need: Math.min(220, agencyBox.value_width)
            readonly property real type_need: Math.min(160, typeBox.value_width)
            readonly property real field_need: Math.min(160, fieldBox.value_width)
            readonly property real needs: agency_need + type_need + field_need
            readonly property real single_fixed: count_width + notice_cell + 96 + clear_width + 5 * 8
            readonly property bool two_rows: width < single_fixed + needs
            readonly property real boxes_width: Math.max(0, two_rows ? width - 96 - 3 * 8
                                                                     : width - single_fixed)
            // The boxes share their width 3:2:2, none below 160 while there is room for that
            // (the agency box taking what the two others leave); with less room each has its
            // need and the rest is shared 3:2:2; shorter still, all in proportion to their needs.
            readonly property int share_rule: boxes_width >= 560 ? 0 : boxes_width >= 480 ? 1
                                              : boxes_width >= needs ? 2 : 3
            readonly property real surplus: boxes_width - needs
            // Whole pixels, so that the boxes' edges are drawn the same in every frame.
            function box_width(ratio, need, at_least) {
                return Math.floor(share_rule === 0 ? boxes_width * ratio / 7
                                  : share_rule === 1 ? at_least
                                  : share_rule === 2 ? need + surplus * ratio / 7
                                  : boxes_width * need / Math.max(1, needs))
            }
            readonly property real type_width: box_width(2, type_need, 160)
            readonly property real field_width: box_width(2, field_need, 160)
            readonly property real agency_width: box_width(3, agency_need, boxes_width - 320)
            readonly property real boxes_x: two_rows ? 0 : count_width + 8 + notice_cell
            readonly property real boxes_y: two_rows ? 40 : 0
            // In two rows the notice has what the count and the clear button leave.
            readonly property real notice_width: two_rows
                                                 ? Math.max(0, Math.min(notice_natural, width - count_width - 8 - clear_width - 8))
                                                 : notice_natural

            FontMetrics {
                id: countMetrics
                font: countText.font
            }

            // Measures the notice at its natural width, whatever width it is given.
            ListPageNotice {
                id: noticeMeasure
                objectName: ""
                visible: false
                text: root.win.unclassified_filter_text
            }

            Text {
                id: countText
                objectName: "matchCount"
                width: filterBar.count_width
                height: 32
                text: root.win.match_count + " văn bản"
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: "#111827"
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Loader {
                id: notice
                x: filterBar.count_width + 8
                width: filterBar.notice_width
                height: 32
                visible: filterBar.notice_width >= 1
                active: root.win.unclassified_filter_text !== ""
                sourceComponent: ListPageNotice {
                    width: filterBar.notice_width
                    height: 32
                    text: root.win.unclassified_filter_text
                }
            }

            FilterComboBox {
                id: agencyBox
                objectName: "agencyFilter"
                x: filterBar.boxes_x
                y: filterBar.boxes_y
                width: filterBar.agency_width
                choices: root.win.agency_choices
                value: root.win.agency_filter
                onPicked: text => {
                    root.win.agency_filter = text
                    root.win.on_clear_unclassified_filter()
                }
            }
            FilterComboBox {
                id: typeBox
                objectName: "typeFilter"
                x: agencyBox.x + agencyBox.width + 8
                y: filterBar.boxes_y
                width: filterBar.type_width
                choices: root.win.type_choices
                value: root.win.type_filter
                onPicked: text => {
                    root.win.type_filter = text
                    root.win.on_clear_unclassified_filter()
                }
            }
            FilterComboBox {
                id: yearBox
                objectName: "yearFilter"
                x: typeBox.x + typeBox.width + 8
                y: filterBar.boxes_y
                width: 96
                choices: root.win.year_choices
                value: root.win.year_filter
                onPicked: text => {
                    root.win.year_filter = text
                    root.win.on_clear_unclassified_filter()
                }
            }
            FilterComboBox {
                id: fieldBox
                objectName: "fieldFilter"
                x: yearBox.x + yearBox.width + 8
                y: filterBar.boxes_y
                width: filterBar.field_width
                choices: root.win.field_choices
                value: root.win.field_filter
                onPicked: text => {
                    root.win.field_filter = text
                    root.win.on_clear_unclassified_filter()
                }
            }
            ActionButton {
                id: clearButton
                objectName: "clearFiltersButton"
                x: filterBar.two_rows ? filterBar.width - width : fieldBox.x + fieldBox.width + 8
                text: "Xóa bộ lọc"
                subtle: true
                horizontal_padding: 10
                vertical_padding: 4
                onClicked: root.win.on_clear_filters()
            }
        }

        DocumentTableFrame {
            id: frame
            x: 12
            y: filterBar.y + filterBar.height + 8
            width: card.width - 24
            height: Math.max(0, card.height - y - 8 - 26 - 12)
            rows: root.win.document_rows
            row_count: root.win.document_rows.count
            empty_text: root.win.empty_list_text
            show_agency_column: root.show_agency_column
            onRow_edit: id => root.win.on_edit_document(id)
            onRow_toggle_starred: id => root.win.on_toggle_starred(id)
            onRow_open_attachment: id => root.win.on_open_attachment(id)
            onRow_delete: id => root.win.on_delete_document(id)
            onRow_show_detail: id => root.win.on_show_detail(id)
        }

        Row {
            objectName: "pager"
            x: 12
            y: card.height - 12 - 26
            height: 26
            spacing: 8

            ActionButton {
                objectName: "previousPageButton"
                text: "‹ Trước"
                vertical_padding: 4
                disabled: root.win.page_number < 2
                onClicked: root.win.on_previous_page()
            }
            Text {
                objectName: "pageText"
                height: 26
                text: "Trang " + root.win.page_number + "/" + root.win.page_count
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: "#6b7280"
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ActionButton {
                objectName: "nextPageButton"
                text: "Sau ›"
                vertical_padding: 4
                disabled: root.win.page_number >= root.win.page_count
                onClicked: root.win.on_next_page()
            }
        }
    }
}
