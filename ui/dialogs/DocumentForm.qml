import QtQuick
import QtQuick.Controls
import Kavelo

// The body of the document form dialog: adding or editing one document, its attachment and
// recognition. It covers the whole window (backdrop included) and keeps no state of its own.
//
// The nine form_* texts are linked both ways by the host: the body writes them only when the
// user edits a field and shows whatever the host writes otherwise. The host should set them
// with Binding elements (a plain binding would be replaced by the body's first write) and copy
// their change signals back to the window.
//
// The geometry is computed here rather than by layouts: the body takes what the other rows
// leave of the panel but never less than 50, and the attachment buttons that carry an icon share
// the spare width equally, neither of which 6.4's layouts express.
DialogShell {
    id: root
    objectName: "DocumentForm"

    // Linked both ways.
    property string form_code: ""
    property string form_title: ""
    property string form_type: ""
    property string form_field: ""
    property string form_issuer: ""
    property string form_date: ""
    property string form_signer: ""
    property string form_position: ""
    property string form_note: ""

    // Bound one way.
    property bool form_is_edit: false
    property string form_attachment_name: ""
    property bool form_has_attachment: false
    property bool form_recognizing: false
    property string form_status_text: ""
    property bool form_status_is_error: false
    property string form_error_text: ""
    property var form_type_choices: []
    property var form_field_choices: []

    signal close_requested()
    signal pick_attachment()
    signal remove_attachment()
    signal rerun_recognition()
    signal save_requested()

    max_panel_width: 560
    max_panel_height: 640

    readonly property bool has_hint: form_error_text !== ""
    // What the header, two dividers, the footer, the validation line and the gaps leave.
    readonly property real body_height: Math.max(50, inner_height - header.height - 1 - 1 - 32 - 4 * 8
                                                     - (has_hint ? hint.height + 8 : 0))

    first_input: code_input
    last_input: note

    onBackdrop_clicked: root.close_requested()

    DialogHeader {
        id: header
        width: root.inner_width
        title: root.form_is_edit ? "Sửa văn bản" : "Thêm văn bản mới"
        close_button_name: "DocumentFormClose"
        onClose_clicked: root.close_requested()
    }

    DialogDivider {
        id: top_divider
        y: header.height + 8
        width: root.inner_width
    }

    ScrollView {
        id: body
        objectName: "DocumentFormBody"
        y: top_divider.y + 1 + 8
        width: Math.max(root.inner_width, 50)
        height: root.body_height
        clip: true
        // The bar shows whenever the content is taller than the view, not only while scrolling.
        ScrollBar.vertical.policy: contentHeight > availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        contentWidth: availableWidth
        contentHeight: fields.height

        // Scrolls the body so that the field row holding `item` (its label and input) shows,
        // as little as needed; a row taller than the body shows its top.
        function show_input(item) {
            let row = item
            while (row && row.parent !== fields)
                row = row.parent
            if (!row)
                return
            const view = body.contentItem
            const bottom = row.y + row.height
            if (row.y < view.contentY)
                view.contentY = row.y
            else if (bottom > view.contentY + view.height)
                view.contentY = Math.min(row.y, bottom - view.height)
        }

        // The keyboard moves through the fields: the one that takes the focus is brought into view.
        Connections {
            target: root.Window.window
            function onActiveFocusItemChanged() { body.show_input(root.Window.activeFocusItem) }
        }

        Column {
            id: fields
            objectName: "DocumentFormFields"
            width: body.availableWidth
            spacing: 8

            readonly property real row_width: width - 10

            Rectangle {
                id: attachment
                objectName: "DocumentFormAttachment"
                width: fields.row_width
                height: attachment_column.height + 24
                color: Theme.fill_lighter
                border.width: 1
                border.color: Theme.border_light
                radius: 8

                Column {
                    id: attachment_column
                    x: 12
                    y: 12
                    width: attachment.width - 24
                    spacing: 8

                    // Buttons with an icon share the spare width equally; "Gỡ file" keeps
                    // its natural width at the right end.
                    Item {
                        id: button_row
                        objectName: "DocumentFormAttachmentButtons"
                        width: attachment_column.width
                        height: 32

                        readonly property real spare: width - chooser.implicitWidth
                                                      - (root.form_has_attachment
                                                         ? rerun.implicitWidth + remove.implicitWidth + 16
                                                         : 0)
                        readonly property real share: root.form_has_attachment ? spare / 2 : spare

                        ActionButton {
                            id: chooser
                            objectName: "PickAttachmentButton"
                            width: implicitWidth + button_row.share
                            icon: "clip"
                            text: "Chọn file đính kèm..."
                            onClicked: root.pick_attachment()
                        }

                        Loader {
                            id: rerun
                            objectName: "RerunRecognitionHost"
                            active: root.form_has_attachment
                            visible: active
                            x: chooser.width + 8
                            width: implicitWidth + button_row.share
                            sourceComponent: Component {
                                RerunRecognitionButton {
                                    recognizing: root.form_recognizing
                                    onClicked: root.rerun_recognition()
                                }
                            }
                        }

                        Loader {
                            id: remove
                            objectName: "RemoveAttachmentHost"
                            active: root.form_has_attachment
                            visible: active
                            x: button_row.width - implicitWidth
                            width: implicitWidth
                            sourceComponent: Component {
                                RemoveAttachmentButton {
                                    onClicked: root.remove_attachment()
                                }
                            }
                        }
                    }

                    AppText {
                        objectName: "DocumentFormAttachmentCaption"
                        width: attachment_column.width
                        text: root.form_attachment_name !== "" ? root.form_attachment_name
                                                                : "Chưa chọn file đính kèm (PDF, DOCX, TXT)"
                        font.pixelSize: 12
                        color: Theme.muted
                        wrapMode: Text.WordWrap
                    }

                    Loader {
                        objectName: "DocumentFormMessageHost"
                        active: root.form_status_text !== ""
                        visible: active
                        width: attachment_column.width
                        sourceComponent: Component {
                            DocumentFormMessage {
                                text: root.form_status_text
                                is_error: root.form_status_is_error
                            }
                        }
                    }
                }
            }

            DocumentFormField {
                width: fields.row_width
                label: "Số / Ký hiệu"
                AppTextField {
                    id: code_input
                    objectName: "FormCodeInput"
                    width: parent.width
                    // The first input: Shift+Tab goes round to the last one.
                    KeyNavigation.backtab: note
                    placeholderText: "VD: 15/2009/QĐ-TTg"
                    selectByMouse: true
                    text: root.form_code
                    onTextEdited: root.form_code = text
                    Accessible.role: Accessible.EditableText
                    Accessible.description: placeholderText
                }
            }

            DocumentFormField {
                width: fields.row_width
                label: "Tên văn bản / Trích yếu *"
                AppTextField {
                    objectName: "FormTitleInput"
                    width: parent.width
                    placeholderText: "Nhập trích yếu nội dung văn bản..."
                    selectByMouse: true
                    text: root.form_title
                    onTextEdited: root.form_title = text
                    Accessible.role: Accessible.EditableText
                    Accessible.description: placeholderText
                }
            }

            DocumentFormField {
                width: fields.row_width
                label: "Loại văn bản"
                // Shows the stored type even when it is no longer among the choices.
                PlainComboBox {
                    objectName: "FormTypeInput"
                    width: parent.width
                    model: root.form_type_choices
                    currentIndex: root.form_type_choices.indexOf(root.form_type)
                    displayText: root.form_type
                    onActivated: (index) => root.form_type = root.form_type_choices[index]
                }
            }

            DocumentFormField {
                width: fields.row_width
                label: "Lĩnh vực"
                PlainComboBox {
                    objectName: "FormFieldInput"
                    width: parent.width
                    model: root.form_field_choices
                    currentIndex: root.form_field_choices.indexOf(root.form_field)
                    displayText: root.form_field
                    onActivated: (index) => root.form_field = root.form_field_choices[index]
                }
            }

            DocumentFormField {
                width: fields.row_width
                label: "Cơ quan ban hành"
                AppTextField {
                    objectName: "FormIssuerInput"
                    width: parent.width
                    placeholderText: "VD: Công an tỉnh Tavona"
                    selectByMouse: true
                    text: root.form_issuer
                    onTextEdited: root.form_issuer = text
                    Accessible.role: Accessible.EditableText
                    Accessible.description: placeholderText
                }
            }

            DocumentFormField {
                width: fields.row_width
                label: "Ngày ban hành (dd/mm/yyyy)"
                AppTextField {
                    objectName: "FormDateInput"
                    width: parent.width
                    placeholderText: "dd/mm/yyyy"
                    selectByMouse: true
                    text: root.form_date
                    onTextEdited: root.form_date = text
                    Accessible.role: Accessible.EditableText
                    Accessible.description: placeholderText
                }
            }

            DocumentFormField {
                width: fields.row_width
                label: "Người ký"
                AppTextField {
                    objectName: "FormSignerInput"
                    width: parent.width
                    placeholderText: "Họ và tên người ký"
                    selectByMouse: true
                    text: root.form_signer
                    onTextEdited: root.form_signer = text
                    Accessible.role: Accessible.EditableText
                    Accessible.description: placeholderText
                }
            }

            DocumentFormField {
                width: fields.row_width
                label: "Chức vụ"
                AppTextField {
                    objectName: "FormPositionInput"
                    width: parent.width
                    placeholderText: "VD: Giám đốc"
                    selectByMouse: true
                    text: root.form_position
                    onTextEdited: root.form_position = text
                    Accessible.role: Accessible.EditableText
                    Accessible.description: placeholderText
                }
            }

            DocumentFormField {
                width: fields.row_width
                label: "Ghi chú"
                // The note keeps its caret in view by itself but leaves the wheel to the form:
                // a non-interactive flickable passes wheel events on to the form's scroll view.
                // The Basic style gives a text area no frame, so the note draws the line
                // edits' own frame around it.
                Rectangle {
                    objectName: "FormNoteFrame"
                    width: parent.width
                    height: 68
                    color: note.palette.base
                    border.width: note.activeFocus ? 2 : 1
                    border.color: note.activeFocus ? note.palette.highlight : note.palette.mid

                    Flickable {
                        id: note_scroll
                        objectName: "FormNoteScroll"
                        width: parent.width
                        height: 68
                        clip: true
                        interactive: false
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {}

                        TextArea.flickable: AppTextArea {
                            id: note
                            objectName: "FormNoteInput"
                            // The line edits' paddings, so the text starts where theirs does.
                            topPadding: code_input.topPadding
                            bottomPadding: code_input.bottomPadding
                            leftPadding: code_input.leftPadding
                            rightPadding: code_input.rightPadding
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            selectByMouse: true
                            text: root.form_note
                            // The last input: Tab goes back to the first one (a text area
                            // would take Tab as a character).
                            Keys.onTabPressed: (event) => {
                                code_input.forceActiveFocus(Qt.TabFocusReason)
                                event.accepted = true
                            }
                            // TextArea has no edited-only signal: only a text that differs from the
                            // linked value (the user's edit) is written back, so the host's own
                            // writes never echo.
                            onTextChanged: if (text !== root.form_note) root.form_note = text
                            Accessible.role: Accessible.EditableText
                            Accessible.description: placeholderText
                        }
                    }
                }
            }
        }
    }

    Loader {
        id: hint
        objectName: "DocumentFormHintHost"
        active: root.has_hint
        visible: active
        y: body.y + body.height + 8
        width: root.inner_width
        sourceComponent: Component {
            DocumentFormHint {
                text: root.form_error_text
            }
        }
    }

    DialogDivider {
        id: bottom_divider
        y: root.has_hint ? hint.y + hint.height + 8 : body.y + body.height + 8
        width: root.inner_width
    }

    Item {
        objectName: "DocumentFormFooter"
        y: bottom_divider.y + 1 + 8
        width: root.inner_width
        height: 32

        Row {
            anchors.right: parent.right
            spacing: 8

            ActionButton {
                objectName: "DocumentFormCancel"
                text: "Hủy"
                onClicked: root.close_requested()
            }

            ActionButton {
                objectName: "DocumentFormSave"
                primary: true
                text: "Lưu văn bản"
                onClicked: root.save_requested()
            }
        }
    }
}
