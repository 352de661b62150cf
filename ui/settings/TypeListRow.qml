import QtQuick
import Kavelo

// A row of the document types list.
CategoryListRow {
    objectName: "TypeListRow"
}
