import QtQuick
import Kavelo

// The trash page's "empty the trash" button, at its preferred width.
Item {
    id: root
    objectName: "EmptyTrashButton"

    signal clicked()

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    ActionButton {
        id: button
        objectName: "emptyTrashAction"
        text: "Dọn sạch thùng rác"
        icon: "trash"
        danger: true
        onClicked: root.clicked()
    }
}
