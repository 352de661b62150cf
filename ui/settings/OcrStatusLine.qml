import QtQuick
import Kavelo

// The result or progress text of a test recognition, in a tinted box that grows with it.
Rectangle {
    id: root
    objectName: "OcrStatusLine"

    property string text: ""

    implicitHeight: label.implicitHeight + 20
    color: Theme.primary_tint
    radius: 8

    AppText {
        id: label
        objectName: "ocrStatusText"
        x: 10
        y: 10
        width: Math.max(0, root.width - 20)
        text: root.text
        font.pixelSize: 12
        color: Theme.text_dark
        wrapMode: Text.WordWrap
    }
}
