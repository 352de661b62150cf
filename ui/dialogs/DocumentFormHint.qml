import QtQuick
import Kavelo

// The form's validation line: why the last save was refused.
AppText {
    objectName: "DocumentFormHint"
    font.pixelSize: 12
    wrapMode: Text.WordWrap
    color: Theme.danger_hover
}
