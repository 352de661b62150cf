import QtQuick
import QtQuick.Controls
import Kavelo

// The standard combo box with plain-text entries: choices hold document titles and user-made
// names, which must never be read as markup.
ComboBox {
    id: root

    delegate: ItemDelegate {
        id: entry
        required property int index
        required property var modelData
        objectName: "PlainComboBoxEntry"
        width: ListView.view ? ListView.view.width : root.width
        highlighted: root.highlightedIndex === index
        contentItem: AppText {
            text: entry.modelData
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }
    Accessible.role: Accessible.ComboBox
}
