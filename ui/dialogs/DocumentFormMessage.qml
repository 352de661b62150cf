import QtQuick
import Kavelo

// The form's recognition status line, red for a failure and green otherwise.
AppText {
    objectName: "DocumentFormMessage"

    property bool is_error: false

    font.pixelSize: 12
    wrapMode: Text.WordWrap
    color: is_error ? Theme.danger_hover : Theme.primary
}
