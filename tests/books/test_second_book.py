"""The second sample book, built from tests/books/second by the suite, run as a reader would:
its own caption and cover texts, its own documents and chapters, its own host and contact."""
import http.server
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import accessible  # noqa: E402
import harness  # noqa: E402

EXECUTABLE = os.environ.get("BOOK_SECOND_EXECUTABLE", "")  # the shaped book's test borrows its helpers
CAPTION = "The Lantern Atlas. Harrow Press"
HOST = "www.harrow.example"
CONTACT = "adverts@harrow.example"

# The documents' own opening colours (tests/books/second/*.html).
P0_RED = (0xB0, 0x3A, 0x2E)
CHAPTER2_GREEN = (0x28, 0xB4, 0x63)
CHAPTER3_YELLOW = (0xF1, 0xC4, 0x0F)
OPENING = (201 + 100, 57 + 60)           # inside each document's opening block
CHAPTER2_LINK = (201 + 100, 57 + 240)    # the block link "Chapter two" below it in P0
FIRST_SECTION = (8 + 8 + 20, 57 + 360 + 33 + 8)   # Label5 inside the group frame
CONTACT_TEXT = (842 + 16 + 76, 57 + 248 + 30)      # Memo1 in the right panel


class Proxy(http.server.ThreadingHTTPServer):
    """Answers every plain-http address WebKit asks for, and writes each down."""
    daemon_threads = True

    def __init__(self):
        self.requested = []
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                outer.requested.append(self.path)
                body = b"<html><body style='background:#FFFFFF'>site</body></html>"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def environment(self):
        """The variables that send a program's plain-http requests here and no others anywhere."""
        proxy = f"http://127.0.0.1:{self.server_address[1]}/"
        env = {"http_proxy": proxy, "HTTP_PROXY": proxy, "no_proxy": ""}
        env.update({name: "" for name in ("https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY")})
        return env


def desktop(folder):
    """HOME and XDG folders whose mail program writes down the address it is given."""
    for sub in ("home", "data/applications", "config", "cache", "state"):
        os.makedirs(os.path.join(folder, sub))
    log = os.path.join(folder, "mail.log")
    program = os.path.join(folder, "test-mail")
    with open(program, "w") as out:
        out.write(f"#!/bin/sh\nprintf '%s\\n' \"$1\" >> '{log}'\n")
    os.chmod(program, 0o755)
    with open(os.path.join(folder, "data/applications/test-mail.desktop"), "w") as out:
        out.write(f"[Desktop Entry]\nType=Application\nName=test-mail\nExec={program} %u\nNoDisplay=true\n"
                  "MimeType=x-scheme-handler/mailto;\n")
    with open(os.path.join(folder, "config/mimeapps.list"), "w") as out:
        out.write("[Default Applications]\nx-scheme-handler/mailto=test-mail.desktop\n")
    env = {name: os.path.join(folder, sub) for name, sub in (
        ("HOME", "home"), ("XDG_DATA_HOME", "data"), ("XDG_CONFIG_HOME", "config"),
        ("XDG_CACHE_HOME", "cache"), ("XDG_STATE_HOME", "state"))}
    return env, log


def setUpModule():
    harness.start_accessibility()


class SecondBook(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="second-book-")
        env, self.mail_log = desktop(self.folder.name)
        self.proxy = Proxy()
        env.update(self.proxy.environment(), GTK_A11Y="atspi")
        self.book = harness.Book(EXECUTABLE, env=env, caption=CAPTION)

    def tearDown(self):
        self.book.close()
        self.proxy.shutdown()
        self.folder.cleanup()

    def colour_at(self, point):
        return self.book.grab().getpixel(point)

    def test_its_caption_and_cover_texts_are_its_own(self):
        name = self.book.xdotool("getwindowname", self.book.window).strip()
        self.assertEqual(name, CAPTION)
        names = []
        self.assertTrue(self.book.wait_until(
            lambda: names.extend(accessible.names(self.book.process.pid)) or "of the North" in names, 30),
            names)
        for text in ("The Lantern Atlas", "The Lantern", "Atlas", "of the North", "Maps, tides", "and harbours",
                     "of every coast:", "Harrow Charts", "Online", "- Harbour news", "- Tide tables",
                     "Harrow Press. Free to share in this form.",
                     f"To advertise\nin this book\nwrite to:\n{CONTACT}"):
            self.assertIn(text, names)
        for default in ("Мирандолия Эсталурина", "Кервалин", "Онлайн разделы"):
            self.assertNotIn(default, names)

    def test_entering_shows_its_own_first_document_and_its_chapter_link_works(self):
        self.book.click(*harness.ENTRY)
        self.assertTrue(self.book.wait_until(lambda: self.colour_at(OPENING) == P0_RED, 30),
                        self.colour_at(OPENING))
        self.book.click(*CHAPTER2_LINK)
        self.assertTrue(self.book.wait_until(lambda: self.colour_at(OPENING) == CHAPTER2_GREEN, 30),
                        f"{self.colour_at(OPENING)}\n{self.book.standard_error()}")
        self.assertEqual(self.proxy.requested, [])  # served from the executable, not the web

    def test_its_section_link_goes_to_its_own_host(self):
        self.book.click(*FIRST_SECTION)
        self.assertTrue(self.book.wait_until(lambda: f"http://{HOST}/atlas/news" in self.proxy.requested, 30),
                        self.proxy.requested)

    def test_its_contact_text_mails_its_own_address(self):
        self.book.click(*CONTACT_TEXT)

        def mailed():
            try:
                with open(self.mail_log) as log:
                    return log.read().splitlines()
            except FileNotFoundError:
                return []
        self.assertTrue(self.book.wait_until(lambda: mailed(), 30))
        self.assertTrue(mailed()[0].startswith(f"mailto:{CONTACT}?subject="), mailed())


