"""Run inside a private session bus under a Wayland compositor: starts the book and reports,
one line each, its window's size and where the cover's labels are, as the accessibility tree
tells them; then ends the book."""
import subprocess
import sys
import time

import harness

harness.start_accessibility()  # before the book or pyatspi first talk to the accessibility bus
import pyatspi  # noqa: E402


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

        def walk(node):
            for child in node:
                if child is None:
                    continue
                if child.getRoleName() == "label":
                    e = child.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
                    print("label", repr(child.name), e.x, e.y)
                walk(child)
        walk(window)
    print("running", book.poll() is None)
    book.terminate()
    book.wait(10)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
