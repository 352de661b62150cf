import QtQuick
import Kavelo

// One existing relation in the relations dialog: its text (composed by the controller) and a
// "Gỡ" button that removes it. Always 26 high; a long text wraps within its cell.
Item {
    id: root
    objectName: "RelationRow"

    // The relation's id (the model role is named `id`, which QML keeps for itself) and its text.
    property string relation_id: ""
    property string other_text: ""

    signal remove_clicked(string relation_id)

    height: 26

    AppText {
        objectName: "RelationRowText"
        width: root.width - remove_button.width - 8
        height: root.height
        text: root.other_text
        font.pixelSize: 12
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        clip: true
    }

    ActionButton {
        id: remove_button
        objectName: "RemoveRelationButton"
        x: root.width - width
        width: implicitWidth
        text: "Gỡ"
        horizontal_padding: 8
        vertical_padding: 4
        onClicked: root.remove_clicked(root.relation_id)
    }
}
