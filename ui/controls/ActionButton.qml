import QtQuick
import QtQuick.Layouts
import Kavelo

// The shared text button: a rounded rectangle with an optional leading icon and label, in the
// plain, primary, danger or subtle look. Operated with the pointer only (it never takes focus).
// When several look flags are set, disabled wins, then primary, then danger, then subtle.
Rectangle {
    id: root
    objectName: "ActionButton"

    property string text: ""
    property string icon: ""
    property bool primary: false
    property bool danger: false
    property bool subtle: false
    property bool disabled: false
    property real horizontal_padding: 14
    property real vertical_padding: 7

    signal clicked()

    // A label that starts with the full-width plus ("＋ Thêm liên kết") gets the icon set's
    // plus in its place: the fonts in use have no such glyph, and the fallback font's one is
    // thin and small beside the label. The label keeps its whole text for a screen reader.
    readonly property bool plus_mark: text.startsWith("＋ ") && icon === ""
    readonly property string shown_icon: plus_mark ? "plus" : icon
    readonly property string shown_text: plus_mark ? text.substring(2) : text
    readonly property bool has_icon: shown_icon !== ""
    readonly property bool has_label: text !== ""
    readonly property bool filled: primary || danger
    readonly property bool pressed: touch.pressed
    readonly property bool hovered: touch.containsMouse

    implicitHeight: 18 + 2 * vertical_padding
    implicitWidth: 2 * horizontal_padding + content.implicitWidth
    // The height is fixed; a button that shows an icon shares a row's spare width.
    Layout.minimumHeight: implicitHeight
    Layout.maximumHeight: implicitHeight
    Layout.preferredHeight: implicitHeight
    Layout.fillWidth: icon !== ""

    radius: 7
    border.color: Theme.border
    border.width: (primary || danger || subtle) ? 0 : 1
    color: disabled ? Theme.border_light
         : primary ? (pressed ? Theme.primary_pressed : hovered ? Theme.primary_hover : Theme.primary)
         : danger ? (pressed ? Theme.danger_pressed : hovered ? Theme.danger_hover : Theme.danger)
         : subtle ? (pressed ? Theme.border_light : hovered ? Theme.fill_light : "transparent")
         : (pressed ? Theme.fill_light : hovered ? Theme.fill_lighter : Theme.white)

    MouseArea {
        id: touch
        objectName: "ActionButtonTouch"
        anchors.fill: parent
        enabled: !root.disabled
        hoverEnabled: true
        cursorShape: root.disabled ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    Row {
        id: content
        objectName: "ActionButtonRow"
        anchors.horizontalCenter: parent.horizontalCenter
        height: parent.height
        spacing: root.has_icon && root.has_label ? 6 : 0

        Loader {
            objectName: "ActionButtonIconHost"
            active: root.has_icon
            visible: active
            width: active ? 15 : 0
            height: parent.height
            sourceComponent: Component {
                ActionButtonIcon {
                    icon: root.shown_icon
                    color: root.disabled ? Theme.muted : root.filled ? Theme.white : Theme.icon_grey
                }
            }
        }

        Loader {
            objectName: "ActionButtonLabelHost"
            active: root.has_label
            visible: active
            height: parent.height
            sourceComponent: Component {
                ActionButtonLabel {
                    text: root.shown_text
                    Accessible.name: root.text
                    font.weight: root.filled ? Font.DemiBold : Font.Medium
                    color: root.disabled ? Theme.muted : root.filled ? Theme.white : Theme.text_dark
                    // A screen reader meets the button only as its label, so the label presses it.
                    Accessible.onPressAction: if (!root.disabled) root.clicked()
                }
            }
        }
    }
}
