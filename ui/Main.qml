import QtQuick
import QtQuick.Controls

// The root window. Every value comes from the window object `win`; every action calls one of
// its callbacks as a method (win.on_select_section(2)), never as a QML handler.
ApplicationWindow {
    id: root

    required property QtObject win

    title: "Kavelo – Kho tài liệu cá nhân"
    width: 1120
    height: 700
    minimumWidth: 760
    minimumHeight: 520
    visible: false
    color: "#f4f6f5"

    // The page area until the frame and its pages arrive.
    Item {
        objectName: "pageArea"
        anchors.fill: parent

        Label {
            objectName: "pageTitle"
            anchors.centerIn: parent
            text: root.win.page_title
            color: "#111827"
        }
    }
}
