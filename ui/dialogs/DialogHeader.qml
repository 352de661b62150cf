import QtQuick
import Kavelo

// A dialog's header row: its heading, filling the width, and the close button at the right.
Item {
    id: root
    objectName: "DialogHeader"

    property string title: ""
    property alias close_button_name: close_button.objectName

    signal close_clicked()

    implicitHeight: Math.max(heading.implicitHeight, 26)
    height: implicitHeight

    AppText {
        id: heading
        objectName: "DialogHeading"
        width: parent.width - 26
        height: parent.height
        text: root.title
        font.pixelSize: 18
        font.weight: Font.Bold
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    IconButton {
        id: close_button
        objectName: "DialogCloseButton"
        x: parent.width - 26
        y: 0
        icon: "close"
        onClicked: root.close_clicked()
    }
}
