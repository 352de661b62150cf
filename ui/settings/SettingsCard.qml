import QtQuick
import Kavelo

// A white card of the settings page; its holder places and sizes its children by hand.
Rectangle {
    objectName: "SettingsCard"
    color: Theme.white
    border.color: Theme.border_light
    border.width: 1
    radius: 10
}
