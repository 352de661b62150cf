import QtQuick
import Kavelo

// The banner's install button, shown while an installable release is pending.
ActionButton {
    objectName: "UpdateNowButton"
    text: "Cập nhật ngay"
    primary: true
    vertical_padding: 4
}
