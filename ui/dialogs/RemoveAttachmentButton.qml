import QtQuick
import Kavelo

// Drops the form's attachment.
ActionButton {
    objectName: "RemoveAttachmentButton"
    danger: true
    text: "Gỡ file"
}
