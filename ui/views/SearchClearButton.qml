import QtQuick
import Kavelo

// Empties the quick search; present while there is a query.
Item {
    id: root
    objectName: "SearchClearButton"

    signal clicked()

    width: 26
    height: 26

    IconButton {
        objectName: "clearSearchAction"
        icon: "close"
        onClicked: root.clicked()
    }
}
