import QtQuick
import Kavelo

// The one modal question or message of the window: a dimmed backdrop over the whole window
// and a centred panel with title, message and buttons. Backdrop and panel take every pointer
// event (presses, the wheel, hover), so nothing behind them moves or lights up. Its buttons take no keyboard focus;
// Escape is the window's. It never hides itself: it only signals the answer.
//
// It is a focus scope with no input: while it is shown it holds the keyboard itself, so no key
// reaches the page behind, and Tab and Shift+Tab go nowhere.
FocusScope {
    id: root
    objectName: "ConfirmDialog"

    Keys.onTabPressed: (event) => { event.accepted = true }
    Keys.onBacktabPressed: (event) => { event.accepted = true }

    property string dialog_title: ""
    property string dialog_message: ""
    property string confirm_text: "Xác nhận"
    property bool danger: false
    property bool show_cancel: true

    signal cancelled()
    signal accepted()

    Rectangle {
        objectName: "ConfirmDialogBackdrop"
        anchors.fill: parent
        color: Theme.backdrop
    }

    MouseArea {
        objectName: "ConfirmDialogBackdropTouch"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onClicked: (mouse) => {
            if (mouse.button === Qt.LeftButton)
                root.cancelled()
        }
        onWheel: (wheel) => { wheel.accepted = true }
    }

    Rectangle {
        id: panel
        objectName: "ConfirmDialogPanel"

        // The title and the message share what the button row, the paddings and the two
        // spacings leave, each at least its text's height, the surplus split evenly.
        readonly property real inner_width: width - 32
        readonly property real shared_height: height - 32 - 32 - 24
        readonly property real surplus: Math.max(0, shared_height - title.implicitHeight - message.implicitHeight) / 2

        width: Math.min(root.width - 40, 420)
        height: Math.min(root.height - 40, 210)
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        color: Theme.white
        border.width: 1
        border.color: Theme.border_light
        radius: 12

        MouseArea {
            objectName: "ConfirmDialogPanelTouch"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => { wheel.accepted = true }
        }

        AppText {
            id: title
            objectName: "ConfirmDialogTitle"
            x: 16
            y: 16
            width: panel.inner_width
            height: implicitHeight + panel.surplus
            clip: true
            text: root.dialog_title
            font.pixelSize: 17
            font.weight: Font.Bold
            color: Theme.text_dark
        }

        AppText {
            id: message
            objectName: "ConfirmDialogMessage"
            x: 16
            y: title.y + title.height + 12
            width: panel.inner_width
            height: Math.max(0, buttons.y - 12 - y)
            clip: true
            wrapMode: Text.WordWrap
            text: root.dialog_message
            font.pixelSize: 13
            color: Theme.muted
        }

        Item {
            id: buttons
            objectName: "ConfirmDialogButtonRow"
            x: 16
            y: panel.height - 16 - 32
            width: panel.inner_width
            height: 32

            Row {
                anchors.right: parent.right
                height: 32
                spacing: 8

                Loader {
                    objectName: "ConfirmCancelButtonHost"
                    active: root.show_cancel
                    visible: active
                    sourceComponent: Component {
                        ConfirmCancelButton {
                            onClicked: root.cancelled()
                        }
                    }
                }

                ActionButton {
                    objectName: "ConfirmDialogConfirmButton"
                    width: implicitWidth
                    height: 32
                    text: root.confirm_text
                    danger: root.danger
                    primary: !root.danger
                    onClicked: root.accepted()
                }
            }
        }
    }
}
