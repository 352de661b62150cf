import QtQuick
import QtQuick.Controls
import Kavelo

// The body of the relations dialog: the links of one document, with a picker to add one.
// It covers the whole window (backdrop included).
//
// link_filter_text and the three link_*_index values are linked both ways by the host: the
// body writes them only on the user's edit or choice. The host should set them with Binding
// elements and copy their change signals back to the window.
Item {
    id: root
    objectName: "RelationsEditor"

    // Linked both ways.
    property string link_filter_text: ""
    property int link_target_index: 0
    property int link_kind_index: 0
    property int link_direction_index: 0

    // Bound one way.
    property string links_subtitle: ""
    // A list model with the roles id, kind_label, other_id, other_text.
    property var link_rows: null
    property var link_target_choices: []
    property var link_kind_choices: []
    property real window_width: 1120
    property real window_height: 700

    signal add()
    signal close()
    signal filter_edited(string filter_text)
    signal remove(string relation_id)

    width: window_width
    height: window_height
}
