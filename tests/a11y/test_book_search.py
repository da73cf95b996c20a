"""The search of the whole book as a screen reader hears it: the count ("N совпадений в 1
документе", "Не найдено") is announced as it changes, and so is each row of the list as Down
reaches it, through GTK's accessible announcements (GTK 4.14 and later: Debian 13), caught here
as the AT-SPI events a screen reader gets."""
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
import harness  # noqa: E402

harness.start_accessibility()  # before pyatspi first talks to the accessibility bus
import gi  # noqa: E402
gi.require_version("Gtk", "4.0")
from gi.repository import GLib, Gtk  # noqa: E402
import pyatspi  # noqa: E402

import accessible  # noqa: E402
from accessible import nodes  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]
ANNOUNCING = (Gtk.get_major_version(), Gtk.get_minor_version()) >= (4, 14)
WHY_NOT = "GTK 4.8 (Debian 12) has no accessible announcements: the count is shown, not spoken"
COUNT = re.compile(r"\d+ совпадени(е|я|й) в 1 документе")


@unittest.skipUnless(ANNOUNCING, WHY_NOT)
class BookSearchAnnouncementTest(unittest.TestCase):
    def setUp(self):
        self.announced = []
        pyatspi.Registry.registerEventListener(self.heard, "object:announcement")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, self.heard, "object:announcement")
        self.book = harness.Book(EXECUTABLE, env={"GTK_A11Y": "atspi"})
        self.addCleanup(self.book.close)

    def heard(self, event):
        self.announced.append(str(event.any_data))

    def listen(self, condition, timeout=15):
        """Runs the events in until condition() holds."""
        end = time.monotonic() + timeout
        context = GLib.MainContext.default()
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            if condition():
                return True
            time.sleep(0.05)
        return False

    def application(self):
        return accessible.application(self.book.process.pid)

    def entry(self):
        app = self.application()
        return app and next((n for n in nodes(app) if n.getRoleName() == "entry" and n.name == "Найти в книге"), None)

    def shown_count(self):
        """The bar's count as its label shows it."""
        app = self.application()
        return app and next((n.name for n in nodes(app) if n.getRoleName() == "label"
                             and (COUNT.fullmatch(n.name) or n.name == "Не найдено")), None)

    def test_the_count_and_the_rows_are_announced(self):
        self.book.click(*harness.ENTRY)
        self.assertTrue(self.book.wait_until(
            lambda: self.book.grab().getpixel(self.book.scaled(harness.COVER_SAMPLE)) != harness.SLATE, 30))
        self.book.xdotool("windowfocus", "--sync", self.book.window, "key", "ctrl+shift+f")
        # The entry as a screen reader finds it, focused (GTK speaks for an element only once
        # a reader has met it).
        self.assertTrue(self.listen(lambda: self.entry() is not None))
        self.assertTrue(self.entry().getState().contains(pyatspi.STATE_FOCUSED))
        # "партн", a key at a time (the keyboard map has no Cyrillic; xdotool lends it keys).
        self.book.xdotool("key", "--delay", "150", "Cyrillic_pe", "Cyrillic_a", "Cyrillic_er", "Cyrillic_te",
                          "Cyrillic_en")
        self.assertTrue(self.listen(lambda: any(COUNT.fullmatch(text) for text in self.announced)), self.announced)
        # What is heard is what the bar shows, once the typing has paused.
        self.assertTrue(self.listen(lambda: self.shown_count() is not None))
        shown = self.shown_count()
        self.assertRegex(shown, COUNT)
        self.assertEqual([text for text in self.announced if COUNT.fullmatch(text)][-1], shown, self.announced)

        # Down selects the document's row, which is heard with its title.
        self.book.xdotool("key", "Down")
        self.assertTrue(self.listen(lambda: any(text.startswith("Мирандолия Эсталурина") for text in self.announced)),
                        self.announced)

        # Letters no document holds.
        self.book.xdotool("key", "--delay", "150", "Cyrillic_ya", "Cyrillic_ya")
        self.assertTrue(self.listen(lambda: self.announced and self.announced[-1] == "Не найдено"), self.announced)


if __name__ == "__main__":
    unittest.main()
