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

            // The combo boxes share the width the fixed cells leave in the ratio 3:2:2, each
            // at least 160 wide. When even that does not fit they shrink together, so that
            // all of them and the clear button stay in the card; 60 px is the floor (the
            // smallest window with the sidebar open needs 64).
            readonly property int cell_count: notice.active ? 7 : 6
            readonly property real fixed_width: countText.implicitWidth + (notice.active ? notice.width : 0)
                                                + 96 + clearButton.width + (cell_count - 1) * 8
            readonly property real free_width: width - fixed_width
            readonly property real agency_width: free_width >= 560 ? free_width * 3 / 7
                                                 : free_width >= 480 ? free_width - 320
                                                 : Math.max(60, free_width / 3)
            readonly property real other_width: free_width >= 560 ? free_width * 2 / 7
                                                : free_width >= 480 ? 160
                                                : Math.max(60, free_width / 3)

            Text {
                id: countText
                objectName: "matchCount"
                width: implicitWidth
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
                x: countText.width + 8
                height: 32
                active: root.win.unclassified_filter_text !== ""
                sourceComponent: ListPageNotice {
                    height: 32
                    text: root.win.unclassified_filter_text
                }
            }

            FilterComboBox {
                id: agencyBox
                objectName: "agencyFilter"
                x: countText.width + 8 + (notice.active ? notice.width + 8 : 0)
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
