import QtQuick
import Kavelo

// One metadata row of the detail dialog: the label in a column of `label_width` (at least 112,
// as wide as the dialog's longest label) and the value wrapping beside it, both kept at the top
// of the row. The row's own height is set by the dialog (its natural height
// plus any share of spare height).
Item {
    id: root
    objectName: "DetailFieldRow"

    property string label: ""
    property string value: ""
    property real label_width: 112

    readonly property real natural_height: Math.max(label_text.implicitHeight, value_text.implicitHeight)

    implicitHeight: natural_height

    AppText {
        id: label_text
        objectName: "DetailFieldLabel"
        width: root.label_width
        height: root.height
        text: root.label
        color: Theme.muted
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }

    AppText {
        id: value_text
        objectName: "DetailFieldValue"
        x: root.label_width + 8
        width: root.width - root.label_width - 8
        height: root.height
        text: root.value !== "" ? root.value : "---"
        wrapMode: Text.WordWrap
    }
}
