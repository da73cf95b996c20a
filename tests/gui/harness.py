"""Runs the real book executable on a private X server and drives it as a reader does."""
import os
import shutil
import subprocess
import tempfile
import time

import xwdimage

CAPTION = "Мирандолия Эсталурина. Кервалин"


class XServer:
    def __init__(self, screen="1280x1024x24"):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            self.display = ":" + pipe.readline().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class Book:
    """One run of the executable on its own X server."""

    def __init__(self, executable, env=None, window_manager=False):
        self.x = XServer()
        self.env = dict(os.environ, DISPLAY=self.x.display, GDK_BACKEND="x11", GTK_A11Y="none")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.update(env or {})
        self.wm = None
        if window_manager:
            self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            # Managing windows once it has announced itself on the root window.
            if not self.wait_until(lambda: "window id" in subprocess.run(
                    ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True,
                    text=True).stdout, 30):
                raise RuntimeError("the window manager did not start")
        self.process = subprocess.Popen([executable], env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.window = self.xdotool("search", "--sync", "--onlyvisible", "--name", CAPTION).split()[0]
        self.left, self.top = self.origin()
        # Ready for the reader once the cover is on screen.
        if not self.wait_until(lambda: self.grab().getpixel(COVER_SAMPLE) == SLATE, 30):
            raise RuntimeError("the cover did not appear")
        time.sleep(0.3)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True,
                              text=True, timeout=90).stdout

    def geometry(self):
        """Left, top, width and height of the window's client area on the screen."""
        info = subprocess.run(["xwininfo", "-id", self.window], env=self.env, check=True, capture_output=True,
                              text=True).stdout
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def origin(self):
        return self.geometry()[:2]

    def click(self, x, y, button=1):
        """Clicks at a point of the window's client area."""
        self.xdotool("mousemove", str(self.left + x), str(self.top + y), "click", str(button))

    def grab(self, box=None):
        """The window's client area as the reader sees it (box: left, top, right, bottom)."""
        image = xwdimage.grab(self.x.display)
        image = image.crop((self.left, self.top, self.left + 1027, self.top + 712))
        return image.crop(box) if box else image

    def wait_until(self, condition, timeout=15):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if condition():
                return True
            time.sleep(0.05)
        return False

    def popups(self):
        """Mapped override-redirect windows of the program (its menus and hints)."""
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.env, capture_output=True,
                              text=True).stdout
        found = []
        for line in tree.splitlines():
            parts = line.split()
            if parts and parts[0].startswith("0x") and '"Mirandolia"' in line and parts[0] != self.window:
                info = subprocess.run(["xwininfo", "-id", parts[0]], env=self.env, capture_output=True,
                                      text=True).stdout
                if "IsViewable" in info and "Override Redirect State: yes" in info:
                    found.append(parts[0])
        return found

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)
        if self.wm:
            self.wm.kill()
            self.wm.wait(10)
        self.x.stop()


SLATE = (0x73, 0x87, 0xB0)
COVER_SAMPLE = (201 + 40, 57 + 40)  # a point of the cover's own colour
# The browser area at the designed size, once the right panel has folded away.
BOOK_AREA = (201, 57, 1027, 671)
ENTRY = (201 + 272 + 15, 57 + 352 + 15)   # the ">>" label on the cover
PICTURE = (100, 57 + 144 + 90)


def copy_executable(executable, folder_name):
    folder = os.path.join(tempfile.mkdtemp(prefix="book-"), folder_name)
    os.makedirs(folder)
    target = os.path.join(folder, os.path.basename(executable))
    shutil.copy2(executable, target)
    return target
