import QtQuick
import QtQuick.Controls
import Kavelo

// The body of the relations dialog: the links of one document, with a picker to add one.
// It covers the whole window (backdrop included) and keeps no state of its own.
//
// link_filter_text and the three link_*_index values are linked both ways by the host: the
// body writes them only on the user's edit or choice. The host should set them with Binding
// elements and copy their change signals back to the window.
//
// The rows above the list take their natural heights and the list takes what is left, but
// never less than 50; computed here since 6.4's layouts have no such rule.
DialogShell {
    id: root
    objectName: "RelationsEditor"

    // Linked both ways.
    property string link_filter_text: ""
    property int link_target_index: 0
    property int link_kind_index: 0
    property int link_direction_index: 0

    // Bound one way.
    property string links_subtitle: ""
    // A list model with the roles id, kind_label, other_id, other_text.
    property var link_rows: null
    property var link_target_choices: []
    property var link_kind_choices: []

    signal add_requested()
    signal close_requested()
    signal filter_edited(string filter_text)
    signal remove_requested(string relation_id)

    max_panel_width: 540
    max_panel_height: 480

    first_input: kind_box
    last_input: target_box

    onBackdrop_clicked: root.close_requested()

    Column {
        id: controls
        width: root.inner_width
        spacing: 8

        DialogHeader {
            width: root.inner_width
            title: "Liên kết văn bản"
            close_button_name: "RelationsEditorClose"
            onClose_clicked: root.close_requested()
        }

        AppText {
            objectName: "RelationsSubtitle"
            width: root.inner_width
            text: root.links_subtitle
            font.pixelSize: 12
            color: Theme.muted
            wrapMode: Text.WordWrap
        }

        Item {
            width: root.inner_width
            height: Math.max(kind_box.implicitHeight, direction_box.implicitHeight)

            PlainComboBox {
                id: kind_box
                objectName: "RelationKindInput"
                width: 180
                // The first input: Shift+Tab goes round to the last one.
                KeyNavigation.backtab: target_box
                model: root.link_kind_choices
                currentIndex: root.link_kind_index
                onActivated: (index) => root.link_kind_index = index
            }

            PlainComboBox {
                id: direction_box
                objectName: "RelationDirectionInput"
                x: 180 + 8
                width: parent.width - 180 - 8
                model: ["Văn bản này → văn bản kia", "Văn bản kia → văn bản này"]
                currentIndex: root.link_direction_index
                onActivated: (index) => root.link_direction_index = index
            }
        }

        AppTextField {
            objectName: "RelationFilterInput"
            width: root.inner_width
            placeholderText: "Lọc văn bản đích theo số hiệu / trích yếu..."
            selectByMouse: true
            text: root.link_filter_text
            onTextEdited: {
                root.link_filter_text = text
                root.filter_edited(text)
            }
            Accessible.role: Accessible.EditableText
            Accessible.description: placeholderText
        }

        PlainComboBox {
            id: target_box
            objectName: "RelationTargetInput"
            // The last input: Tab goes back to the first one.
            KeyNavigation.tab: kind_box
            width: root.inner_width
            elide_mode: Text.ElideMiddle
            model: root.link_target_choices
            currentIndex: root.link_target_index
            onActivated: (index) => root.link_target_index = index
        }

        ActionButton {
            objectName: "AddRelationButton"
            width: root.inner_width
            primary: true
            text: "＋ Thêm liên kết"
            onClicked: root.add_requested()
        }

        DialogDivider {
            width: root.inner_width
        }

        AppText {
            objectName: "RelationsListHeading"
            width: root.inner_width
            text: "Liên kết hiện có"
            font.weight: Font.Bold
            wrapMode: Text.NoWrap
        }
    }

    ScrollView {
        id: list
        objectName: "RelationsList"
        y: controls.height + 8
        width: root.inner_width
        height: Math.max(50, root.inner_height - controls.height - 8)
        clip: true
        // The bar shows whenever the content is taller than the view, not only while scrolling.
        ScrollBar.vertical.policy: contentHeight > availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        contentWidth: availableWidth
        contentHeight: rows.height

        Column {
            id: rows
            width: list.availableWidth
            spacing: 6

            Loader {
                objectName: "RelationsEmptyStateHost"
                active: relation_rows.count === 0
                visible: active
                width: rows.width
                sourceComponent: Component {
                    RelationsEmptyState {}
                }
            }

            Repeater {
                id: relation_rows
                model: root.link_rows
                delegate: RelationRow {
                    required property var model
                    width: rows.width
                    relation_id: model.id
                    other_text: model.other_text
                    onRemove_clicked: (relation_id) => root.remove_requested(relation_id)
                }
            }
        }
    }
}
