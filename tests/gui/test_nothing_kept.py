"""A reading session keeps nothing: no file is left in the reader's home or cache folders."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]
XCLOSE = os.environ["BOOK_XCLOSE"]


def files_under(folder):
    found = []
    for root, folders, names in os.walk(folder):
        found += [os.path.relpath(os.path.join(root, name), folder) for name in names + folders]
    return sorted(found)


class NothingKeptTest(unittest.TestCase):
    @staticmethod
    def windows(book):
        """The program's visible top-level windows (its menus and hints aside)."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(book.process.pid), "--name", "."],
                               env=book.env, capture_output=True, text=True, timeout=90).stdout.split()
        return [window for window in found if window not in book.popups() and
                subprocess.run(["xwininfo", "-id", window], env=book.env, capture_output=True,
                               text=True).stdout.count("Override Redirect State: no")]

    def test_a_session_with_the_book_and_the_print_dialog_leaves_the_home_and_cache_as_they_were(self):
        root = tempfile.mkdtemp(prefix="book-kept-")
        self.addCleanup(shutil.rmtree, root)
        home, cache = os.path.join(root, "home"), os.path.join(root, "cache")
        os.makedirs(home)
        os.makedirs(cache)
        # The home's own folders (config, data, state) and a cache set apart from it.
        env = {"HOME": home, "XDG_CACHE_HOME": cache}
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"):
            env[name] = ""
        book = harness.Book(EXECUTABLE, env=env)
        try:
            book.click(*harness.ENTRY)
            self.assertTrue(book.wait_until(lambda: book.grab().getpixel(harness.COVER_SAMPLE) != harness.SLATE, 30))
            time.sleep(1)
            # The print dialog with its printers and settings, and away again.
            book.xdotool("windowfocus", "--sync", book.window)
            book.xdotool("key", "ctrl+p")
            self.assertTrue(book.wait_until(lambda: len(self.windows(book)) == 2, 30))
            time.sleep(2)
            book.xdotool("key", "Escape")
            self.assertTrue(book.wait_until(lambda: len(self.windows(book)) == 1, 30), self.windows(book))
            subprocess.run([XCLOSE, book.window], env=book.env, check=True)
            self.assertEqual(book.process.wait(30), 0)
        finally:
            book.close()
        self.assertEqual(files_under(home), [])
        self.assertEqual(files_under(cache), [])


if __name__ == "__main__":
    unittest.main()
