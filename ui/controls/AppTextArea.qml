import QtQuick
import QtQuick.Controls

// The program's text edit: the toolkit's own, with its context menu (TextEditMenu) on a right
// click, the menu key or Shift+F10.
TextArea {
    id: area

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => menu.open_at(point.position.x, point.position.y)
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            menu.open_at(area.cursorRectangle.x, area.cursorRectangle.y + area.cursorRectangle.height)
            event.accepted = true
        }
    }
    TextEditMenu {
        id: menu
        input: area
    }
}
