"""What a screen reader is sent as the window comes up and the reader moves through it: the
AT-SPI events, recorded. A reader speaks the focused element's name and hint at its focus event,
and again at every change of either that follows, so an element whose name or description only
arrives after its focus is heard twice."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
import harness  # noqa: E402

harness.start_accessibility()  # before pyatspi first talks to the accessibility bus
import gi  # noqa: E402
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]
EVENTS = ("object:state-changed:focused", "object:property-change:accessible-name",
          "object:property-change:accessible-description", "object:state-changed:active", "window:activate")
# The cover's elements in their Tab order from ">>": the first Tab goes to the advert.
COVER_ELEMENTS = 5


class FocusEventsTest(unittest.TestCase):
    def setUp(self):
        # (kind, the element, its name, its description) of each event of the book, in order
        self.events = []
        self.sources = []  # kept, so that each element keeps its one wrapper and id
        self.listener = Atspi.EventListener.new(self.record)
        for kind in EVENTS:
            self.listener.register(kind)
        self.addCleanup(lambda: [self.listener.deregister(kind) for kind in EVENTS])

    def start(self, window_manager=False):
        self.book = harness.Book(EXECUTABLE, env={"GTK_A11Y": "atspi"}, window_manager=window_manager)
        self.addCleanup(self.book.close)
        self.settle(3)

    def record(self, event):
        try:
            if event.source.get_process_id() != self.book.process.pid:
                return
            name, description = event.source.get_name(), event.source.get_description()
        except GLib.Error:
            return  # gone meanwhile
        if event.type.startswith("object:state-changed:") and not event.detail1:
            return  # a state ending says nothing
        self.sources.append(event.source)
        self.events.append((event.type.split(":")[-1], id(event.source), name, description))

    def settle(self, seconds):
        """Lets the events sent meanwhile arrive."""
        end = time.monotonic() + seconds
        context = GLib.MainContext.default()
        while time.monotonic() < end:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)

    def test_nothing_of_an_element_changes_after_its_first_focus(self):
        self.start()
        self.book.xdotool("windowfocus", "--sync", self.book.window)
        self.settle(2)  # the window's first focus told again (Accessibility::FirstFocus)
        for _ in range(COVER_ELEMENTS):
            self.book.xdotool("key", "Tab")
            self.settle(1.5)
        focused = [event for event in self.events if event[0] == "focused"]
        # Every element of the cover was reached, and each said its name and hint as it came.
        self.assertGreaterEqual(len({source for _, source, _, _ in focused}), COVER_ELEMENTS - 1, self.events)
        self.assertTrue(all(name and description for _, _, name, description in focused), focused)
        seen = set()
        late = []
        for kind, source, name, description in self.events:
            if kind == "focused":
                seen.add(source)
            elif source in seen and kind != "active":
                late.append((kind, name, description))
        self.assertEqual(late, [], self.events)


if __name__ == "__main__":
    unittest.main()
