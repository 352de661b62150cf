import QtQuick
import Kavelo

// The product name beside the brand mark: two lines, no gap, centred in the row's height.
Item {
    id: root
    objectName: "SidebarBrand"

    implicitWidth: Math.max(name.implicitWidth, tagline.implicitWidth)
    implicitHeight: name.implicitHeight + tagline.implicitHeight
    clip: true

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: root.width

        AppText {
            id: name
            objectName: "SidebarBrandName"
            text: "Kavelo"
            font.pixelSize: 16
            font.weight: Font.Bold
            color: Theme.text_dark
        }

        AppText {
            id: tagline
            objectName: "SidebarBrandTagline"
            text: "KHO TÀI LIỆU CÁ NHÂN"
            // Shrinks to the brand's width where the system font runs wider than the design's.
            width: root.width
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 7
            font.pixelSize: 10
            font.weight: Font.Bold
            color: Theme.muted
        }
    }
}
