import QtQuick
import QtQuick.Controls
import Kavelo

// The body of the document detail dialog: one document's fields, note, relations and
// attachment actions. It covers the whole window (backdrop included). Every input is bound
// one way; every action signal carries the shown document's id, read at the click, except
// close.
//
// Heights are computed here: when the column is shorter than the visible area, the spare
// height is shared equally among the texts that may grow (their text staying at the top), and
// the footer's icon buttons share the free width with the spacer; 6.4's layouts do neither.
DialogShell {
    id: root
    objectName: "DocumentDetail"

    property string detail_id: ""
    property string detail_title: ""
    property string detail_code: ""
    property string detail_issuer: ""
    property string detail_date: ""
    property string detail_type: ""
    property string detail_field: ""
    property string detail_signer: ""
    property string detail_position: ""
    property string detail_note: ""
    property bool detail_has_file: false
    // A list model with the roles id, kind_label, other_id, other_text.
    property var detail_relation_rows: null

    signal close_requested()
    signal edit_requested(string document_id)
    signal open_related(string document_id)
    signal manage_links(string document_id)
    signal save_attachment_copy(string document_id)
    signal open_attachment(string document_id)

    max_panel_width: 560
    max_panel_height: 560

    readonly property var field_pairs: [
        { label: "Cơ quan ban hành", value: detail_issuer },
        { label: "Ngày ban hành", value: detail_date },
        { label: "Loại văn bản", value: detail_type },
        { label: "Lĩnh vực", value: detail_field },
        { label: "Người ký", value: detail_signer },
        { label: "Chức vụ", value: detail_position }
    ]

    // The label column fits the longest label whole ("Cơ quan ban hành").
    readonly property real label_width: {
        let widest = 112
        for (let i = 0; i < field_pairs.length; ++i)
            widest = Math.max(widest, Math.ceil(label_metrics.advanceWidth(field_pairs[i].label)) + 1)
        return widest
    }

    onBackdrop_clicked: root.close_requested()
    // A related document opened from here is shown from its top.
    onDetail_idChanged: if (body.contentItem) body.contentItem.contentY = 0

    FontMetrics {
        id: label_metrics
        font.pixelSize: 13
    }

    DialogHeader {
        id: header
        width: root.inner_width
        title: "Chi tiết văn bản"
        close_button_name: "DocumentDetailClose"
        onClose_clicked: root.close_requested()
    }

    DialogDivider {
        id: top_divider
        y: header.height + 8
        width: root.inner_width
    }

    ScrollView {
        id: body
        objectName: "DocumentDetailBody"
        y: top_divider.y + 1 + 8
        width: Math.max(root.inner_width, 50)
        height: Math.max(50, root.inner_height - header.height - 1 - 1 - 32 - 4 * 8)
        clip: true
        // The bar shows whenever the content is taller than the view, not only while scrolling.
        ScrollBar.vertical.policy: contentHeight > availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        contentWidth: Math.max(availableWidth, column.childrenRect.width + 10)
        contentHeight: column.height

        Column {
            id: column
            objectName: "DocumentDetailColumn"
            width: body.availableWidth - 10
            spacing: 8

            readonly property bool no_relations: relation_rows.count === 0
            readonly property real field_rows_height: {
                let total = 0
                for (let i = 0; i < field_rows.count; ++i) {
                    const row = field_rows.itemAt(i)
                    if (row)
                        total += row.natural_height
                }
                return total
            }
            // Children: title, number line, divider, six field rows, "Ghi chú", note, divider,
            // relations header, then the notice or one row per relation.
            readonly property int child_count: 13 + (no_relations ? 1 : relation_rows.count)
            readonly property real natural_height: title_text.implicitHeight + code_text.implicitHeight + 1
                                                   + field_rows_height + note_label.implicitHeight
                                                   + note_text.implicitHeight + 1 + 26
                                                   + (no_relations ? no_relations_host.implicitHeight
                                                                   : 26 * relation_rows.count)
                                                   + 8 * (child_count - 1)
            readonly property int growing_count: 10 + (no_relations ? 1 : 0)
            readonly property real spare_share: Math.max(0, body.availableHeight - natural_height) / growing_count

            AppText {
                id: title_text
                objectName: "DetailTitle"
                width: column.width
                height: implicitHeight + column.spare_share
                text: root.detail_title
                font.pixelSize: 16
                font.weight: Font.Bold
                color: Theme.primary
                wrapMode: Text.WordWrap
            }

            AppText {
                id: code_text
                objectName: "DetailCode"
                width: column.width
                height: implicitHeight + column.spare_share
                text: "Số ký hiệu: " + (root.detail_code !== "" ? root.detail_code : "Chưa cập nhật")
                color: Theme.muted
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }

            DialogDivider {
                width: column.width
            }

            Repeater {
                id: field_rows
                model: root.field_pairs
                delegate: DetailFieldRow {
                    required property var modelData
                    width: column.width
                    height: natural_height + column.spare_share
                    label_width: root.label_width
                    label: modelData.label
                    value: modelData.value
                }
            }

            AppText {
                id: note_label
                objectName: "DetailNoteLabel"
                width: column.width
                height: implicitHeight + column.spare_share
                text: "Ghi chú"
                color: Theme.muted
                wrapMode: Text.NoWrap
            }

            AppText {
                id: note_text
                objectName: "DetailNote"
                width: column.width
                height: implicitHeight + column.spare_share
                text: root.detail_note !== "" ? root.detail_note : "---"
                wrapMode: Text.WordWrap
            }

            DialogDivider {
                width: column.width
            }

            Item {
                objectName: "DetailRelationsHeader"
                width: column.width
                height: 26

                AppText {
                    objectName: "DetailRelationsHeading"
                    width: parent.width - manage_button.width - 8
                    height: parent.height
                    text: "Quan hệ văn bản"
                    font.weight: Font.Bold
                    color: Theme.muted
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }

                ActionButton {
                    id: manage_button
                    objectName: "ManageLinksButton"
                    x: parent.width - width
                    width: implicitWidth
                    text: "＋ Quản lý liên kết"
                    horizontal_padding: 10
                    vertical_padding: 4
                    onClicked: root.manage_links(root.detail_id)
                }
            }

            Loader {
                id: no_relations_host
                objectName: "DetailNoRelationsHost"
                active: column.no_relations
                visible: active
                width: column.width
                height: implicitHeight + column.spare_share
                sourceComponent: Component {
                    DetailNoRelations {}
                }
            }

            Repeater {
                id: relation_rows
                model: root.detail_relation_rows
                delegate: DetailRelationRow {
                    width: Math.max(column.width, implicitWidth)
                    onClicked: root.open_related(other_id)
                }
            }
        }
    }

    DialogDivider {
        id: bottom_divider
        y: body.y + body.height + 8
        width: root.inner_width
    }

    // Footer: "Sửa văn bản", the two attachment buttons while there is a file, a spacer, then
    // "Đóng" at the right end. The spare width goes in equal shares to the spacer and to every
    // button that carries an icon.
    Item {
        id: footer
        objectName: "DocumentDetailFooter"
        y: bottom_divider.y + 1 + 8
        width: root.inner_width
        height: 32

        readonly property real preferred: edit_button.implicitWidth + close_button.implicitWidth
                                          + (root.detail_has_file
                                             ? open_host.implicitWidth + save_host.implicitWidth : 0)
        readonly property int cells: root.detail_has_file ? 5 : 3
        readonly property real share: (width - preferred - 8 * (cells - 1)) / (cells - 1)

        ActionButton {
            id: edit_button
            objectName: "EditDocumentButton"
            width: implicitWidth + footer.share
            icon: "edit"
            text: "Sửa văn bản"
            onClicked: root.edit_requested(root.detail_id)
        }

        Loader {
            id: open_host
            objectName: "OpenAttachmentHost"
            active: root.detail_has_file
            visible: active
            x: edit_button.width + 8
            width: implicitWidth + footer.share
            sourceComponent: Component {
                OpenAttachmentButton {
                    onClicked: root.open_attachment(root.detail_id)
                }
            }
        }

        Loader {
            id: save_host
            objectName: "SaveAttachmentHost"
            active: root.detail_has_file
            visible: active
            x: open_host.x + open_host.width + 8
            width: implicitWidth + footer.share
            sourceComponent: Component {
                SaveAttachmentButton {
                    onClicked: root.save_attachment_copy(root.detail_id)
                }
            }
        }

        ActionButton {
            id: close_button
            objectName: "DocumentDetailCloseFooter"
            x: footer.width - width
            width: implicitWidth
            text: "Đóng"
            onClicked: root.close_requested()
        }
    }
}
