import QtQuick
import QtQuick.Controls
import Kavelo

// The standard combo box with plain-text entries: choices hold document titles and user-made
// names, which must never be read as markup. The chosen text ends in "…" where the box is too
// narrow for it (`elide_mode` says where: a relation's target keeps its number and the end of
// its title), and the entries of the list wrap onto up to three lines rather than lose their
// ends, which often tell two documents apart.
ComboBox {
    id: root

    property int elide_mode: Text.ElideRight

    contentItem: Text {
        objectName: "PlainComboBoxText"
        leftPadding: 12
        rightPadding: 1
        text: root.displayText
        textFormat: Text.PlainText
        font: root.font
        color: root.palette.buttonText
        verticalAlignment: Text.AlignVCenter
        elide: root.elide_mode
        Accessible.ignored: true
    }

    delegate: ItemDelegate {
        id: entry
        required property int index
        required property var modelData
        objectName: "PlainComboBoxEntry"
        width: ListView.view ? ListView.view.width : root.width
        highlighted: root.highlightedIndex === index
        contentItem: AppText {
            text: entry.modelData
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }
    Accessible.role: Accessible.ComboBox
}
