import QtQuick
import Kavelo

// Host of the relations editor: builds the body over the whole window, links the filter and
// the three choices both ways with the window object, binds the rest one way and forwards
// every body signal to one window callback.
FocusScope {
    id: root
    objectName: "RelationsDialog"

    required property MainWindow win

    RelationsEditor {
        id: body
        focus: true
        window_width: root.width
        window_height: root.height

        links_subtitle: root.win.links_subtitle
        link_rows: root.win.link_rows
        link_target_choices: root.win.link_target_choices
        link_kind_choices: root.win.link_kind_choices

        // The body changes a linked value only on a user edit or choice.
        onLink_filter_textChanged: root.win.link_filter_text = link_filter_text
        onLink_target_indexChanged: root.win.link_target_index = link_target_index
        onLink_kind_indexChanged: root.win.link_kind_index = link_kind_index
        onLink_direction_indexChanged: root.win.link_direction_index = link_direction_index

        onAdd_requested: root.win.on_add_relation()
        onClose_requested: root.win.on_close_relations_dialog()
        onFilter_edited: (text) => root.win.on_link_filter_changed(text)
        onRemove_requested: (relation_id) => root.win.on_remove_relation(relation_id)
    }

    // Binding elements keep the link after the body's own writes on user choices.
    Binding { target: body; property: "link_filter_text"; value: root.win.link_filter_text }
    Binding { target: body; property: "link_target_index"; value: root.win.link_target_index }
    Binding { target: body; property: "link_kind_index"; value: root.win.link_kind_index }
    Binding { target: body; property: "link_direction_index"; value: root.win.link_direction_index }
}
