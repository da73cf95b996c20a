"""The window under a window manager: centred with its frame, maximised, the frame's own presses."""
import os
import re
import subprocess
import sys
import tempfile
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


def frame_of(env, window):
    out = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], env=env, capture_output=True,
                         text=True).stdout
    return [int(v) for v in out.split("=")[1].split(",")] if "=" in out else None


def frame_moves(log):
    """From `xev -root -event substructure`: for each window mapped on the root, where it was
    when mapped and every place it was moved to afterwards."""
    places, mapped = {}, {}
    for event in log.split("\n\n"):
        kind = event.split(" ", 1)[0]
        found = re.search(r"window (0x[0-9a-f]+), \((-?\d+),(-?\d+)\), width (\d+), height (\d+)", event)
        if kind in ("CreateNotify", "ConfigureNotify") and found:
            window, x, y = found.group(1), int(found.group(2)), int(found.group(3))
            places[window] = (x, y, int(found.group(4)), int(found.group(5)))
            if window in mapped and mapped[window][-1] != (x, y):
                mapped[window].append((x, y))
        elif kind == "MapNotify":
            window = re.search(r"window (0x[0-9a-f]+), override", event).group(1)
            if window in places:
                mapped.setdefault(window, [places[window][:2]])
    return {window: (places[window][2:], moves) for window, moves in mapped.items()}


class FirstPlaceTest(unittest.TestCase):
    def test_the_window_is_mapped_at_its_final_place_with_its_frame(self):
        # Every window the window manager maps on the root (the frames) and every move of one.
        log = tempfile.TemporaryFile(mode="w+")
        self.addCleanup(log.close)

        def watch(env):
            watcher = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"], env=env,
                                       stdout=log, stderr=subprocess.DEVNULL, preexec_fn=harness.end_with_this_process)
            self.addCleanup(watcher.wait, 10)
            self.addCleanup(watcher.kill)
            time.sleep(0.5)

        book = harness.Book(EXECUTABLE, window_manager=True, before_start=watch)
        self.addCleanup(book.close)
        env = book.env
        self.assertTrue(book.wait_until(lambda: frame_of(env, book.window) is not None))
        time.sleep(1)  # the old way moved the window some 20 to 300 ms after it appeared
        left, right, top, bottom = frame_of(env, book.window)
        size = (CLIENT_WIDTH + left + right, CLIENT_HEIGHT + top + bottom)
        final = ((1280 - size[0]) // 2, (1024 - size[1]) // 2)
        self.assertEqual(book.origin(), (final[0] + left, final[1] + top))
        log.seek(0)
        frames = [moves for mapped_size, moves in frame_moves(log.read()).values() if mapped_size == size]
        self.assertEqual(frames, [[final]])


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
        x, y, width, height = self.book.geometry()

        def shot():
            return harness.xwdimage.grab(self.book.x.display).crop((x, y, x + width, y + height))
        # Drawn at the new size (the first frame after the resize can come late on a loaded machine).
        self.assertTrue(self.book.wait_until(lambda: shot().getpixel((width - 5, height - 20)) == BLUE))
        time.sleep(0.5)
        shot = shot()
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


class SmallScreenTest(unittest.TestCase):
    def test_on_a_screen_smaller_than_the_window_the_whole_frame_and_the_imprint_are_on_it(self):
        book = harness.Book(EXECUTABLE, window_manager=True, screen="800x600x24")
        self.addCleanup(book.close)
        self.assertTrue(book.wait_until(lambda: frame_of(book.env, book.window) is not None))
        time.sleep(0.5)
        left, right, top, bottom = frame_of(book.env, book.window)
        x, y, width, height = book.geometry()
        self.assertEqual((x - left, y - top), (0, 0))
        self.assertEqual((width + left + right, height + top + bottom), (800, 600))
        # The imprint along the bottom of the client area, on the screen.
        shot = harness.xwdimage.grab(book.x.display)
        self.assertEqual(shot.getpixel((x + width // 2, y + height - 3)), BLUE)
        imprint = shot.crop((x, y + height - 35, x + width, y + height - 5))
        self.assertGreater(sum(1 for p in imprint.getdata() if p == WHITE), 200)
