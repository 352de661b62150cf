import QtQuick
import QtQuick.Controls
import Kavelo

// The quick-search popup: the query field with its clear button, the result count and a hint.
// It covers the whole window so that a click outside the panel closes it; the wheel and hover
// over it reach nothing behind. Keys the field does not use go on to the window.
FocusScope {
    id: root
    objectName: "SearchPopup"

    required property MainWindow win

    MouseArea {
        objectName: "searchBackdrop"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onClicked: (mouse) => {
            if (mouse.button === Qt.LeftButton)
                root.win.search_popup_visible = false
        }
        onWheel: (wheel) => { wheel.accepted = true }
    }

    Rectangle {
        id: panel
        objectName: "searchPanel"
        x: root.width - 376
        y: 50
        width: 360
        height: 96
        color: "#ffffff"
        border.color: "#e5e7eb"
        border.width: 1
        radius: 10

        // Takes the pointer on the panel so that it does not reach the backdrop.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => { wheel.accepted = true }
        }

        Rectangle {
            objectName: "searchPill"
            x: 12
            y: 12
            width: 336
            height: 36
            color: "#ffffff"
            border.color: "#d1d5db"
            border.width: 1
            radius: 18
            // Qt 6.4 clips to rectangles; the field draws no background, so nothing of it
            // shows outside the rounded shape.
            clip: true

            AppTextField {
                id: field
                objectName: "searchField"
                x: 8
                width: root.win.search_text === "" ? 320 : 288
                height: 36
                leftPadding: 4
                rightPadding: 4
                background: null
                placeholderText: "Tìm số hiệu, trích yếu, cơ quan... (không dấu)"
                placeholderTextColor: "#9ca3af"
                color: "#111827"
                font.pixelSize: 13
                verticalAlignment: TextInput.AlignVCenter
                focus: true
                text: root.win.search_text
                Accessible.role: Accessible.EditableText
                Accessible.description: placeholderText
                onTextEdited: {
                    root.win.search_text = text
                    root.win.on_search_changed(text)
                }
                onAccepted: root.win.search_popup_visible = false
                // The popup holds the keyboard: the field is its only input, so Tab and
                // Shift+Tab stay on it instead of moving to the page behind.
                Keys.onTabPressed: (event) => { event.accepted = true }
                Keys.onBacktabPressed: (event) => { event.accepted = true }
            }

            Loader {
                x: 302
                y: 5
                active: root.win.search_text !== ""
                sourceComponent: SearchClearButton {
                    onClicked: {
                        root.win.search_text = ""
                        root.win.on_search_changed("")
                    }
                }
            }
        }

        Item {
            objectName: "hintRow"
            x: 12
            y: 56
            width: 336
            height: 28

            Text {
                objectName: "resultCount"
                width: parent.width - hint.implicitWidth
                height: parent.height
                text: "Kết quả: " + root.win.result_count
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: "#2d5e40"
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                id: hint
                objectName: "closeHint"
                x: parent.width - implicitWidth
                height: parent.height
                text: "Esc / bấm ra ngoài để đóng"
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: "#6b7280"
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    // Each time the popup opens the user can type at once.
    Component.onCompleted: field.forceActiveFocus()
}
