import QtQuick
import Kavelo

// Caption of the table's issuing-body column.
Text {
    objectName: "AgencyColumnHeader"
    width: 120
    height: 30
    text: "CƠ QUAN BH"
    textFormat: Text.PlainText
    font.pixelSize: 11
    font.weight: Font.Bold
    color: "#6b7280"
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
