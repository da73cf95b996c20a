"""The book on Wayland, under weston's headless compositor (drawn with pixman, screenshots
through weston-screenshooter): the client area is the layout's whatever title bar the toolkit
draws above it, the cover's texts are in their places (read from the accessibility tree), and
the print link shows in the reading view. The compositor places the window."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import layout  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]
CLIENT_WIDTH, CLIENT_HEIGHT = layout.CLIENT_SIZE
BLUE, WHITE, SLATE = layout.BLUE, layout.WHITE, layout.SLATE


def client_area(shot):
    """Left and top of the client area in a screenshot: the header's blue begins inside its two
    lit rows and columns (as on X11), along the middle of the screen."""
    width, height = shot.size
    middle = width // 2
    rows = [y for y in range(height) if shot.getpixel((middle, y)) == BLUE]
    columns = [x for x in range(width) if shot.getpixel((x, rows[0] + 5)) == BLUE]
    return columns[0] - 2, rows[0] - 2, columns[-1] + 3, rows[-1] + 2


class WaylandTest(unittest.TestCase):
    def test_the_client_area_is_the_layouts_below_the_title_bar_and_the_print_link_shows(self):
        runtime = tempfile.mkdtemp(prefix="book-wayland-")
        os.chmod(runtime, 0o700)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(XDG_RUNTIME_DIR=runtime, GDK_BACKEND="wayland")
        # --debug lets weston-screenshooter take the output.
        compositor = harness.start_helper(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--socket=book", "--width=1280",
             "--height=1024", "--idle-time=0"], env=env)
        self.addCleanup(compositor.wait, 10)
        self.addCleanup(compositor.terminate)
        end = time.monotonic() + 30
        while not os.path.exists(os.path.join(runtime, "book")) and time.monotonic() < end:
            time.sleep(0.1)
        env["WAYLAND_DISPLAY"] = "book"
        report = subprocess.run(
            ["dbus-run-session", "--", sys.executable, os.path.join(os.path.dirname(__file__), "wayland_probe.py"),
             EXECUTABLE, harness.CAPTION], env=env, capture_output=True, text=True, timeout=180).stdout
        lines = report.splitlines()
        self.assertIn("running True", lines, report)
        size = next(line.split()[1:] for line in lines if line.startswith("window "))
        window_width, window_height = int(size[0]), int(size[1])
        shots = {line.split()[1]: line.split()[2] for line in lines if line.startswith("screenshot ")}

        # In pixels: the whole designed client area, with the title bar above it.
        cover = Image.open(shots["cover"]).convert("RGB")
        left, top, right, bottom = client_area(cover)
        self.assertEqual((right - left, bottom - top), (CLIENT_WIDTH, CLIENT_HEIGHT), report)
        self.assertEqual(window_width, CLIENT_WIDTH)
        title_bar = window_height - CLIENT_HEIGHT
        self.assertGreater(title_bar, 20)
        self.assertNotIn(BLUE, [cover.getpixel((left + CLIENT_WIDTH // 2, y)) for y in range(top - title_bar, top)])

        # The cover's title and author at their offsets from the cover and from each other.
        labels = {}
        for line in lines:
            if line.startswith("label "):
                name, x, y = line[6:].rsplit(" ", 2)
                labels[eval(name)] = (int(x), int(y))  # noqa: S307 - our own repr
        title, author = labels['"Мирандолия '], labels["Кервалин"]
        self.assertEqual(title[0], 201 + 48)
        self.assertEqual(author[0], 201 + 192)
        self.assertEqual(author[1] - title[1], 280 - 184)

        # In the reading view the print link, on white, above the imprint.
        book = Image.open(shots["book"]).convert("RGB")
        self.assertEqual(client_area(book)[:2], (left, top))
        link_left, link_top, link_width, link_height = layout.PLACES["Label9"]
        link = book.crop((left + link_left, top + link_top, left + link_left + 100, top + link_top + link_height))
        pixels = list(link.getdata())
        self.assertGreater(pixels.count(WHITE), len(pixels) // 3)
        self.assertGreater(sum(1 for p in pixels if p != WHITE), 50)


if __name__ == "__main__":
    unittest.main()
