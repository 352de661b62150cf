import QtQuick
import QtQuick.Controls
import Kavelo

// The body of the document detail dialog: one document's fields, note, relations and
// attachment actions. It covers the whole window (backdrop included). Every input is bound
// one way; every action signal carries the shown document's id, except close.
Item {
    id: root
    objectName: "DocumentDetail"

    property string detail_id: ""
    property string detail_title: ""
    property string detail_code: ""
    property string detail_issuer: ""
    property string detail_date: ""
    property string detail_type: ""
    property string detail_field: ""
    property string detail_signer: ""
    property string detail_position: ""
    property string detail_note: ""
    property bool detail_has_file: false
    // A list model with the roles id, kind_label, other_id, other_text.
    property var detail_relation_rows: null
    property real window_width: 1120
    property real window_height: 700

    signal close()
    signal edit(string document_id)
    signal open_document(string document_id)
    signal manage_links(string document_id)
    signal save_attachment_copy(string document_id)
    signal open_attachment(string document_id)

    width: window_width
    height: window_height
}
