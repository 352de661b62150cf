import QtQuick
import Kavelo

// Keeps the last entry of an odd count to the left half in two-column mode.
Item {
    objectName: "CategoryCardFiller"
}
