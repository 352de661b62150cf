import QtQuick
import QtQuick.Controls
import Kavelo

// The settings page of section 3: recognition, types and fields, backup and restore, updates
// and the about line, in one scrolling column of cards. It keeps no state: every value is a
// property of the window object, and every action raises one of its callbacks.
//
// The geometry is computed here by hand rather than with Qt Quick Layouts, which in Qt 6.4 have
// no stretch factors: the column pads 14 and spaces 10, the cards pad 12 and space 8, the
// types and fields cards share the spare width 3 : 2 in a block 196 high.
Item {
    id: root
    objectName: "SettingsPage"

    required property MainWindow win

    implicitWidth: win.content_width
    implicitHeight: win.content_height

    // The column's inner width (card width) and a card's inner width.
    readonly property real card_width: column.width - 28
    readonly property real card_inner: card_width - 24

    // The smallest widths the cards can take before the page scrolls sideways. Texts wrap
    // (the check boxes, the data folder, the version and about lines) and the backup row puts
    // its JSON button on a second line, so only the buttons and headings set a minimum; from
    // the smallest window on, the column is the page's width.
    readonly property real card1_minimum: 24 + Math.max(heading1.implicitWidth,
                                                        autoOcrCheck.indicator.width + 12 + testButton.implicitWidth)
    readonly property real block_minimum: typesCard.minimum_width + 10 + fieldsCard.minimum_width
    readonly property real card3_minimum: 24 + Math.max(heading3.implicitWidth,
                                                        10 + folderButton.implicitWidth,
                                                        backupLabel.implicitWidth + 8 + zipButton.implicitWidth,
                                                        backupLabel.implicitWidth + 8 + jsonButton.implicitWidth,
                                                        restoreLabel.implicitWidth + 8 + importButton.implicitWidth,
                                                        overwriteCheck.indicator.width)
    readonly property real card4_minimum: 24 + Math.max(heading4.implicitWidth,
                                                        (installHost.active ? installHost.implicitWidth + 12 : 0) + 12 + checkButton.implicitWidth)
    readonly property real column_minimum_width: 28 + Math.max(card1_minimum, heading2.implicitWidth, block_minimum,
                                                               card3_minimum, card4_minimum)
    readonly property real column_height: 14 + card1.height + 10 + heading2.height + 10 + block.height + 10
                                          + card3.height + 10 + card4.height + 10 + aboutText.height + 14

    // The block's width less its gap, shared from the cards' preferred widths 3 : 2 and never
    // below either card's minimum.
    readonly property real block_available: card_width - 10
    readonly property real block_spare: block_available - typesCard.preferred_width - fieldsCard.preferred_width
    readonly property real types_width: Math.min(Math.max(typesCard.preferred_width + block_spare * 3 / 5, typesCard.minimum_width),
                                                 block_available - fieldsCard.minimum_width)

    // A Flickable with its two scroll bars rather than a ScrollView: the ScrollView of 6.4
    // sizes its content from the content's own implicit size, which here depends on the view.
    Flickable {
        id: view
        objectName: "settingsScroll"
        anchors.fill: parent
        contentWidth: column.width
        contentHeight: column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Each bar is shown exactly while the column overflows that way.
        ScrollBar.vertical: ScrollBar {
            objectName: "settingsVerticalBar"
            policy: view.contentHeight > view.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        ScrollBar.horizontal: ScrollBar {
            objectName: "settingsHorizontalBar"
            policy: view.contentWidth > view.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Item {
            id: column
            objectName: "settingsColumn"
            width: Math.max(view.width, root.column_minimum_width)
            height: Math.max(view.height, root.column_height)

            SettingsCard {
                id: card1
                objectName: "recognitionCard"
                x: 14
                y: 14
                width: root.card_width
                height: 12 + heading1.height + 8 + recognitionRow.height
                        + (ocrHost.active ? 8 + ocrHost.height : 0) + 12

                SettingsHeading {
                    id: heading1
                    objectName: "recognitionHeading"
                    x: 12
                    y: 12
                    width: root.card_inner
                    text: "1. Nhận diện OCR"
                }

                Item {
                    id: recognitionRow
                    x: 12
                    y: heading1.y + heading1.height + 8
                    width: root.card_inner
                    height: Math.max(autoOcrCheck.implicitHeight, 18, testButton.height)

                    CheckBox {
                        id: autoOcrCheck
                        objectName: "autoOcrCheck"
                        width: Math.max(0, parent.width - 12 - testButton.width)
                        height: Math.max(parent.height, 18)
                        leftPadding: 0
                        topPadding: 0
                        bottomPadding: 0
                        text: "Tự động nhận diện (OCR) khi chọn file đính kèm"
                        checked: root.win.auto_ocr_enabled
                        onToggled: {
                            root.win.auto_ocr_enabled = checked
                            root.win.on_auto_ocr_changed(checked)
                        }
                        // The label wraps when the card is narrow (the Basic style's label stays on one line).
                        contentItem: Text {
                            leftPadding: autoOcrCheck.indicator.width + autoOcrCheck.spacing
                            text: autoOcrCheck.text
                            textFormat: Text.PlainText
                            font: autoOcrCheck.font
                            color: autoOcrCheck.palette.windowText
                            wrapMode: Text.Wrap
                            verticalAlignment: Text.AlignVCenter
                        }
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: text
                        // Toggling through accessibility goes where a click goes, the toggled handler included.
                        Accessible.onToggleAction: if (enabled) { toggle(); toggled() }
                        Accessible.onPressAction: if (enabled) { toggle(); toggled() }
                    }

                    ActionButton {
                        id: testButton
                        objectName: "testRecognitionButton"
                        x: parent.width - width
                        vertical_padding: 5
                        text: root.win.test_recognition_busy ? "Đang nhận diện..." : "Kiểm tra nhận diện"
                        disabled: root.win.test_recognition_busy
                        onClicked: root.win.on_test_recognition()
                    }
                }

                Loader {
                    id: ocrHost
                    x: 12
                    y: recognitionRow.y + recognitionRow.height + 8
                    width: root.card_inner
                    active: root.win.test_recognition_text !== ""
                    sourceComponent: Component {
                        OcrStatusLine {
                            text: root.win.test_recognition_text
                        }
                    }
                }
            }

            SettingsHeading {
                id: heading2
                objectName: "categoriesHeading"
                x: 14
                y: card1.y + card1.height + 10
                width: root.card_width
                text: "2. Lĩnh vực và Loại văn bản"
            }

            Item {
                id: block
                objectName: "categoriesBlock"
                x: 14
                y: heading2.y + heading2.height + 10
                width: root.card_width
                height: 196

                SettingsListCard {
                    id: typesCard
                    objectName: "typesCard"
                    width: root.types_width
                    height: 196
                    title: "Loại văn bản"
                    placeholder: "Thêm loại văn bản mới..."
                    text: root.win.new_type_text
                    model: root.win.type_list
                    row: Component {
                        TypeListRow {
                            onRemove_clicked: (name) => root.win.on_delete_category(true, name)
                        }
                    }
                    onText_edited: (text) => { root.win.new_type_text = text }
                    onAdd_clicked: {
                        root.win.on_add_category(true, root.win.new_type_text)
                        root.win.new_type_text = ""
                    }
                }

                SettingsListCard {
                    id: fieldsCard
                    objectName: "fieldsCard"
                    x: typesCard.width + 10
                    width: root.block_available - typesCard.width
                    height: 196
                    title: "Lĩnh vực"
                    placeholder: "Thêm lĩnh vực mới..."
                    text: root.win.new_field_text
                    model: root.win.field_list
                    row: Component {
                        FieldListRow {
                            onRemove_clicked: (name) => root.win.on_delete_category(false, name)
                        }
                    }
                    onText_edited: (text) => { root.win.new_field_text = text }
                    onAdd_clicked: {
                        root.win.on_add_category(false, root.win.new_field_text)
                        root.win.new_field_text = ""
                    }
                }
            }

            SettingsCard {
                id: card3
                objectName: "backupCard"
                x: 14
                y: block.y + block.height + 10
                width: root.card_width
                height: 12 + heading3.height + 8 + folderRow.height + 8 + backupRow.height + 8 + 1 + 8
                        + restoreRow.height + 8 + overwriteCheck.height
                        + (backupStatusHost.active ? 8 + backupStatusHost.height : 0) + 12

                SettingsHeading {
                    id: heading3
                    objectName: "backupHeading"
                    x: 12
                    y: 12
                    width: root.card_inner
                    text: "3. Sao lưu / Khôi phục"
                }

                Item {
                    id: folderRow
                    x: 12
                    y: heading3.y + heading3.height + 8
                    width: root.card_inner
                    height: Math.max(folderText.implicitHeight, folderButton.height)

                    AppText {
                        id: folderText
                        objectName: "dataFolderText"
                        width: Math.max(0, parent.width - 10 - folderButton.width)
                        height: parent.height
                        text: "Thư mục dữ liệu: " + root.win.data_folder
                        font.pixelSize: 12
                        color: Theme.icon_grey
                        wrapMode: Text.Wrap
                        verticalAlignment: Text.AlignVCenter
                    }

                    ActionButton {
                        id: folderButton
                        objectName: "openDataFolderButton"
                        x: parent.width - width
                        width: implicitWidth
                        icon: "folder"
                        text: "Mở thư mục dữ liệu"
                        vertical_padding: 5
                        onClicked: root.win.on_open_data_folder()
                    }
                }

                Item {
                    id: backupRow
                    x: 12
                    y: folderRow.y + folderRow.height + 8
                    width: root.card_inner
                    // When both buttons do not fit beside the label, the JSON button goes to a
                    // second line under the ZIP button.
                    readonly property bool wraps: backupLabel.width + 8 + zipButton.width + 8 + jsonButton.width > width
                    height: wraps ? zipButton.height + 8 + jsonButton.height
                                  : Math.max(backupLabel.implicitHeight, zipButton.height)

                    AppText {
                        id: backupLabel
                        objectName: "backupLabel"
                        height: zipButton.height
                        text: "SAO LƯU"
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        color: Theme.primary
                        verticalAlignment: Text.AlignVCenter
                    }

                    ActionButton {
                        id: zipButton
                        objectName: "exportZipButton"
                        x: backupLabel.width + 8
                        width: implicitWidth
                        icon: "download"
                        text: "Sao lưu thông minh (.zip, kèm đính kèm)"
                        primary: true
                        vertical_padding: 5
                        disabled: root.win.backup_busy
                        onClicked: root.win.on_export_backup_zip()
                    }

                    ActionButton {
                        id: jsonButton
                        objectName: "exportJsonButton"
                        x: backupRow.wraps ? zipButton.x : zipButton.x + zipButton.width + 8
                        y: backupRow.wraps ? zipButton.height + 8 : 0
                        text: "Sao lưu JSON"
                        vertical_padding: 5
                        disabled: root.win.backup_busy
                        onClicked: root.win.on_export_backup_json()
                    }
                }

                Rectangle {
                    objectName: "backupDivider"
                    x: 12
                    y: backupRow.y + backupRow.height + 8
                    width: root.card_inner
                    height: 1
                    color: Theme.border_light
                }

                Item {
                    id: restoreRow
                    x: 12
                    y: backupRow.y + backupRow.height + 8 + 1 + 8
                    width: root.card_inner
                    height: Math.max(restoreLabel.implicitHeight, importButton.height)

                    AppText {
                        id: restoreLabel
                        objectName: "restoreLabel"
                        height: parent.height
                        text: "KHÔI PHỤC / NHẬP"
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        color: Theme.primary
                        verticalAlignment: Text.AlignVCenter
                    }

                    ActionButton {
                        id: importButton
                        objectName: "importBackupButton"
                        x: restoreLabel.width + 8
                        text: "Chọn file sao lưu (.zip / .json)..."
                        vertical_padding: 5
                        disabled: root.win.backup_busy
                        onClicked: root.win.on_import_backup()
                    }
                }

                CheckBox {
                    id: overwriteCheck
                    objectName: "overwriteCheck"
                    x: 12
                    y: restoreRow.y + restoreRow.height + 8
                    width: root.card_inner
                    leftPadding: 0
                    topPadding: 0
                    bottomPadding: 0
                    text: "Ghi đè toàn bộ kho hiện tại (bỏ chọn để Gộp & bỏ qua số/ký hiệu trùng)"
                    checked: root.win.import_replace
                    onToggled: root.win.import_replace = checked
                    // The label wraps when the card is narrow (the Basic style's label stays on one line).
                    contentItem: Text {
                        leftPadding: overwriteCheck.indicator.width + overwriteCheck.spacing
                        text: overwriteCheck.text
                        textFormat: Text.PlainText
                        font: overwriteCheck.font
                        color: overwriteCheck.palette.windowText
                        wrapMode: Text.Wrap
                        verticalAlignment: Text.AlignVCenter
                    }
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: text
                    // Toggling through accessibility goes where a click goes, the toggled handler included.
                    Accessible.onToggleAction: if (enabled) { toggle(); toggled() }
                    Accessible.onPressAction: if (enabled) { toggle(); toggled() }
                }

                Loader {
                    id: backupStatusHost
                    x: 12
                    y: overwriteCheck.y + overwriteCheck.height + 8
                    width: root.card_inner
                    active: root.win.backup_status_text !== ""
                    sourceComponent: Component {
                        BackupStatusLine {
                            text: root.win.backup_status_text
                        }
                    }
                }
            }

            SettingsCard {
                id: card4
                objectName: "updateCard"
                x: 14
                y: card3.y + card3.height + 10
                width: root.card_width
                height: 12 + heading4.height + 8 + updateRow.height + 12

                SettingsHeading {
                    id: heading4
                    objectName: "updateHeading"
                    x: 12
                    y: 12
                    width: root.card_inner
                    text: "4. Cập nhật"
                }

                Item {
                    id: updateRow
                    x: 12
                    y: heading4.y + heading4.height + 8
                    width: root.card_inner
                    height: Math.max(versionText.implicitHeight, checkButton.height)

                    AppText {
                        id: versionText
                        objectName: "versionText"
                        width: Math.max(0, (installHost.active ? installHost.x : checkButton.x) - 12)
                        height: parent.height
                        text: "Phiên bản hiện tại: v" + root.win.app_version
                              + (root.win.update_status_text !== "" ? "  ·  " + root.win.update_status_text : "")
                        font.pixelSize: 13
                        color: Theme.muted
                        wrapMode: Text.Wrap
                        verticalAlignment: Text.AlignVCenter
                    }

                    Loader {
                        id: installHost
                        x: checkButton.x - 12 - width
                        active: root.win.update_available
                        sourceComponent: Component {
                            InstallUpdateButton {
                                disabled: root.win.update_busy
                                onClicked: root.win.on_install_update()
                            }
                        }
                    }

                    ActionButton {
                        id: checkButton
                        objectName: "checkUpdateButton"
                        x: parent.width - width
                        vertical_padding: 5
                        text: root.win.update_busy ? "Đang kiểm tra..." : "Kiểm tra cập nhật"
                        disabled: root.win.update_busy
                        onClicked: root.win.on_check_update()
                    }
                }
            }

            AppText {
                id: aboutText
                objectName: "aboutText"
                x: 14
                y: card4.y + card4.height + 10
                width: root.card_width
                text: BuildInfo.product + " v" + BuildInfo.version + " (" + BuildInfo.build_date + ")"
                      + " · " + BuildInfo.author + " · " + BuildInfo.unit + " · " + BuildInfo.phone
                font.pixelSize: 12
                color: Theme.muted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
