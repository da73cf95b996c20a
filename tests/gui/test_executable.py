"""The executable as a reader gets it: it opens, carries its book wherever it is kept, and closes."""
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]
XCLOSE = os.environ["BOOK_XCLOSE"]


def page_when_settled(book, box):
    """The area's pixels once they stop changing."""
    previous = None
    for _ in range(100):
        current = book.grab(box).tobytes()
        if current == previous:
            return current
        previous = current
        book.wait_until(lambda: False, 0.2)
    return previous


class ExecutableTest(unittest.TestCase):
    def open_book_and_advert(self, executable):
        book = harness.Book(executable)
        try:
            book.click(*harness.ENTRY)
            page = page_when_settled(book, harness.BOOK_AREA)
            book.click(*harness.PICTURE)
            advert = page_when_settled(book, harness.BOOK_AREA)
            return page, advert
        finally:
            book.close()

    def test_a_copy_in_an_awkward_folder_opens_the_same_documents(self):
        original_page, original_advert = self.open_book_and_advert(EXECUTABLE)
        copy = harness.copy_executable(EXECUTABLE, "Мои книги #1 (100% free)")
        try:
            page, advert = self.open_book_and_advert(copy)
        finally:
            shutil.rmtree(os.path.dirname(os.path.dirname(copy)))
        self.assertNotEqual(original_page, original_advert)
        self.assertEqual(page, original_page)
        self.assertEqual(advert, original_advert)

    def test_closing_the_window_ends_the_program_at_once(self):
        book = harness.Book(EXECUTABLE)
        try:
            subprocess.run([XCLOSE, book.window], env=book.env, check=True)
            self.assertEqual(book.process.wait(10), 0)
        finally:
            book.close()

    def test_without_a_display_it_says_so_and_exits_with_1(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        result = subprocess.run([EXECUTABLE], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 1)
        self.assertIn("display", result.stderr)


if __name__ == "__main__":
    unittest.main()
