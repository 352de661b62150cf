import QtQuick
import Kavelo

// The strip under the header that announces a newer release: the message, "Cập nhật ngay"
// while a release can be installed, and "Ẩn". It decides nothing; both buttons only signal.
Rectangle {
    id: root
    objectName: "UpdateBanner"

    property string text: ""
    property bool update_available: false

    signal install_clicked()
    signal hide_clicked()

    implicitHeight: 44
    height: 44
    color: Theme.banner_fill

    AppText {
        objectName: "UpdateBannerText"
        x: 20
        width: Math.max(0, (install.visible ? install.x : hide.x) - 10 - x)
        height: 44
        verticalAlignment: Text.AlignVCenter
        clip: true
        text: root.text
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.primary
    }

    Loader {
        id: install
        objectName: "UpdateNowButtonHost"
        active: root.update_available
        visible: active
        x: hide.x - 10 - width
        sourceComponent: Component {
            UpdateNowButton {
                onClicked: root.install_clicked()
            }
        }
    }

    ActionButton {
        id: hide
        objectName: "UpdateBannerHideButton"
        x: root.width - 20 - width
        width: implicitWidth
        text: "Ẩn"
        subtle: true
        vertical_padding: 4
        onClicked: root.hide_clicked()
    }

    Rectangle {
        objectName: "UpdateBannerRule"
        y: 43
        width: root.width
        height: 1
        color: Theme.banner_rule
    }
}
