import QtQuick
import Kavelo

// Host of the document detail: builds the body over the whole window, binds it one way to
// the window object and forwards every body signal to the window's callbacks.
FocusScope {
    id: root
    objectName: "DocumentDetailDialog"

    required property MainWindow win

    // Editing closes the detail first, so the form never opens under it. Closing destroys
    // this host, so the window and the id are held in locals before the first call.
    function edit(document_id) {
        const w = root.win;
        if (!w)
            return;
        w.on_close_detail();
        w.on_edit_document(document_id);
    }

    DocumentDetail {
        focus: true
        window_width: root.width
        window_height: root.height

        detail_id: root.win.detail_id
        detail_title: root.win.detail_title
        detail_code: root.win.detail_code
        detail_issuer: root.win.detail_issuer
        detail_date: root.win.detail_date
        detail_type: root.win.detail_type
        detail_field: root.win.detail_field
        detail_signer: root.win.detail_signer
        detail_position: root.win.detail_position
        detail_note: root.win.detail_note
        detail_has_file: root.win.detail_has_file
        detail_relation_rows: root.win.detail_relation_rows

        onClose_requested: root.win.on_close_detail()
        onEdit_requested: (document_id) => root.edit(document_id)
        onOpen_related: (document_id) => root.win.on_show_detail(document_id)
        onManage_links: (document_id) => root.win.on_open_relations_dialog(document_id)
        onSave_attachment_copy: (document_id) => root.win.on_save_attachment_copy(document_id)
        onOpen_attachment: (document_id) => root.win.on_open_attachment(document_id)
    }
}
