import QtQuick
import QtQuick.Controls
import Kavelo

// The context menu of the line and text edits: cut, copy, paste and select all. It acts on
// the selection the input had when the menu was asked for: the input loses its selection
// while the menu holds the keyboard, and gets both back when the menu closes.
Menu {
    id: menu
    objectName: "TextEditMenu"

    // A closing popup hands the keyboard to the window's focus scopes, not back to the input;
    // once it has, the input takes the keyboard again unless a click on another input or list
    // (one that takes the keyboard itself) took it meanwhile.
    function take_keyboard_back() {
        const holder = input.Window.activeFocusItem
        if (!holder || !holder.activeFocusOnTab) input.forceActiveFocus(Qt.PopupFocusReason)
    }
    onClosed: Qt.callLater(take_keyboard_back)

    // The TextField or TextArea the menu belongs to.
    required property Item input
    property int selection_start: 0
    property int selection_end: 0
    readonly property bool has_selection: selection_end > selection_start
    readonly property bool editable: !input.readOnly

    // Opens the menu at (x, y) in the input's coordinates.
    function open_at(x, y) {
        selection_start = input.selectionStart
        selection_end = input.selectionEnd
        popup(input, x, y)
    }

    function select_again() {
        input.select(selection_start, selection_end)
    }

    component Entry: MenuItem {
        implicitHeight: 32
        font.pixelSize: 13
    }

    // Kept inside the window: near an edge the menu opens on the other side of the pointer.
    margins: 4

    background: Rectangle {
        implicitWidth: 180
        color: Theme.white
        border.color: Theme.border
        radius: 6
    }

    Entry {
        objectName: "TextEditMenuCut"
        text: "Cắt"
        enabled: menu.editable && menu.has_selection
        onTriggered: {
            menu.select_again()
            menu.input.cut()
        }
    }
    Entry {
        objectName: "TextEditMenuCopy"
        text: "Sao chép"
        enabled: menu.has_selection
        onTriggered: {
            menu.select_again()
            menu.input.copy()
        }
    }
    Entry {
        objectName: "TextEditMenuPaste"
        text: "Dán"
        enabled: menu.editable && menu.input.canPaste
        onTriggered: {
            menu.select_again()
            menu.input.paste()
        }
    }
    MenuSeparator {}
    Entry {
        objectName: "TextEditMenuSelectAll"
        text: "Chọn tất cả"
        enabled: menu.input.length > 0
        onTriggered: menu.input.selectAll()
    }
}
