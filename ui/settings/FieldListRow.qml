import QtQuick
import Kavelo

// A row of the fields list.
CategoryListRow {
    objectName: "FieldListRow"
}
