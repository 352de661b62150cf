import QtQuick
import Kavelo

// Page of the main window's page area; fills the area its host gives it.
Item {
    id: root
    objectName: "CategoryPage"

    required property QtObject win
}
