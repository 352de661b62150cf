import QtQuick
import Kavelo

// The frame the three dialog bodies share: a dimmed backdrop over the whole window whose click
// means "close", and a centred white panel. Backdrop and panel take every pointer event that
// reaches them (presses of any button, the wheel, hover), so nothing behind the dialog scrolls
// or lights up while it is shown. The panel is as large
// as the smaller of its maximum and the window less 40 each way; the body's content goes into
// the panel's inner area (16 in from every edge).
//
// The shell is a focus scope that holds the keyboard while it is shown: Tab and Shift+Tab that
// reach it (from the scope itself, or from an input with nowhere to go) move to the first or
// the last input and never past it; the body closes the cycle by pointing its last input's Tab
// at the first and its first input's Shift+Tab at the last.
FocusScope {
    id: root

    property real window_width: 1120
    property real window_height: 700
    property real max_panel_width: 560
    property real max_panel_height: 640

    readonly property real panel_width: Math.min(window_width - 40, max_panel_width)
    readonly property real panel_height: Math.min(window_height - 40, max_panel_height)
    readonly property real inner_width: panel_width - 32
    readonly property real inner_height: panel_height - 32

    // The body's first and last inputs in Tab order (none when it has no input).
    property Item first_input: null
    property Item last_input: null

    default property alias content: inner.data

    signal backdrop_clicked()

    width: window_width
    height: window_height

    Keys.onTabPressed: (event) => {
        if (root.first_input)
            root.first_input.forceActiveFocus(Qt.TabFocusReason)
        event.accepted = true
    }
    Keys.onBacktabPressed: (event) => {
        if (root.last_input)
            root.last_input.forceActiveFocus(Qt.BacktabFocusReason)
        event.accepted = true
    }

    Rectangle {
        objectName: "DialogBackdrop"
        anchors.fill: parent
        color: Theme.backdrop

        MouseArea {
            objectName: "DialogBackdropTouch"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onClicked: (mouse) => {
                if (mouse.button === Qt.LeftButton)
                    root.backdrop_clicked()
            }
            onWheel: (wheel) => { wheel.accepted = true }
        }

        Rectangle {
            objectName: "DialogPanel"
            x: (root.window_width - width) / 2
            y: (root.window_height - height) / 2
            width: root.panel_width
            height: root.panel_height
            color: Theme.white
            border.width: 1
            border.color: Theme.border_light
            radius: 12

            // Clicks, the wheel and hover inside the panel that its content leaves never reach
            // the backdrop.
            MouseArea {
                objectName: "DialogPanelTouch"
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.AllButtons
                onWheel: (wheel) => { wheel.accepted = true }
            }

            Item {
                id: inner
                objectName: "DialogInner"
                x: 16
                y: 16
                width: root.inner_width
                height: root.inner_height
            }
        }
    }
}
