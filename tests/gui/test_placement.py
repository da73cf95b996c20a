"""Where the window first appears: centred on one monitor in the toolkit's logical pixels."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]


class PlacementTest(unittest.TestCase):
    def test_the_client_area_is_centred_on_its_monitor_at_its_scale(self):
        # screen, RandR monitors, scale, expected left, top, width and height in the server's pixels
        cases = [
            ("1280x1024x24", (), 1, (126, 156, 1027, 712)),
            # 1280 x 800 logical: half of 253 is 126, at scale 2 that is 252.
            ("2560x1600x24", (), 2, (252, 88, 2054, 1424)),
            # Two monitors side by side: the toolkit's one (the right) holds the window.
            ("2560x1024x24", (("left", "1280x1024+0+0", None), ("right", "1280x1024+1280+0", "screen")), 1,
             (1280 + 126, 156, 1027, 712)),
            # Larger than the screen: it starts at the top-left corner (and GTK keeps it on the screen).
            ("800x600x24", (), 1, (0, 0, 800, 600)),
        ]
        for screen, monitors, scale, expected in cases:
            with self.subTest(screen=screen, monitors=len(monitors), scale=scale):
                book = harness.Book(EXECUTABLE, screen=screen, monitors=monitors, scale=scale)
                try:
                    self.assertEqual(book.geometry(), expected)
                finally:
                    book.close()


if __name__ == "__main__":
    unittest.main()
