import QtQuick
import Kavelo

// The "Hủy" button of the confirmation dialog, present only while it asks.
ActionButton {
    objectName: "ConfirmCancelButton"
    text: "Hủy"
}
