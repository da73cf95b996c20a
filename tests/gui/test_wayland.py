"""The book on Wayland: under weston's headless compositor it comes up at its designed size
with the cover's texts in their places (read from the accessibility tree; the headless
compositor takes no screenshots here)."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]


class WaylandTest(unittest.TestCase):
    def test_the_window_comes_up_at_its_designed_size_with_the_cover(self):
        runtime = tempfile.mkdtemp(prefix="book-wayland-")
        os.chmod(runtime, 0o700)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(XDG_RUNTIME_DIR=runtime, GDK_BACKEND="wayland")
        compositor = harness.start_helper(
            ["weston", "--backend=headless-backend.so", "--socket=book", "--width=1280", "--height=1024",
             "--idle-time=0"], env=env)
        self.addCleanup(compositor.wait, 10)
        self.addCleanup(compositor.terminate)
        end = time.monotonic() + 30
        while not os.path.exists(os.path.join(runtime, "book")) and time.monotonic() < end:
            time.sleep(0.1)
        env["WAYLAND_DISPLAY"] = "book"
        report = subprocess.run(
            ["dbus-run-session", "--", sys.executable, os.path.join(os.path.dirname(__file__), "wayland_probe.py"),
             EXECUTABLE, harness.CAPTION], env=env, capture_output=True, text=True, timeout=120).stdout
        lines = report.splitlines()
        self.assertIn("window 1027 712", lines, report)
        self.assertIn("running True", lines, report)
        labels = {}
        for line in lines:
            if line.startswith("label "):
                name, x, y = line[6:].rsplit(" ", 2)
                labels[eval(name)] = (int(x), int(y))  # noqa: S307 - our own repr
        # The cover's title and author at their offsets from the cover and from each other
        # (the window's own title bar lies above the client area on Wayland).
        title, author = labels['"Мирандолия '], labels["Кервалин"]
        self.assertEqual(title[0], 201 + 48)
        self.assertEqual(author[0], 201 + 192)
        self.assertEqual(author[1] - title[1], 280 - 184)


if __name__ == "__main__":
    unittest.main()
