"""Adds one document to the running program through its accessibility tree alone.

Run by run_atspi_test.sh, which starts the program with its own X server, session bus and
accessibility bus, and passes the data folder in KAVELO_DATA_DIR. The script works as a screen
reader would, without synthesising a single key: it finds the program's window on the AT-SPI
bus, reads the sidebar entries, presses "Thêm văn bản" through the action of its label, sets
the title (Vietnamese, with its diacritics) and the date through EditableText, sets a selection
on the title both ways round and reads it back, opens the type combo box through its ShowMenu
action and checks its expandable and expanded states, presses a type in the opened list,
presses "Lưu văn bản" and then looks for the new record, with exactly that title, date and
type, in data.json.
"""

import json
import os
import sys
import time

import pyatspi

WAIT_SECS = 20
TITLE = "Quyết định về việc giao đất ở Đắk Lắk"
DATE_GIVEN = "12/05/2024"
DATE_STORED = "2024-05-12"
DOC_TYPE = "Quyết định"
# "về việc" inside the title: its first and last offsets.
SELECTION = (TITLE.index("về việc"), TITLE.index("về việc") + len("về việc"))
SIDEBAR = ["Tổng quan", "Quan trọng", "Phân loại văn bản", "Thiết lập", "Thùng rác"]


class Failure(Exception):
    pass


def wait_for(what, probe, secs=WAIT_SECS):
    """Polls probe() until it gives a true value, for at most secs seconds."""
    deadline = time.monotonic() + secs
    while True:
        try:
            value = probe()
        except Exception:  # a node may vanish while the tree changes
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.2)


def find_window():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "kavelo":
            continue
        for j in range(app.childCount):
            frame = app.getChildAtIndex(j)
            if frame is not None and frame.getRole() == pyatspi.ROLE_FRAME:
                return frame
    return None


def tree(node):
    """Every node under node, in tree order (each node, then its children in order)."""
    out = []

    def visit(n):
        out.append(n)
        for i in range(n.childCount):
            child = n.getChildAtIndex(i)
            if child is not None:
                visit(child)

    visit(node)
    return out[1:]


def labels(window):
    return [n.name for n in tree(window) if n.getRole() == pyatspi.ROLE_LABEL]


def label(window, name):
    for n in tree(window):
        if n.getRole() == pyatspi.ROLE_LABEL and n.name == name:
            return n
    return None


def node_after(window, caption, role):
    """The first node of `role` that follows the text `caption` in tree order."""
    seen = False
    for n in tree(window):
        if n.getRole() == pyatspi.ROLE_LABEL and n.name == caption:
            seen = True
        elif seen and n.getRole() == role:
            return n
    return None


def input_after(window, caption):
    """The first text input that follows the text `caption` in tree order."""
    return node_after(window, caption, pyatspi.ROLE_TEXT)


def do_action(node, name):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        raise Failure("%r offers no %s action (it offers %s)" % (node.name, name, names))
    if not action.doAction(names.index(name)):
        raise Failure("the %s action of %r failed" % (name, node.name))


def text_of(node):
    return node.queryText().getText(0, -1)


def set_text(node, text):
    """Gives the input its whole text at once, as a screen reader's "set value" does."""
    if not node.queryEditableText().setTextContents(text):
        raise Failure("SetTextContents on %r was refused" % node.name)
    wait_for("the text %r in the input" % text, lambda: text_of(node) == text)


def check_selection(node, anchor, cursor, add):
    """Sets the selection with its anchor and cursor, then reads it back."""
    text = node.queryText()
    done = text.addSelection(anchor, cursor) if add else text.setSelection(0, anchor, cursor)
    if not done:
        raise Failure("the selection (%d, %d) was refused" % (anchor, cursor))
    start, end = min(anchor, cursor), max(anchor, cursor)
    wait_for("the selection (%d, %d)" % (start, end),
             lambda: text.getNSelections() == 1 and tuple(text.getSelection(0)) == (start, end))
    if text.caretOffset != cursor:
        raise Failure("the cursor is at %d, expected %d" % (text.caretOffset, cursor))
    selected = text.getText(start, end)
    if selected != TITLE[start:end]:
        raise Failure("the selected text is %r, expected %r" % (selected, TITLE[start:end]))
    return selected


def has_state(node, state):
    return node.getState().contains(state)


def combo_after(window, caption):
    """The first combo box that follows the text `caption` in tree order."""
    return node_after(window, caption, pyatspi.ROLE_COMBO_BOX)


def list_entry(window, name):
    """The entry of an open list that shows `name` (its own name or that of its text)."""
    for n in tree(window):
        if n.getRole() not in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM):
            continue
        if n.name == name:
            return n
        for i in range(n.childCount):
            child = n.getChildAtIndex(i)
            if child is not None and child.name == name:
                return n
    return None


def stored_documents():
    path = os.path.join(os.environ["KAVELO_DATA_DIR"], "data.json")
    with open(path, encoding="utf-8") as f:
        return json.load(f).get("docs", [])


def main():
    window = wait_for("the kavelo window on the accessibility bus", find_window, 40)
    wait_for("the sidebar", lambda: label(window, "Thêm văn bản"))

    shown = labels(window)
    start = shown.index("Thêm văn bản")
    entries = [name for name in shown[start:] if name in SIDEBAR]
    if entries[: len(SIDEBAR)] != SIDEBAR:
        raise Failure("sidebar entries %s, expected %s" % (entries, SIDEBAR))
    print("sidebar:", ", ".join(entries[: len(SIDEBAR)]))

    do_action(label(window, "Thêm văn bản"), "Press")
    wait_for("the document form", lambda: label(window, "Thêm văn bản mới"))

    title = wait_for("the title input",
                     lambda: input_after(window, "Tên văn bản / Trích yếu *"))
    set_text(title, TITLE)
    print("title:", text_of(title))
    print("selected:", check_selection(title, SELECTION[0], SELECTION[1], add=True))
    check_selection(title, SELECTION[1], SELECTION[0], add=False)
    print("selected backwards:", SELECTION[1], "->", SELECTION[0])

    date = wait_for("the date input",
                    lambda: input_after(window, "Ngày ban hành (dd/mm/yyyy)"))
    set_text(date, DATE_GIVEN)  # a new document's date input starts with today's date
    print("date:", text_of(date))

    types = wait_for("the type combo box", lambda: combo_after(window, "Loại văn bản"))
    if not has_state(types, pyatspi.STATE_EXPANDABLE):
        raise Failure("the type combo box is not expandable")
    if has_state(types, pyatspi.STATE_EXPANDED):
        raise Failure("the type combo box is expanded before it was opened")
    do_action(types, "ShowMenu")
    wait_for("the type combo box to be expanded",
             lambda: has_state(types, pyatspi.STATE_EXPANDED))
    entry = wait_for("the entry %r in the open list" % DOC_TYPE,
                     lambda: list_entry(window, DOC_TYPE))
    do_action(entry, "Press")
    wait_for("the type list to close", lambda: not has_state(types, pyatspi.STATE_EXPANDED))
    print("type:", DOC_TYPE)

    do_action(label(window, "Lưu văn bản"), "Press")
    wait_for("the form to close", lambda: label(window, "Thêm văn bản mới") is None)

    def saved():
        return [d for d in stored_documents()
                if d.get("title") == TITLE and d.get("date") == DATE_STORED
                and d.get("type") == DOC_TYPE]

    found = wait_for("the document in data.json", saved)
    print("saved:", found[0].get("id"), found[0].get("title"), found[0].get("date"),
          found[0].get("type"))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        sys.exit(1)
