import QtQuick
import Kavelo

// One relation of the shown document: a subtle button reading "<kind>: <other document>" that
// opens the other document. Its entry comes from the relation rows model.
ActionButton {
    objectName: "DetailRelationRow"

    required property string kind_label
    required property string other_id
    required property string other_text

    subtle: true
    horizontal_padding: 8
    vertical_padding: 4
    text: kind_label + ": " + other_text
}
