import QtQuick
import Kavelo

// The progress text of a running backup export or import.
AppText {
    objectName: "BackupStatusLine"
    font.pixelSize: 12
    font.weight: Font.DemiBold
    color: Theme.primary
    wrapMode: Text.WordWrap
}
