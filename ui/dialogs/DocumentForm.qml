import QtQuick
import QtQuick.Controls
import Kavelo

// The body of the document form dialog: adding or editing one document, its attachment and
// recognition. It covers the whole window (backdrop included).
//
// The nine form_* texts are linked both ways by the host: the body writes them only when the
// user edits a field and shows whatever the host writes otherwise. The host should set them
// with Binding elements (a plain binding would be replaced by the body's first write) and copy
// their change signals back to the window.
Item {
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
    property real window_width: 1120
    property real window_height: 700

    signal close()
    signal pick_attachment()
    signal remove_attachment()
    signal rerun_recognition()
    signal save()

    width: window_width
    height: window_height
}
