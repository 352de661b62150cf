import QtQuick
import QtQuick.Controls
import Kavelo

// A card of the types and fields section: its heading, a line edit with "Thêm", and the list
// of entries (rows made by `row`). The holder links `text` and acts on the signals.
SettingsCard {
    id: root
    objectName: "SettingsListCard"

    property string title: ""
    property string placeholder: ""
    property string text: ""
    property var model: []
    property Component row: null

    signal text_edited(string text)
    signal add_clicked()

    // Width constraints for the holder's 3 : 2 split. The line edit's usual smallest width, 160,
    // leaves two cards too wide for the page of the smallest window with the sidebar open;
    // there the line edit gives way down to 120 rather than the page scrolling sideways.
    readonly property real minimum_width: Math.max(heading.implicitWidth, 120 + 8 + addButton.implicitWidth, 50) + 24
    readonly property real preferred_width: Math.max(heading.implicitWidth, input.implicitWidth + 8 + addButton.implicitWidth, 50) + 24

    readonly property real inner_width: width - 24

    SettingsHeading {
        id: heading
        objectName: "listCardHeading"
        x: 12
        y: 12
        width: root.inner_width
        text: root.title
    }

    AppTextField {
        id: input
        objectName: "newEntryInput"
        x: 12
        y: heading.y + heading.height + 8
        width: Math.max(0, root.inner_width - 8 - addButton.width)
        height: 32
        placeholderText: root.placeholder
        text: root.text
        onTextEdited: root.text_edited(text)
        Accessible.role: Accessible.EditableText
        Accessible.description: root.placeholder
    }

    ActionButton {
        id: addButton
        objectName: "addButton"
        x: 12 + root.inner_width - width
        y: input.y
        text: "Thêm"
        primary: true
        onClicked: root.add_clicked()
    }

    ListView {
        id: list
        objectName: "entryList"
        x: 12
        y: input.y + 32 + 8
        width: Math.max(root.inner_width, 50)
        height: Math.max(50, root.height - 12 - y)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.model
        delegate: root.row
        // The bar stands in the card's right padding, beside the rows rather than over their
        // "Xóa" buttons.
        ScrollBar.vertical: ScrollBar {
            objectName: "entryListBar"
            parent: root
            x: list.x + list.width + 1
            y: list.y
            height: list.height
            policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        Accessible.role: Accessible.List
        Accessible.name: root.title
    }
}
