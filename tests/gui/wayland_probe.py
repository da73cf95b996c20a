"""Run inside a private session bus under a Wayland compositor: starts the book and reports,
one line each, its window's size and where the cover's labels are, as the accessibility tree
tells them, and screenshots of the cover and, after ">>" is activated through its action, of
the book; then ends the book."""
import os
import subprocess
import sys
import tempfile
import time

import harness

harness.start_accessibility()  # before the book or pyatspi first talk to the accessibility bus
import pyatspi  # noqa: E402


def screenshot(name):
    """The compositor's whole output as weston-screenshooter takes it (into the current folder)."""
    folder = tempfile.mkdtemp(prefix="book-shot-")
    subprocess.run(["weston-screenshooter"], cwd=folder, check=True, timeout=60, capture_output=True)
    shots = [f for f in os.listdir(folder) if f.endswith(".png")]
    print("screenshot", name, os.path.join(folder, shots[0]) if shots else "none")


def nodes(root):
    for child in root:
        if child is not None:
            yield child
            yield from nodes(child)


def main(executable, caption):
    book = subprocess.Popen([executable], stderr=subprocess.DEVNULL)
    window = None
    end = time.monotonic() + 60
    while time.monotonic() < end and window is None:
        for app in pyatspi.Registry.getDesktop(0):
            for child in app or []:
                if child is not None and child.name == caption:
                    window = child
        time.sleep(0.2)
    if window is None:
        print("no window")
    else:
        extents = window.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        print("window", extents.width, extents.height)
        entry = None
        for node in nodes(window):
            if node.getRoleName() == "label":
                e = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
                print("label", repr(node.name), e.x, e.y)
            if node.name == "Открыть книгу":
                entry = node
        time.sleep(1)  # drawn
        screenshot("cover")
        if entry is not None:
            action = entry.queryAction()
            action.doAction([action.getName(i) for i in range(action.nActions)].index("activate"))
            time.sleep(2)  # the cover gone, the side panel folded
            screenshot("book")
    print("running", book.poll() is None)
    book.terminate()
    book.wait(10)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
