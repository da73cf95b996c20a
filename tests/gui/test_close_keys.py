"""Ctrl+W and Ctrl+Q close the window as its close button does: the program ends at once, with
exit status 0 and no prompt, from the cover and from the reading view alike."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]


class CloseKeysTest(unittest.TestCase):
    def test_ctrl_w_and_ctrl_q_end_the_program(self):
        for key, view in (("ctrl+w", "cover"), ("ctrl+q", "cover"), ("ctrl+w", "book"), ("ctrl+q", "book")):
            with self.subTest(key=key, view=view):
                book = harness.Book(EXECUTABLE)
                try:
                    book.xdotool("windowfocus", "--sync", book.window)
                    if view == "book":
                        book.xdotool("key", "Return")  # ">>" has the focus at start
                        self.assertTrue(book.wait_until(
                            lambda: book.grab().getpixel(book.scaled(harness.COVER_SAMPLE)) != harness.SLATE, 30))
                    book.xdotool("key", key)
                    self.assertEqual(book.process.wait(10), 0)
                finally:
                    book.close()


if __name__ == "__main__":
    unittest.main()
