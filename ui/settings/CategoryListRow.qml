import QtQuick
import Kavelo

// One entry of the types or fields list: its name and a "Xóa" button, over a thin rule.
// Delegate of a ListView over a list of texts.
Item {
    id: root
    objectName: "CategoryListRow"

    required property int index
    required property string modelData

    signal remove_clicked(string name)

    width: ListView.view ? ListView.view.width : implicitWidth
    height: 30
    implicitHeight: 30

    AppText {
        objectName: "rowName"
        width: Math.max(0, removeButton.x)
        height: 30
        text: root.modelData
        font.pixelSize: 13
        color: Theme.text_dark
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    ActionButton {
        id: removeButton
        objectName: "removeButton"
        x: root.width - width
        y: 4
        text: "Xóa"
        subtle: true
        horizontal_padding: 8
        vertical_padding: 2
        onClicked: root.remove_clicked(root.modelData)
    }

    Rectangle {
        objectName: "rowRule"
        y: 29
        width: root.width
        height: 1
        color: Theme.fill_light
    }
}
