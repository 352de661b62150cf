import QtQuick
import Kavelo

// Marks the search button while a search text is set.
Rectangle {
    objectName: "SearchActiveDot"
    width: 8
    height: 8
    radius: 4
    color: Theme.primary
    border.width: 1
    border.color: Theme.white
}
