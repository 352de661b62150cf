import QtQuick
import Kavelo

// A short status message in the header: a 28 px bubble 4 below the top of its 36 px cell,
// as wide as its text plus 10 on each side.
Item {
    id: root
    objectName: "StatusToast"

    property string text: ""

    implicitWidth: message.implicitWidth + 20
    implicitHeight: 36

    Rectangle {
        objectName: "StatusToastBubble"
        y: 4
        width: root.width
        height: 28
        radius: 6
        color: Theme.primary_tint

        AppText {
            id: message
            objectName: "StatusToastText"
            x: 10
            width: Math.max(0, parent.width - 20)
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: root.text
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.primary
        }
    }
}
