"""The book's contents as a screen reader and the keyboard meet them: F9 brings up a list named
"Содержание" whose items are named by the book's own titles and headings, the first with the
focus; Down and Return open one in the page; Escape closes the list and gives the focus back."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
import harness  # noqa: E402

harness.start_accessibility()  # before pyatspi first talks to the accessibility bus
import pyatspi  # noqa: E402

import accessible  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]
# The default book's start document: its title, then its chapters' headings.
ENTRIES = ["Мирандолия Эсталурина", "От автора", "Глава первая. Письмо, которое не пришло",
           "Глава вторая. Зачем бизнесу сведения", "Глава третья. Откуда берутся сведения",
           "Глава четвёртая. Кто стоит по ту сторону договора", "Глава пятая. Карта рынка",
           "Глава шестая. Достоверное и сомнительное", "Глава седьмая. Границы дозволенного",
           "Вместо заключения"]


class ContentsTest(unittest.TestCase):
    def setUp(self):
        self.book = harness.Book(EXECUTABLE, env={"GTK_A11Y": "atspi"})
        self.addCleanup(self.book.close)
        self.app = self.wait_for(self.application)
        self.book.xdotool("windowfocus", "--sync", self.book.window)
        self.book.click(*harness.ENTRY)
        self.assertTrue(self.book.wait_until(
            lambda: self.book.grab().getpixel(self.book.scaled(harness.COVER_SAMPLE)) != harness.SLATE, 30))
        # The page painted and the panel folded.
        left, top, right, bottom = harness.BOOK_AREA
        self.book.wait_still((left, top, right - 40, bottom))

    def wait_for(self, find, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = find()
            if found:
                return found
            time.sleep(0.2)
        self.fail(f"not found in time: {find.__name__}; its standard error:\n" + self.book.standard_error())

    def application(self):
        return accessible.application(self.book.process.pid)

    def contents_list(self):
        return accessible.contents_list(self.book.process.pid)

    def items(self, listing):
        return [child for child in listing if child is not None]

    def page_text(self):
        """What the reader sees of the page: its pixels, without the scroll bar along its right
        edge, which comes and goes by itself."""
        left, top, right, bottom = harness.BOOK_AREA
        return self.book.grab((left, top, right - 40, bottom)).tobytes()

    def test_f9_lists_the_contents_by_name_and_return_opens_an_entry(self):
        before = self.page_text()
        self.book.xdotool("key", "F9")
        listing = self.wait_for(self.contents_list)
        items = self.items(listing)
        self.assertEqual([item.name for item in items], ENTRIES)
        self.assertTrue(all(item.getRoleName() == "list item" for item in items), [i.getRoleName() for i in items])
        self.assertTrue(self.wait_for(lambda: items[0].getState().contains(pyatspi.STATE_FOCUSED), 10))

        self.book.xdotool("key", "--delay", "80", "Down", "Down")
        self.assertTrue(self.wait_for(lambda: items[2].getState().contains(pyatspi.STATE_FOCUSED), 10))
        self.book.xdotool("key", "Return")
        self.assertTrue(self.book.wait_until(lambda: self.contents_list() is None, 10))
        # The page went to the chapter's heading.
        self.assertTrue(self.book.wait_until(lambda: self.page_text() != before, 10))

    def test_escape_closes_the_list_and_the_focus_goes_back(self):
        before = self.page_text()
        self.book.xdotool("key", "F9")
        self.wait_for(self.contents_list)
        self.book.xdotool("key", "Escape")
        self.assertTrue(self.book.wait_until(lambda: self.contents_list() is None, 10))
        time.sleep(0.3)
        self.assertEqual(self.page_text(), before)  # nothing was opened
        # The keys reach the page again: F9 brings the list back.
        self.book.xdotool("key", "F9")
        self.wait_for(self.contents_list)


if __name__ == "__main__":
    unittest.main()
