import QtQuick
import Kavelo

// The button that downloads and starts the pending update.
ActionButton {
    objectName: "InstallUpdateButton"
    text: "Cài đặt cập nhật"
    primary: true
    vertical_padding: 5
}
