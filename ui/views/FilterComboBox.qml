import QtQuick
import QtQuick.Controls
import Kavelo

// A filter choice of the list page. It shows `value` among `choices`; a pick by the user is
// reported with the picked text, and the box goes on following `value` afterwards.
ComboBox {
    id: root

    property var choices: []
    property string value: ""
    signal picked(string text)

    height: 32
    model: choices
    currentIndex: choices.indexOf(value)
    onActivated: index => {
        // A pick sets currentIndex itself, which would end the binding to `value`.
        currentIndex = Qt.binding(() => root.choices.indexOf(root.value))
        root.picked(root.textAt(index))
    }
    Accessible.role: Accessible.ComboBox
}
