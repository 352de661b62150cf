import QtQuick
import QtQuick.Shapes
import Kavelo

// One named line icon of IconTable, stroked in a square of `icon_size`. An unknown or empty
// name draws nothing but keeps the size.
Item {
    id: root
    objectName: "AppIcon"

    property string icon: ""
    property color color: Theme.muted
    property real icon_size: 16

    implicitWidth: icon_size
    implicitHeight: icon_size
    width: icon_size
    height: icon_size

    Shape {
        objectName: "AppIconShape"
        anchors.fill: parent
        // Without multisampling the stroked curves would be drawn with jagged edges.
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            objectName: "AppIconPath"
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            scale: Qt.size(root.icon_size / 24, root.icon_size / 24)

            PathSvg {
                objectName: "AppIconSvg"
                path: IconTable.icon_path_for_name(root.icon)
            }
        }
    }
}
