import QtQuick
import Kavelo

// Host of the document form: builds the body over the whole window, links its nine fields
// both ways with the window object, binds the rest one way and forwards every body signal
// to one window callback.
FocusScope {
    id: root
    objectName: "DocumentFormDialog"

    required property MainWindow win

    DocumentForm {
        id: body
        focus: true
        window_width: root.width
        window_height: root.height

        form_is_edit: root.win.form_is_edit
        form_attachment_name: root.win.form_attachment_name
        form_has_attachment: root.win.form_has_attachment
        form_recognizing: root.win.form_recognizing
        form_status_text: root.win.form_status_text
        form_status_is_error: root.win.form_status_is_error
        form_error_text: root.win.form_error_text
        form_type_choices: root.win.form_type_choices
        form_field_choices: root.win.form_field_choices

        // The body changes a linked field only on a user edit; the window takes it at once.
        onForm_codeChanged: root.win.form_code = form_code
        onForm_titleChanged: root.win.form_title = form_title
        onForm_typeChanged: root.win.form_type = form_type
        onForm_fieldChanged: root.win.form_field = form_field
        onForm_issuerChanged: root.win.form_issuer = form_issuer
        onForm_dateChanged: root.win.form_date = form_date
        onForm_signerChanged: root.win.form_signer = form_signer
        onForm_positionChanged: root.win.form_position = form_position
        onForm_noteChanged: root.win.form_note = form_note

        onClose_requested: root.win.on_close_document_form()
        onPick_attachment: root.win.on_pick_attachment()
        onRemove_attachment: root.win.on_remove_attachment()
        onRerun_recognition: root.win.on_rerun_recognition()
        onSave_requested: root.win.on_save_document()
    }

    // Binding elements, not plain bindings: the body's own writes on user edits would
    // otherwise remove the link from the window for good.
    Binding { target: body; property: "form_code"; value: root.win.form_code }
    Binding { target: body; property: "form_title"; value: root.win.form_title }
    Binding { target: body; property: "form_type"; value: root.win.form_type }
    Binding { target: body; property: "form_field"; value: root.win.form_field }
    Binding { target: body; property: "form_issuer"; value: root.win.form_issuer }
    Binding { target: body; property: "form_date"; value: root.win.form_date }
    Binding { target: body; property: "form_signer"; value: root.win.form_signer }
    Binding { target: body; property: "form_position"; value: root.win.form_position }
    Binding { target: body; property: "form_note"; value: root.win.form_note }
}
