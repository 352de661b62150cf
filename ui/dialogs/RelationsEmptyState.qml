import QtQuick
import Kavelo

// Stands in the relations dialog's list while the document has no relation.
AppText {
    objectName: "RelationsEmptyState"
    text: "Chưa có liên kết nào."
    font.pixelSize: 12
    color: Theme.muted
    wrapMode: Text.NoWrap
}
