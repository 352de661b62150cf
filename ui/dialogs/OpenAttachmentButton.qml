import QtQuick
import Kavelo

// Opens the shown document's attachment with the system's program.
ActionButton {
    objectName: "OpenAttachmentButton"
    primary: true
    icon: "eye"
    text: "Xem toàn văn"
}
