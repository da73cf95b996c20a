"""The third sample book, shaped like a real HTML book (tests/books/shaped), built by the suite
from its folder and run as a reader would: its styles, imported styles, pictures, web font and
script strings work, and every kind of relative link a book writes lands where it points."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import harness  # noqa: E402
from test_second_book import Proxy, desktop  # noqa: E402

EXECUTABLE = os.environ["BOOK_SHAPED_EXECUTABLE"]
BUILD_LOG = os.environ["BOOK_SHAPED_BUILD_LOG"]
CAPTION = "Shaped Harbours. Harrow Press"


def rgb(code):
    return tuple(int(code[i:i + 2], 16) for i in (1, 3, 5))


# The colours of tests/books/shaped/styles/base.css and the pictures.
INDEX = rgb("#B03A2E")
IMPORTED = rgb("#7D3C98")
LOCAL = rgb("#F1C40F")
CHAPTER_ONE = rgb("#28B463")
TIDES = rgb("#117A65")
NOTES = rgb("#A04000")
MONO = rgb("#5D6D7E")
PASSED = rgb("#1D8348")
PNG = rgb("#1E8C93")
SVG = rgb("#D35400")
ADVERT = rgb("#8E44AD")


def page(x, y):
    """A point of the page, from the reading area's top-left corner."""
    return harness._offset("WebBrowser1", x, y)


OPENING = page(100, 30)      # each page's opening block, or the block a place scrolls to
LINK = page(100, 105)        # each page's one link, 80 px below the opening's top
BELOW = page(100, 155)       # the imported block in the index, the query check in chapter one


class ShapedBook(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="shaped-book-")
        env, _ = desktop(self.folder.name)
        self.proxy = Proxy()
        env.update(self.proxy.environment())
        self.book = harness.Book(EXECUTABLE, env=env, caption=CAPTION)

    def tearDown(self):
        self.book.close()
        self.proxy.shutdown()
        self.folder.cleanup()

    def colour_at(self, point):
        return self.book.grab().getpixel(point)

    def shows(self, point, colour, what):
        self.assertTrue(self.book.wait_until(lambda: self.colour_at(point) == colour, 30),
                        f"{what}: {self.colour_at(point)} where {colour} belongs\n{self.book.standard_error()}")

    def test_the_index_is_styled_its_pictures_font_and_script_work_and_every_link_lands(self):
        self.book.click(*harness.ENTRY)
        self.shows(OPENING, INDEX, "the index's own style (book.css)")
        self.shows(BELOW, IMPORTED, "the style book.css imports (base.css)")
        self.shows(page(15, 195), PNG, "the PNG picture")
        self.shows(page(55, 195), SVG, "the SVG picture")
        self.shows(page(95, 195), PNG, "the picture by srcset")
        # Ten i's are 120 px wide in the monospaced web font, about 60 in the serif it falls back to.
        self.shows(page(100, 230), MONO, "the web font")
        self.shows(page(100, 275), PASSED, "the script's string 'é → 中'")
        self.shows(page(100, 355), PASSED, "picture.jpg and MAINICON.png by their names")

        self.book.click(*LINK)                       # "#local"
        self.shows(OPENING, LOCAL, "a place in the index")
        self.book.click(*LINK)                       # "chapters/ch.1.intro.html?from=index"
        self.shows(OPENING, CHAPTER_ONE, "a chapter in a folder, with a query")
        self.shows(BELOW, PASSED, "the query the chapter's script reads")
        self.book.click(*LINK)                       # "ch.2.harbours.html#tides"
        self.shows(OPENING, TIDES, "a place in the next chapter")
        self.book.click(*LINK)                       # "notes%20and%20tides.html"
        self.shows(OPENING, NOTES, "a percent-encoded name")
        self.book.click(*LINK)                       # "../index.html", the start document's name
        self.shows(OPENING, INDEX, "the start document by its file name")
        self.shows(page(100, 275), PASSED, "the index's script again")
        self.assertEqual(self.proxy.requested, [])   # all of it from the executable

    def test_its_greek_advert_shows(self):
        self.book.click(*harness.PICTURE)
        self.shows(page(100, 30), ADVERT, "the advert page")


class ShapedBookReport(unittest.TestCase):
    """The build's report: the stored size beside the written one, by kind, and the advert's form."""

    def test_the_report_gives_each_kind_and_says_how_the_advert_is_stored(self):
        with open(BUILD_LOG, encoding="utf-8") as log:
            text = log.read()
        for kind in ("documents", "stylesheets", "scripts", "images", "fonts", "picture"):
            self.assertRegex(text, rf"\n  {kind} +\d+ +[\d.]+ (B|KB|MB) as written +[\d.]+ (B|KB|MB) stored\n")
        self.assertRegex(text, r"the book stores [\d.]+ KB in the executable \(13 files, [\d.]+ KB as written\)")
        self.assertIn("advert.html: stored as UTF-8, as written: windows-1251 cannot carry it (line 5, column 8: "
                      "character U+03A7 \"Χ\" has no windows-1251 code)", text)


if __name__ == "__main__":
    unittest.main()
