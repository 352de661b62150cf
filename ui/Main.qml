import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kavelo

// The root window: the sidebar and the content column (header, update banner, page area),
// then the overlays over everything, all inside one focus scope whose key handler closes the
// topmost overlay on Escape. Every value comes from the window object `win`; every action
// calls one of its callbacks as a method (win.on_select_section(2)), never as a QML handler.
ApplicationWindow {
    id: root

    required property MainWindow win

    readonly property bool collapsed: win.sidebar_collapsed
    readonly property real sidebar_width: collapsed ? 64 : 216
    readonly property real sidebar_padding: collapsed ? 10 : 12
    readonly property real sidebar_inner_width: sidebar_width - 2 * sidebar_padding

    title: "Kavelo – Kho tài liệu cá nhân"
    width: 1120
    height: 700
    minimumWidth: 760
    minimumHeight: 520
    visible: false
    color: Theme.window_background

    // The overlays hold the keyboard. The topmost one shown takes the focus when it opens and
    // gets it back whenever it goes elsewhere, so neither Tab nor a click moves it to the page
    // behind; the overlays cycle Tab and Shift+Tab among their own inputs. When the last one
    // closes, the focus goes back to where it was on the page.
    readonly property var overlay_hosts: [searchPopupHost, documentFormHost, detailDialogHost,
                                          relationsDialogHost, confirmDialogHost]
    // Read at the moment of asking rather than bound: a closing overlay's host is no longer
    // active while its item is still being taken down, and must not get the focus back.
    function top_overlay() {
        for (let i = root.overlay_hosts.length - 1; i >= 0; --i) {
            const host = root.overlay_hosts[i]
            if (host.active && host.item)
                return host.item
        }
        return null
    }
    property Item page_focus: null

    function holds(outer, item) {
        for (let it = item; it; it = it.parent) {
            if (it === outer)
                return true
        }
        return false
    }

    function in_overlay(item) {
        return root.overlay_hosts.some(host => root.holds(host, item))
    }

    // After an overlay opens or closes: the topmost one left has the focus, or else the page.
    function settle_focus() {
        const top = root.top_overlay()
        if (top)
            top.forceActiveFocus()
        else if (root.page_focus)
            root.page_focus.forceActiveFocus()
        else
            keyScope.forceActiveFocus()
    }

    onActiveFocusItemChanged: {
        const item = root.activeFocusItem
        if (!item)
            return
        const top = root.top_overlay()
        // The standard widgets' drop-down lists live in the window's overlay layer.
        if (top && !root.holds(top, item) && !root.holds(Overlay.overlay, item))
            top.forceActiveFocus()
        else if (!top && !root.in_overlay(item))
            root.page_focus = item
    }

    // The pages read the size of the page area through the window object.
    Binding { target: root.win; property: "content_width"; value: contentColumn.width }
    Binding { target: root.win; property: "content_height"; value: pageArea.height }

    FocusScope {
        id: keyScope
        objectName: "MainWindowKeys"
        anchors.fill: parent
        focus: true

        // Escape closes the topmost overlay, one per press: the confirmation, then the
        // relations dialog, the detail, the form and last the search popup. The handlers of
        // the callbacks hide the dialogs; the popup is closed here.
        Keys.onPressed: (event) => {
            if (event.text !== "\u001b") {
                event.accepted = false;
                return;
            }
            const w = root.win;
            if (w.confirm_dialog_visible)
                w.on_confirm_cancelled();
            else if (w.relations_dialog_visible)
                w.on_close_relations_dialog();
            else if (w.detail_dialog_visible)
                w.on_close_detail();
            else if (w.document_form_visible)
                w.on_close_document_form();
            else if (w.search_popup_visible)
                w.search_popup_visible = false;
            else
                event.accepted = false;
        }

        Rectangle {
            id: sidebar
            objectName: "Sidebar"
            width: root.sidebar_width
            height: parent.height
            color: Theme.white

            Column {
                objectName: "SidebarColumn"
                x: root.sidebar_padding
                y: root.sidebar_padding
                width: root.sidebar_inner_width
                spacing: 2

                Item {
                    id: brandRow
                    objectName: "SidebarBrandRow"
                    width: parent.width
                    height: 34

                    Rectangle {
                        objectName: "SidebarLogo"
                        x: root.collapsed ? (brandRow.width - 34) / 2 : 0
                        width: 34
                        height: 34
                        radius: 10
                        color: Theme.primary

                        AppIcon {
                            x: 7
                            y: 7
                            icon: "archive"
                            icon_size: 20
                            color: Theme.white
                        }
                    }

                    Loader {
                        objectName: "SidebarBrandHost"
                        active: !root.collapsed
                        visible: active
                        x: 44
                        width: Math.max(0, brandRow.width - 44 - 36)
                        height: brandRow.height
                        sourceComponent: Component { SidebarBrand {} }
                    }

                    Loader {
                        objectName: "SidebarToggleHost"
                        active: !root.collapsed
                        visible: active
                        x: brandRow.width - 26
                        width: 26
                        height: brandRow.height
                        sourceComponent: Component {
                            SidebarToggle {
                                onClicked: root.win.sidebar_collapsed = true
                            }
                        }
                    }
                }

                Loader {
                    objectName: "SidebarExpandButtonHost"
                    active: root.collapsed
                    visible: active
                    width: parent.width
                    height: 26
                    sourceComponent: Component {
                        SidebarExpandButton {
                            onClicked: root.win.sidebar_collapsed = false
                        }
                    }
                }

                Item { width: 1; height: 4 }

                ActionButton {
                    objectName: "AddDocumentButton"
                    width: parent.width
                    height: 34
                    primary: true
                    icon: "plus"
                    text: root.collapsed ? "" : "Thêm văn bản"
                    horizontal_padding: root.collapsed ? 8 : 14
                    vertical_padding: 8
                    onClicked: root.win.on_new_document()
                }

                Item { width: 1; height: 6 }

                Repeater {
                    objectName: "SidebarNavItems"
                    model: [
                        { icon: "dashboard", label: "Tổng quan" },
                        { icon: "star", label: "Quan trọng" },
                        { icon: "folder", label: "Phân loại văn bản" },
                        { icon: "settings", label: "Thiết lập" },
                        { icon: "trash", label: "Thùng rác" }
                    ]

                    SidebarNavItem {
                        required property var modelData
                        required property int index

                        width: root.sidebar_inner_width
                        icon: modelData.icon
                        label: modelData.label
                        count: index === 0 ? root.win.document_count
                             : index === 1 ? root.win.starred_count
                             : index === 4 ? root.win.trash_count
                             : -1
                        active: root.win.current_section === index
                        collapsed: root.collapsed
                        onClicked: root.win.on_select_section(index)
                    }
                }
            }

            Rectangle {
                objectName: "SidebarEdge"
                x: parent.width - 1
                width: 1
                height: parent.height
                color: Theme.border_light
            }
        }

        Item {
            id: contentColumn
            objectName: "ContentColumn"
            x: sidebar.width
            width: parent.width - sidebar.width
            height: parent.height

            Rectangle {
                id: header
                objectName: "Header"
                width: parent.width
                height: 36
                color: Theme.white

                RowLayout {
                    x: 16
                    width: parent.width - 32
                    height: 36
                    spacing: 8

                    AppText {
                        objectName: "HeaderProductName"
                        Layout.preferredHeight: 36
                        verticalAlignment: Text.AlignVCenter
                        text: "Kavelo"
                        font.pixelSize: 13
                        color: Theme.muted
                    }

                    AppText {
                        objectName: "HeaderSeparator"
                        Layout.preferredHeight: 36
                        verticalAlignment: Text.AlignVCenter
                        text: "›"
                        font.pixelSize: 13
                        color: Theme.muted
                    }

                    AppText {
                        objectName: "HeaderTitle"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 36
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        text: root.win.page_title
                        font.pixelSize: 14
                        font.weight: Font.Bold
                        color: Theme.text_dark
                    }

                    // The toast shows between the title and the search button, taking its width
                    // from the title: the search button stays at the header's end.
                    Loader {
                        objectName: "StatusToastHost"
                        active: root.win.toast_text !== ""
                        visible: active
                        Layout.preferredHeight: 36
                        sourceComponent: Component {
                            StatusToast {
                                text: root.win.toast_text
                            }
                        }
                    }

                    Item {
                        objectName: "HeaderSearchCell"
                        Layout.preferredWidth: 32
                        Layout.preferredHeight: 36

                        Item {
                            objectName: "HeaderSearchBox"
                            y: 2
                            width: 32
                            height: 32

                            IconButton {
                                objectName: "HeaderSearchButton"
                                x: 3
                                y: 3
                                icon: "search"
                                color: root.win.search_text === "" ? Theme.icon_grey : Theme.primary
                                onClicked: root.win.search_popup_visible = !root.win.search_popup_visible
                            }

                            Loader {
                                objectName: "SearchActiveDotHost"
                                active: root.win.search_text !== ""
                                visible: active
                                x: 23
                                y: 2
                                sourceComponent: Component { SearchActiveDot {} }
                            }
                        }
                    }

                }

                Rectangle {
                    objectName: "HeaderRule"
                    y: 35
                    width: parent.width
                    height: 1
                    color: Theme.border_light
                }
            }

            Loader {
                id: banner
                objectName: "UpdateBannerHost"
                active: root.win.update_banner_visible
                visible: active
                y: header.height
                width: parent.width
                height: active ? 44 : 0
                sourceComponent: Component {
                    UpdateBanner {
                        text: root.win.update_banner_text
                        update_available: root.win.update_available
                        onInstall_clicked: root.win.on_install_update()
                        onHide_clicked: root.win.on_hide_update_banner()
                    }
                }
            }

            Item {
                id: pageArea
                objectName: "PageArea"
                y: banner.y + banner.height
                width: parent.width
                height: parent.height - y

                Loader {
                    objectName: "DocumentListPageHost"
                    active: root.win.current_section < 2
                    visible: active
                    anchors.fill: parent
                    sourceComponent: Component { DocumentListPage { win: root.win } }
                }

                Loader {
                    objectName: "CategoryPageHost"
                    active: root.win.current_section === 2
                    visible: active
                    anchors.fill: parent
                    sourceComponent: Component { CategoryPage { win: root.win } }
                }

                Loader {
                    objectName: "SettingsPageHost"
                    active: root.win.current_section === 3
                    visible: active
                    anchors.fill: parent
                    sourceComponent: Component { SettingsPage { win: root.win } }
                }

                Loader {
                    objectName: "TrashPageHost"
                    active: root.win.current_section === 4
                    visible: active
                    anchors.fill: parent
                    sourceComponent: Component { TrashPage { win: root.win } }
                }
            }
        }

        // The overlays, later ones above earlier ones: the confirmation lies above all.
        Loader {
            id: searchPopupHost
            objectName: "SearchPopupHost"
            onLoaded: root.settle_focus()
            onActiveChanged: if (!active) root.settle_focus()
            active: root.win.search_popup_visible
            visible: active
            anchors.fill: parent
            sourceComponent: Component { SearchPopup { win: root.win } }
        }

        Loader {
            id: documentFormHost
            objectName: "DocumentFormDialogHost"
            onLoaded: root.settle_focus()
            onActiveChanged: if (!active) root.settle_focus()
            active: root.win.document_form_visible
            visible: active
            anchors.fill: parent
            sourceComponent: Component { DocumentFormDialog { win: root.win } }
        }

        Loader {
            id: detailDialogHost
            objectName: "DocumentDetailDialogHost"
            onLoaded: root.settle_focus()
            onActiveChanged: if (!active) root.settle_focus()
            active: root.win.detail_dialog_visible
            visible: active
            anchors.fill: parent
            sourceComponent: Component { DocumentDetailDialog { win: root.win } }
        }

        Loader {
            id: relationsDialogHost
            objectName: "RelationsDialogHost"
            onLoaded: root.settle_focus()
            onActiveChanged: if (!active) root.settle_focus()
            active: root.win.relations_dialog_visible
            visible: active
            anchors.fill: parent
            sourceComponent: Component { RelationsDialog { win: root.win } }
        }

        Loader {
            id: confirmDialogHost
            objectName: "ConfirmDialogHost"
            onLoaded: root.settle_focus()
            onActiveChanged: if (!active) root.settle_focus()
            active: root.win.confirm_dialog_visible
            visible: active
            anchors.fill: parent
            sourceComponent: Component {
                ConfirmDialog {
                    dialog_title: root.win.confirm_title
                    dialog_message: root.win.confirm_message
                    confirm_text: root.win.confirm_button_text
                    danger: root.win.confirm_danger
                    show_cancel: root.win.confirm_show_cancel
                    onCancelled: root.win.on_confirm_cancelled()
                    onAccepted: root.win.on_confirm_accepted()
                }
            }
        }
    }
}
