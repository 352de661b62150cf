import QtQuick
import QtQuick.Controls
import Kavelo

// A filter choice of the list page. It shows `value` among `choices`; a pick by the user is
// reported with the picked text, and the box goes on following `value` afterwards.
//
// The shown text ends in "…" when the box is too narrow for it (the Basic style's read-only
// field cuts it mid-letter), and the paddings are trimmed so that "Tất cả năm" fits the
// 96 px year box beside the indicator. The list that opens is as wide as its longest entry
// (within the window), however narrow the box.
ComboBox {
    id: root

    property var choices: []
    property string value: ""
    signal picked(string text)

    // The width that shows the current text whole.
    readonly property real value_width: Math.ceil(metrics.advanceWidth(displayText)) + 1 + leftPadding + rightPadding
    // The widest entry of the list in the bold of the current one, with the entries' paddings.
    readonly property real widest_entry: {
        let widest = 0
        for (let i = 0; i < choices.length; ++i)
            widest = Math.max(widest, entryMetrics.advanceWidth(choices[i]))
        return Math.ceil(widest) + 1 + 24
    }

    FontMetrics {
        id: metrics
        font: root.font
    }
    FontMetrics {
        id: entryMetrics
        font.family: root.font.family
        font.pixelSize: root.font.pixelSize
        font.weight: Font.DemiBold
    }

    height: 32
    padding: 4
    spacing: 2
    font.pixelSize: 12
    // The Basic arrows are drawn in the middle of a 40 px image: shown at their own size in a
    // 14 px cell, they leave the text its room.
    indicator.width: 14
    // The style's indicator is an image, typed here as a plain item.
    Component.onCompleted: indicator.fillMode = Image.Pad
    popup.width: Math.max(width, Math.min(widest_entry + 8, Window.width - 16))
    // The list stays inside the window when it is wider than the box.
    popup.leftMargin: 8
    popup.rightMargin: 8
    contentItem: Text {
        objectName: "FilterComboBoxText"
        text: root.displayText
        textFormat: Text.PlainText
        font: root.font
        color: root.palette.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    model: choices
    currentIndex: choices.indexOf(value)
    onActivated: index => {
        // A pick sets currentIndex itself, which would end the binding to `value`.
        currentIndex = Qt.binding(() => root.choices.indexOf(root.value))
        root.picked(root.textAt(index))
    }
    Accessible.role: Accessible.ComboBox
}
