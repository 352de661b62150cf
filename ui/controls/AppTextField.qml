import QtQuick
import QtQuick.Controls

// The program's line edit: the toolkit's own, with its context menu (TextEditMenu) on a right
// click, the menu key or Shift+F10.
TextField {
    id: field

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => menu.open_at(point.position.x, point.position.y)
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            menu.open_at(field.cursorRectangle.x, field.cursorRectangle.y + field.cursorRectangle.height)
            event.accepted = true
        }
    }
    TextEditMenu {
        id: menu
        input: field
    }
}
