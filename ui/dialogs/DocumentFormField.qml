import QtQuick
import Kavelo

// One labelled input of the document form: the label above, the input (the child given by the
// form) below it, both as wide as the row.
Column {
    id: root
    objectName: "DocumentFormField"

    property string label: ""

    spacing: 4

    AppText {
        objectName: "DocumentFormFieldLabel"
        width: root.width
        text: root.label
        font.pixelSize: 12
        font.weight: Font.DemiBold
        wrapMode: Text.NoWrap
    }
}
