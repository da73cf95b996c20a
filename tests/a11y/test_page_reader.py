"""The book's page as a screen reader meets it, where the platform exposes it (Debian 13: GTK
4.18, WebKitGTK 2.52): the page's document with its headings and links in the accessibility
tree, and Orca itself, its speech going nowhere and what it would say read from its debug log,
walking ">>", the page line by line and by its headings, Page Down, Tab to a link and the find
bar."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
import harness  # noqa: E402

harness.start_accessibility()  # before pyatspi first talk to the accessibility bus
import gi  # noqa: E402
gi.require_version("Gtk", "4.0")
from gi.repository import Gtk  # noqa: E402
from accessible import application, nodes  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]
# On GTK 4.8 with WebKitGTK 2.50 the web view has no accessible children: no reader reaches the page.
PAGE_EXPOSED = (Gtk.get_major_version(), Gtk.get_minor_version()) >= (4, 14)
WHY_NOT = ("Debian 12's GTK 4.8 and WebKitGTK 2.50 expose no accessible page under the web view "
           "(MiniBrowser of the same WebKitGTK neither): no screen reader reaches the book's text there")


def entered(book):
    return book.grab().getpixel(book.scaled(harness.COVER_SAMPLE)) != harness.SLATE


@unittest.skipUnless(PAGE_EXPOSED, WHY_NOT)
class PageTreeTest(unittest.TestCase):
    def test_the_pages_document_holds_its_headings_and_links_in_order(self):
        book = harness.Book(EXECUTABLE, env={"GTK_A11Y": "atspi"})
        self.addCleanup(book.close)
        book.click(*harness.ENTRY)
        self.assertTrue(book.wait_until(lambda: entered(book), 30))

        def document():
            app = application(book.process.pid)
            return app and next((n for n in nodes(app) if n.getRoleName().startswith("document")
                                 and n.childCount > 10), None)
        self.assertTrue(book.wait_until(lambda: document() is not None, 30))
        page = document()
        self.assertEqual(page.name, "Мирандолия Эсталурина")
        headings = [n.name for n in nodes(page) if n.getRoleName() == "heading"]
        self.assertEqual(headings[:3], ["Мирандолия Эсталурина", "От автора", "Глава первая. Письмо, которое не пришло"])
        links = [n.name for n in nodes(page) if n.getRoleName() == "link"]
        self.assertEqual(links[0], "открытый реестр предприятий")
        # The paragraphs' own text, as the reader speaks it.
        texts = [n.queryText().getText(0, -1) for n in nodes(page) if n.getRoleName() == "paragraph"]
        self.assertTrue(any("Мирандолия" in text and len(text) > 100 for text in texts), texts[:3])


@unittest.skipUnless(PAGE_EXPOSED, WHY_NOT)
@unittest.skipUnless(shutil.which("orca"), "Orca is installed with the tests on Debian 13 only")
class OrcaTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="book-orca-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.log = os.path.join(self.folder, "orca.log")

        def start_orca(env):
            # Speech goes nowhere (no speech server runs); the debug log records what it would say.
            # Without a speech server Orca reads a whole page at its load ("say all") in one go,
            # taking no key meanwhile: the reader's own walk starts at the page's first line.
            prefs = os.path.join(self.folder, "prefs")
            os.makedirs(prefs)
            with open(os.path.join(prefs, "user-settings.conf"), "w", encoding="utf-8") as f:
                json.dump({"general": {"sayAllOnLoad": False}, "pronunciations": {}, "keybindings": {},
                           "profiles": {"default": {"profile": ["Default", "default"], "sayAllOnLoad": False}}}, f)
            self.orca = subprocess.Popen(["orca", "-u", os.path.join(self.folder, "prefs"), "--debug-file", self.log],
                                         env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         preexec_fn=harness.end_with_this_process)
            self.addCleanup(self.orca.wait, 10)
            self.addCleanup(self.orca.kill)
            self.assertTrue(harness.wait_for(lambda: os.path.exists(self.log), 60))
            time.sleep(3)  # listening

        self.book = harness.Book(EXECUTABLE, env={"GTK_A11Y": "atspi"}, window_manager=True, before_start=start_orca)
        self.addCleanup(self.book.close)

    def spoken(self):
        """What Orca has said, one utterance a line. Orca writes its log in blocks: the Shift key,
        which it only echoes, and at length in its log, pushes the last block out."""
        for _ in range(8):
            self.book.xdotool("key", "shift")
            time.sleep(0.3)
        time.sleep(1)
        with open(self.log, encoding="utf-8", errors="replace") as f:
            text = f.read()
        return [eval(m) for m in re.findall(r"SPEECH OUTPUT: ('(?:[^'\\]|\\.)*'|\"(?:[^\"\\]|\\.)*\")", text)]  # noqa: S307

    def key(self, *keys):
        self.book.xdotool("key", *keys)
        time.sleep(2)

    def find_entry(self):
        app = application(self.book.process.pid)
        return app and next((n for n in nodes(app) if n.name == "Найти на странице"), None)

    def test_a_reader_walks_the_cover_the_page_and_the_find_bar(self):
        time.sleep(3)
        self.key("Tab")
        self.key("shift+Tab")
        self.key("Return")
        self.assertTrue(self.book.wait_until(lambda: entered(self.book), 30))
        time.sleep(3)
        # A page on (Page Down), then line by line (Down) from where the reader was, to the next
        # heading (H) and its next line, then Tab to the page's first link.
        self.key("Next")
        self.key("--delay", "400", "Down", "Down", "Down", "Down")
        self.key("h")
        self.key("Down")
        self.key("Tab")
        self.key("ctrl+f")
        self.assertTrue(harness.wait_for(lambda: self.find_entry() is not None, 30))
        # "свед", a key at a time (the keyboard map has no Cyrillic; xdotool lends it keys).
        self.key("--delay", "150", "Cyrillic_es", "Cyrillic_ve", "Cyrillic_ie", "Cyrillic_de")
        self.key("Return")
        self.key("--delay", "150", "Cyrillic_ya", "Cyrillic_ya")
        said = self.spoken()

        def after(echo, start=0):
            """What Orca said after echoing a key, up to its next echo of a key."""
            begin = said.index(echo, start) + 1
            end = next((i for i in range(begin, len(said)) if said[i] in ECHOES), len(said))
            return said[begin:end]

        # The window comes up with ">>" focused: the reader says so before any key. (Under openbox
        # Orca says it from the window's activation too, so this holds without the book's own
        # re-announcement.)
        self.assertEqual(said[1:said.index("tab")][-2:], ["Открыть книгу button.", "Войти."], said)
        # Each element's name and hint, once.
        self.assertEqual(after("tab"), ['Реклама: "Зорелак", бизнес-информация button.', "Узнать подробнее."])
        self.assertNotIn("WebKitWebView", "\n".join(said))
        # The page, by the name and description the book gives it, then as a document, read in
        # its order: Page Down scrolls, and the reading goes on from the page's
        # top, line by line, to the next heading and its next line, and Tab's first link. (A
        # loaded Orca may echo the next keys before it answers one, so the echoes are not part
        # of the order.)
        reading = said[said.index("return") + 1:]
        self.assertEqual(reading[0], "Страница Текст книги grouping", said)
        self.assertInOrder(reading, [
            re.compile(r"Page has \d+ headings, .*\d+ unvisited links\."),
            "Мирандолия Эсталурина heading 1",
            "Кервалин.",
            "Повесть о деловых сведениях, доверии и проверке фактов.",
            "От автора heading 2",
            "Глава первая. Письмо, которое не пришло heading 2",
            re.compile(r"Мирандолия открыла свою первую фирму в приморском городе Тавернице\. .*"),
            "открытый реестр предприятий link.",
        ])
        # The find bar's count as it changes, and the end of the matches.
        # (each letter narrows the matches; Enter goes to the next one; two more find none).
        counts = [line for line in said if re.fullmatch(r"\d+ из \d+|Не найдено", line)]
        self.assertRegex(counts[0], r"^1 из \d+$", said)
        second = next(i for i, line in enumerate(counts) if line.startswith("2 из"))
        self.assertEqual(counts[second - 1], counts[second].replace("2 из", "1 из"))
        self.assertEqual(counts[second + 1:], ["Не найдено"] * (len(counts) - second - 1))
        self.assertGreater(len(counts), second + 1)

    def assertInOrder(self, said, expected):
        """Each expected line (a text, or a pattern it matches in full) is said, in this order;
        other lines may come between."""
        at = 0
        for line in expected:
            matches = (lambda s, line=line: s == line) if isinstance(line, str) else line.fullmatch
            found = next((i for i in range(at, len(said)) if matches(said[i])), None)
            self.assertIsNotNone(found, f"{line!r} not said after {said[at - 1:at]!r}: {said}")
            at = found + 1


# Orca's echoes of the keys the test presses (the rest of what it says is the book's).
ECHOES = {"tab", "left shift", "return", "page down", "left control", "f", "с", "в", "е", "д", "я"}

if __name__ == "__main__":
    unittest.main()
