import QtQuick
import Kavelo

// The right-hand entry of a classification row in two-column mode.
CategoryEntry {
    objectName: "CategoryCardRight"
}
