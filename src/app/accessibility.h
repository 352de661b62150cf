#pragma once

// The program's own accessibility interfaces for the toolkit's inputs and combo boxes.
//
// Qt 6.4 reports the roles, names, states and texts of the Quick controls but leaves out what
// a screen reader needs to work them without typing: a text input cannot be given a value or
// a selection, and a combo box offers no way to open its list nor says whether it is open.
// The interfaces installed here are the toolkit's own ones with those parts added:
//   - text inputs and the text edit (items with the editable-text role): editable text, where
//     every change (set the whole text, insert, delete, replace) reaches the input as one edit,
//     the way an input method's commit does, so the input reports one edited notification
//     with its whole new text; and selection, anchor at the first offset, cursor at the second;
//   - combo boxes: the "ShowMenu" action, which opens the list as a click does, and the
//     expandable and expanded states; the entries of the open list (item delegates) get the
//     "Press" action, which picks the entry as a click does.
// Everything else (roles, names, descriptions, other states, texts, other actions) is the
// toolkit's, unchanged.

namespace kavelo::app {

// Installs the interfaces for every item created afterwards. Call once at start-up, after the
// application object exists and before the window is loaded; later calls do nothing.
void install_accessibility();

}  // namespace kavelo::app
