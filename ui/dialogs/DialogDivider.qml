import QtQuick
import Kavelo

// A 1 px rule across its parent's width.
Rectangle {
    objectName: "DialogDivider"
    height: 1
    color: Theme.border_light
}
