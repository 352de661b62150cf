import QtQuick
import Kavelo

// Stands in the detail dialog's relations section while the document has no relation.
AppText {
    objectName: "DetailNoRelations"
    text: "Chưa có liên kết"
    font.pixelSize: 12
    color: Theme.muted
    wrapMode: Text.NoWrap
}
