import QtQuick
import Kavelo

// Runs recognition of the attachment again; grey and deaf to clicks while a run is going.
ActionButton {
    objectName: "RerunRecognitionButton"

    property bool recognizing: false

    icon: "search"
    text: recognizing ? "Đang nhận diện..." : "Nhận diện tự động"
    disabled: recognizing
}
