"""The window under a window manager: centred with its frame, maximised, the frame's own presses."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import layout  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]
BLUE, SLATE, WHITE = layout.BLUE, layout.SLATE, layout.WHITE
CLIENT_WIDTH, CLIENT_HEIGHT = layout.CLIENT_SIZE
SIDE_WIDTH = layout.PLACES["Panel6"][2]
LEFT_WIDTH = layout.PLACES["Panel2"][2]


class WindowManagerTest(unittest.TestCase):
    def setUp(self):
        self.book = harness.Book(EXECUTABLE, window_manager=True)
        self.addCleanup(self.book.close)

    def frame(self):
        out = subprocess.run(["xprop", "-id", self.book.window, "_NET_FRAME_EXTENTS"], env=self.book.env,
                             capture_output=True, text=True).stdout
        return [int(v) for v in out.split("=")[1].split(",")]

    def test_the_window_and_its_frame_are_centred(self):
        self.assertTrue(self.book.wait_until(lambda: "=" in subprocess.run(
            ["xprop", "-id", self.book.window, "_NET_FRAME_EXTENTS"], env=self.book.env,
            capture_output=True, text=True).stdout))
        time.sleep(0.5)
        left, right, top, bottom = self.frame()
        x, y = self.book.origin()
        self.assertEqual(x - left, (1280 - (CLIENT_WIDTH + left + right)) // 2)
        self.assertEqual(y - top, (1024 - (CLIENT_HEIGHT + top + bottom)) // 2)

    def test_maximising_stretches_the_frame_and_keeps_the_covers_labels_in_place(self):
        subprocess.run(["wmctrl", "-i", "-r", self.book.window, "-b", "add,maximized_vert,maximized_horz"],
                       env=self.book.env, check=True)
        self.assertTrue(self.book.wait_until(lambda: self.book.geometry()[2] == 1280))
        time.sleep(0.5)
        x, y, width, height = self.book.geometry()
        shot = harness.xwdimage.grab(self.book.x.display).crop((x, y, x + width, y + height))
        px = shot.load()
        # Header and footer across the whole width, side panels from header to footer.
        self.assertEqual(px[5, 30], BLUE)
        self.assertEqual(px[width - 5, 30], BLUE)
        self.assertEqual(px[width - 5, height - 20], BLUE)
        self.assertEqual(px[100, height - 60], SLATE)
        self.assertEqual(px[width - 20, height - 60], SLATE)
        self.assertEqual(px[width - SIDE_WIDTH, 300], WHITE)  # the right panel's lit left edge
        # The cover grew; ">>" stays at its offset from the cover's top-left corner.
        left, top, w, h = layout.PLACES["Label11"]
        entry = shot.crop((left, top, left + w, top + h))
        self.assertGreater(sum(1 for p in entry.getdata() if p == WHITE), 40)
        self.assertEqual(px[(LEFT_WIDTH + width - SIDE_WIDTH) // 2 + 200, height - 100], SLATE)

    def test_a_right_press_on_the_title_bar_opens_no_menu_of_ours(self):
        # Inside the window a right press opens it...
        self.book.click(100, 600, 3)
        self.assertTrue(self.book.wait_until(lambda: len(self.book.popups()) == 1, 10))
        self.book.xdotool("key", "Escape")
        self.assertTrue(self.book.wait_until(lambda: not self.book.popups(), 10))
        # ...on the window manager's title bar it does not.
        x, y = self.book.origin()
        top = self.frame()[2]
        self.book.xdotool("mousemove", str(x + 300), str(y - top // 2), "click", "3")
        time.sleep(1)
        self.assertEqual(self.book.popups(), [])


if __name__ == "__main__":
    unittest.main()
