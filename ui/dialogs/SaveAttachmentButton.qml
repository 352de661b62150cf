import QtQuick
import Kavelo

// Saves a copy of the shown document's attachment.
ActionButton {
    objectName: "SaveAttachmentButton"
    icon: "download"
    text: "Lưu về máy..."
}
