"""Books made from an EPUB 3 and an EPUB 2 (tests/books/epub/make_epubs.py), built by the suite
and read as a reader would: the title on the cover, ">>" to the start document with its styles
and images, Ctrl+Page Down and Ctrl+Page Up through the spine (real key presses)."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "gui"))
import accessible  # noqa: E402
import harness  # noqa: E402
import make_epubs  # noqa: E402

HEADING = (201 + 100, 57 + 60)   # inside each chapter's heading, coloured by the stylesheet
IMAGE = (201 + 40, 57 + 160)     # inside each chapter's image
SQUARE = (201 + 40, 57 + 260)    # inside the EPUB 3 chapters' SVG square, below the image
COLOURS = {name: colour for name, _, colour in make_epubs.CHAPTERS}


def near(colour, expected, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(colour[:3], expected))


def setUpModule():
    harness.start_accessibility()


class EpubBook:
    """What each book's test reads: its executable, its cover's texts, and what its spine shows."""
    executable = caption = None
    cover_lines = ()
    before_start = None   # the colour at HEADING of the spine's document before the start document
    xhtml = False         # its chapters are .xhtml files, served as XHTML, with their namespaced SVG drawn

    def setUp(self):
        self.book = harness.Book(self.executable, env={"GTK_A11Y": "atspi"}, caption=self.caption)

    def tearDown(self):
        self.book.close()

    def at(self, point):
        return self.book.grab().getpixel(point)

    def shows(self, colour, point=HEADING):
        ok = self.book.wait_until(lambda: near(self.at(point), colour), 30)
        self.assertTrue(ok, f"{self.at(point)} where {colour} was expected\n{self.book.standard_error()}")

    def stays(self, colour):
        time.sleep(1.0)  # long enough for a load that should not happen to show
        self.assertTrue(near(self.at(HEADING), colour), self.at(HEADING))

    def key(self, name):
        self.book.xdotool("key", name)  # to the focused window, as a reader's keyboard does

    def test_the_cover_names_the_title_and_the_author(self):
        self.assertEqual(self.book.xdotool("getwindowname", self.book.window).strip(), self.caption)
        names = []
        self.assertTrue(self.book.wait_until(
            lambda: names.extend(accessible.names(self.book.process.pid)) or self.cover_lines[-1] in names, 30), names)
        for line in self.cover_lines:
            self.assertIn(line, names)
        # The picture is the publication's cover image, as the report offered.
        self.assertTrue(near(self.at(harness.PICTURE), make_epubs.COVER), self.at(harness.PICTURE))

    def test_entering_shows_the_start_document_styled_with_its_image(self):
        self.book.click(*harness.ENTRY)
        self.shows(COLOURS["one"])
        self.shows(make_epubs.MARK, IMAGE)
        if self.xhtml:
            self.shows(make_epubs.SQUARE, SQUARE)

    def test_the_contents_are_the_publications_own_and_open_a_chapter(self):
        import pyatspi
        self.book.click(*harness.ENTRY)
        self.shows(COLOURS["one"])
        self.key("F9")
        listing = []
        self.assertTrue(self.book.wait_until(
            lambda: listing.append(accessible.contents_list(self.book.process.pid)) or listing[-1] is not None, 30),
            self.book.standard_error())
        items = [item for item in listing[-1] if item is not None]
        # The navigation document's (or toc.ncx's) own entries, not the documents' titles.
        self.assertEqual([item.name for item in items],
                         [make_epubs.contents_entry(heading) for _, heading, _ in make_epubs.CHAPTERS])
        self.assertTrue(self.book.wait_until(lambda: items[0].getState().contains(pyatspi.STATE_FOCUSED), 10))
        self.key("Down")
        self.assertTrue(self.book.wait_until(lambda: items[1].getState().contains(pyatspi.STATE_FOCUSED), 10))
        self.key("Return")
        self.shows(COLOURS["two"])
        # The reading order goes on from the chapter the contents opened.
        self.key("ctrl+Page_Down")
        self.shows(COLOURS["three"])

    def test_the_keys_follow_the_spine_and_enter_still_starts_at_the_start(self):
        self.book.click(*harness.ENTRY)
        self.shows(COLOURS["one"])
        for colour in (COLOURS["two"], COLOURS["three"]):
            self.key("ctrl+Page_Down")
            self.shows(colour)
        self.key("ctrl+Page_Down")  # the spine's end
        self.stays(COLOURS["three"])
        for colour in (COLOURS["two"], COLOURS["one"], self.before_start):
            self.key("ctrl+Page_Up")
            self.shows(colour)
        self.key("ctrl+Page_Up")  # its beginning
        self.stays(self.before_start)
        # Back on the cover, ">>" opens the start document again.
        self.key("alt+Home")
        self.assertTrue(self.book.wait_until(lambda: self.at(harness.COVER_SAMPLE) == harness.SLATE, 30))
        self.book.click(*harness.ENTRY)
        self.shows(COLOURS["one"])
        # The advert page is none of the reading order's documents: the keys do nothing there.
        self.book.click(*harness.PICTURE)
        self.book.wait_until(lambda: not near(self.at(HEADING), COLOURS["one"]), 30)
        advert = self.at(HEADING)
        self.key("ctrl+Page_Down")
        self.stays(advert)


class Epub3Book(EpubBook, unittest.TestCase):
    executable = os.environ["BOOK_EPUB3_EXECUTABLE"]
    caption = make_epubs.TITLE3
    cover_lines = ("The Harbour", "Tales", make_epubs.AUTHOR3)
    before_start = make_epubs.COVER  # the cover page, only its image
    xhtml = True


class Epub2Book(EpubBook, unittest.TestCase):
    executable = os.environ["BOOK_EPUB2_EXECUTABLE"]
    caption = make_epubs.TITLE2
    cover_lines = ("The North", "Wind", make_epubs.AUTHOR2)
    before_start = make_epubs.TITLE_PAGE  # the title page the guide's "text" reference passes over


if __name__ == "__main__":
    unittest.main()
