import QtQuick
import Kavelo

// The issuing-body cell of a row, present on wide windows.
Text {
    id: root
    objectName: "DocumentRowAgencyCell"

    property string issuer: ""

    width: 120
    height: 48
    text: issuer === "" ? "---" : issuer
    textFormat: Text.PlainText
    font.pixelSize: 12
    color: "#374151"
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    maximumLineCount: 1
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
