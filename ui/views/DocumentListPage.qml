import QtQuick
import Kavelo

// The page of the overview and important sections: the dashboard (overview only) over one
// card with the filter bar, the table of the shown page and the pager.
Item {
    id: root
    objectName: "DocumentListPage"

    required property MainWindow win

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
        // At the smallest window widths the filter bar may not fit; what does not fit is cut
        // at the card's edge rather than drawn over the page.
        clip: true

        Item {
            id: filterBar
            objectName: "filterBar"
            x: 12
            y: 12
            width: card.width - 24
            height: 32

            // The combo boxes share the width the other cells leave in the ratio 3:2:2, each at
            // least 160 wide. When that does not fit, the notice gives way first and then the
            // count, both ending in "…" (the count keeps its number); only then do the boxes go
            // below 160, all three alike, eliding their texts, so that they and the clear button
            // stay in the card. The year box stays 96 wide.
            readonly property real box_minimum: 160
            readonly property real count_natural: countText.implicitWidth
            readonly property real count_floor: Math.min(count_natural, Math.ceil(countNumber.implicitWidth) + 1)
            readonly property real notice_natural: notice.active ? Math.ceil(noticeMeasure.implicitWidth) : 0
            readonly property real fixed_width: 96 + clearButton.width + 5 * 8
            // Room for the three boxes with the texts at their natural widths; the notice and its
            // gap go first, down to nothing (it is hidden when no room is left for it at all).
            readonly property real notice_cell: notice_natural > 0 ? notice_natural + 8 : 0
            readonly property real free_width: width - fixed_width - count_natural - notice_cell
            readonly property real shortage: Math.max(0, 3 * box_minimum - free_width)
            readonly property real notice_space: Math.max(0, notice_cell - shortage)
            readonly property real notice_width: Math.max(0, notice_space - 8)
            readonly property bool notice_shown: notice_width >= 1
            readonly property real count_width: Math.max(count_floor,
                                                         count_natural - Math.max(0, shortage - notice_cell))
            readonly property real boxes_width: Math.max(0, width - fixed_width - count_width
                                                            - (notice_shown ? notice_width + 8 : 0))
            readonly property real agency_width: boxes_width >= 560 ? boxes_width * 3 / 7
                                                 : boxes_width >= 480 ? boxes_width - 320
                                                 : boxes_width / 3
            readonly property real other_width: boxes_width >= 560 ? boxes_width * 2 / 7
                                                : boxes_width >= 480 ? 160
                                                : boxes_width / 3

            // Measures the count's number alone: the count never elides into its digits.
            Text {
                id: countNumber
                visible: false
                text: root.win.match_count + "…"
                font: countText.font
                textFormat: Text.PlainText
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
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Loader {
                id: notice
                x: countText.width + 8
                width: filterBar.notice_width
                height: 32
                visible: filterBar.notice_shown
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
                x: countText.width + 8 + (notice.active && filterBar.notice_shown ? notice.width + 8 : 0)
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
                width: filterBar.other_width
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
                width: filterBar.other_width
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
                x: fieldBox.x + fieldBox.width + 8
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
            y: 52
            width: card.width - 24
            height: Math.max(0, card.height - 52 - 8 - 26 - 12)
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
