"""Adds one document to the running program through its accessibility tree alone.

Run by run_atspi_test.sh, which starts the program with its own X server, session bus and
accessibility bus, and passes the data folder in KAVELO_DATA_DIR. The script works as a screen
reader would: it finds the program's window on the AT-SPI bus, reads the sidebar entries,
presses "Thêm văn bản" through the action of its label, replaces the texts of the title and date
inputs, presses
"Lưu văn bản" and then looks for the new record in data.json.

Qt 6.4's text inputs offer no AT-SPI EditableText interface, so an input cannot be given a value
directly; the script focuses it through its SetFocus action and enters the text with AT-SPI's
keyboard synthesis, the way assistive technology types for its user. That synthesis maps
non-ASCII characters unreliably under Xvfb, so the texts typed here are ASCII.
"""

import json
import os
import sys
import time

import pyatspi

WAIT_SECS = 20
TITLE = "Quyet dinh kiem thu truy cap 42"
DATE_TYPED = "12/05/2024"
DATE_STORED = "2024-05-12"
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


def input_after(window, caption):
    """The first text input that follows the text `caption` in tree order."""
    seen = False
    for n in tree(window):
        if n.getRole() == pyatspi.ROLE_LABEL and n.name == caption:
            seen = True
        elif seen and n.getRole() == pyatspi.ROLE_TEXT:
            return n
    return None


def do_action(node, name):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        raise Failure("%r offers no %s action (it offers %s)" % (node.name, name, names))
    if not action.doAction(names.index(name)):
        raise Failure("the %s action of %r failed" % (name, node.name))


def text_of(node):
    return node.queryText().getText(0, -1)


KEYSYM_END = 0xFF57
KEYSYM_BACKSPACE = 0xFF08


def replace_text(window, node, text):
    """Replaces the input's whole text, as setting its value would."""
    do_action(node, "SetFocus")
    wait_for("the input's focus", lambda: node.getState().contains(pyatspi.STATE_FOCUSED))
    # Without a window manager the X server sends keys to the window under the pointer.
    x, y, w, h = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, pyatspi.MOUSE_ABS)
    # A new document's date input starts with today's date.
    old = text_of(node)
    if old:
        pyatspi.Registry.generateKeyboardEvent(KEYSYM_END, None, pyatspi.KEY_SYM)
        for _ in old:
            pyatspi.Registry.generateKeyboardEvent(KEYSYM_BACKSPACE, None, pyatspi.KEY_SYM)
        wait_for("the input to empty", lambda: text_of(node) == "")
    pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
    wait_for("the text %r in the input" % text, lambda: text_of(node) == text)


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
    replace_text(window, title, TITLE)
    date = wait_for("the date input",
                    lambda: input_after(window, "Ngày ban hành (dd/mm/yyyy)"))
    replace_text(window, date, DATE_TYPED)

    do_action(label(window, "Lưu văn bản"), "Press")
    wait_for("the form to close", lambda: label(window, "Thêm văn bản mới") is None)

    def saved():
        return [d for d in stored_documents()
                if d.get("title") == TITLE and d.get("date") == DATE_STORED]

    found = wait_for("the document in data.json", saved)
    print("saved:", found[0].get("id"), found[0].get("title"), found[0].get("date"))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        sys.exit(1)