class WholeBookSearch(unittest.TestCase):
    """Ctrl+Shift+F searches every document of the book, with case and diacritics ignored, and opens
    the one chosen with its match found; the list and the counts are what a screen reader is told."""

    def setUp(self):
        self.book = harness.Book(EXECUTABLE, env={"GTK_A11Y": "atspi"}, caption=CAPTION)
        self.book.click(*harness.ENTRY)
        self.assertTrue(self.book.wait_until(lambda: self.colour_at(OPENING) == P0_RED, 30))

    def tearDown(self):
        self.book.close()

    def colour_at(self, point):
        return self.book.grab().getpixel(point)

    def names(self):
        return accessible.names(self.book.process.pid)

    def roles(self, name):
        """The role names of the program's accessible objects of that name."""
        return accessible.roles(self.book.process.pid, name)

    def search(self, words, told):
        """Types the words into the bar in its book mode until the bar tells `told` (the first letter
        xdotool lends a key for is now and then lost under load)."""
        self.book.xdotool("key", "ctrl+shift+f")
        for _ in range(3):
            self.book.xdotool("key", "ctrl+a", "BackSpace")
            self.book.xdotool("type", "--delay", "80", words)
            if self.book.wait_until(lambda: told in self.names(), 10):
                return
        self.fail(f"{words}: the bar did not tell {told!r}: {self.names()}")

    def test_russian_and_greek_words_open_the_document_that_holds_them(self):
        # Capitals and е for ё find "Ёлки" and "ёлки" in chapter three, while P0 is on show.
        self.search("ЕЛКИ", "2 совпадения в 1 документе")
        rows = [name for name in self.names() if name.startswith("The northern tides, 2 совпадения: ")]
        self.assertEqual(len(rows), 1, self.names())
        self.assertIn("Ёлки стоят у северного причала", rows[0])
        # A list by its name and role, of items named by title, count and snippet.
        self.assertEqual(self.roles("Найдено в книге"), ["list"])
        self.assertEqual(self.roles(rows[0]), ["list item"])
        self.book.xdotool("key", "Return")
        self.assertTrue(self.book.wait_until(lambda: self.colour_at(OPENING) == CHAPTER3_YELLOW, 30),
                        self.colour_at(OPENING))
        # The page's find has both, from the first on.
        self.assertTrue(self.book.wait_until(lambda: "1 из 2" in self.names(), 15), self.names())

        # Greek without its accents finds "Ελλάδα" twice in chapter two; Down and Return choose it.
        self.search("ελλαδα", "2 совпадения в 1 документе")
        self.assertTrue([name for name in self.names() if name.startswith("The western harbours, 2 совпадения: ")],
                        self.names())
        self.book.xdotool("key", "Down", "Return")
        self.assertTrue(self.book.wait_until(lambda: self.colour_at(OPENING) == CHAPTER2_GREEN, 30),
                        self.colour_at(OPENING))
        self.assertTrue(self.book.wait_until(lambda: "1 из 2" in self.names(), 15), self.names())
        self.book.xdotool("key", "F3")
        self.assertTrue(self.book.wait_until(lambda: "2 из 2" in self.names(), 15), self.names())

    def test_words_no_document_holds_are_not_found(self):
        self.search("Щъщъ", "Не найдено")
        self.assertFalse([name for name in self.names() if re.search(r"\d совпадени", name)], self.names())
        self.assertNotIn("Найдено в книге", self.names())  # no list on show
        self.book.xdotool("key", "Return")
        time.sleep(1)
        self.assertEqual(self.colour_at(OPENING), P0_RED)


class SecondBookAsAnApplication(unittest.TestCase):
    """Its desktop entry and metainfo, as its configuration wrote them, name it and not the default book."""
    BUILD = os.path.dirname(EXECUTABLE)
    APP_ID = "example.harrow.LanternAtlas"

    def test_its_desktop_entry_carries_its_own_names(self):
        with open(os.path.join(self.BUILD, "data", "book.desktop.template"), encoding="utf-8") as f:
            template = f.read()
        for line in ("Name=The Lantern Atlas", "Name[de]=Der Laternenatlas", "GenericName=Sea atlas",
                     "Comment=Maps, tides and harbours from Harrow Press", "Keywords=atlas;maps;tides;harbours;"):
            self.assertIn("\n" + line + "\n", template)
        self.assertNotIn("Mirandolia", template)
        self.assertNotIn("[ru]", template)
        with tempfile.TemporaryDirectory() as folder:
            entry = os.path.join(folder, self.APP_ID + ".desktop")
            with open(entry, "w", encoding="utf-8") as f:
                f.write(template.replace("@BOOK_DESKTOP_EXEC@", "/usr/bin/true"))
            subprocess.run(["desktop-file-validate", entry], check=True)

    def test_its_metainfo_carries_its_own_name_and_escaped_description(self):
        metainfo = os.path.join(self.BUILD, "data", self.APP_ID + ".metainfo.xml")
        with open(metainfo, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("<name>The Lantern Atlas</name>", text)
        self.assertIn('<name xml:lang="de">Der Laternenatlas</name>', text)
        self.assertIn("<summary>Harrow Press's sea atlas, free to share</summary>", text)
        self.assertIn("charts &amp; tide tables of every coast, with &lt;links&gt; to", text)
        self.assertNotIn("Mirandolia", text)
        subprocess.run(["appstreamcli", "validate", "--no-net", "--explain", metainfo], check=True)


if __name__ == "__main__":
    unittest.main()
