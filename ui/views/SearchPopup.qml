import QtQuick
import Kavelo

// The quick-search popup; its host makes it cover the whole window.
FocusScope {
    id: root
    objectName: "SearchPopup"

    required property QtObject win
}
