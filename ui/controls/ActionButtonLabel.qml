import QtQuick
import Kavelo

// The label of an ActionButton: one line, centred in the button's height.
AppText {
    objectName: "ActionButtonLabel"
    font.pixelSize: 13
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
