"""Runs the real book executable on a private X server and drives it as a reader does."""
import ctypes
import fcntl
import os
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time

import book_layout as layout
import xwdimage

CAPTION = "Мирандолия Эсталурина. Кервалин"


def end_with_this_process():
    """Run in a child before it starts: it is sent SIGKILL when the test process dies, however it dies."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def start_accessibility(timeout=120):
    """Starts the session's accessibility bus and its registry, and waits until the registry
    answers. An AT-SPI client (the book, pyatspi) that starts them on first use waits for them
    only briefly and aborts when they are slower, as on a loaded machine; call this before
    either talks to them."""
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
    ms = timeout * 1000
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, ms).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.freedesktop.DBus.Peer", "Ping",
                  None, None, Gio.DBusCallFlags.NONE, ms)
    bus.close_sync()


def wait_for(condition, timeout=15):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.05)
    return False


def window_info(env, window):
    """xwininfo's fields of one window, by name."""
    info = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True, text=True).stdout
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return values


def start_helper(args, **kwargs):
    """A server or window manager for one test, which ends with the test process."""
    return subprocess.Popen(args, preexec_fn=end_with_this_process, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, **kwargs)


# Display numbers are taken as tests/support/XvfbServer.h does, and for the same reason (an X
# server ending elsewhere removes the socket file of one started meanwhile on its number, and
# WebKit's sandboxed web process reaches the display only through that file): from 1000 up,
# byte N - 1000 of one lock file held while display N's server runs, once its file leads to it.
DISPLAY_LOCKS = "/tmp/.mirandolia-displays.lock"
FIRST_DISPLAY, DISPLAYS = 1000, 4000


def _lock_byte(fd, offset, lock=True):
    """An open file's (OFD) lock on one byte, taken without waiting; whether it was."""
    kind = fcntl.F_WRLCK if lock else fcntl.F_UNLCK
    try:
        fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack("hhqqixxxx", kind, os.SEEK_SET, offset, 1, 0))
        return True
    except OSError:
        return False


def _served_by(number, pid):
    """Whether display NUMBER's socket file leads to process PID."""
    with socket.socket(socket.AF_UNIX) as connection:
        try:
            connection.connect(f"/tmp/.X11-unix/X{number}")
        except OSError:
            return False
        peer = struct.unpack("3i", connection.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, 12))[0]
        return peer == pid


class XServer:
    """A private Xvfb. `monitors`: RandR monitors as (name, "WxH+X+Y", output or None); the
    toolkit lists only those that have an output, and Xvfb has one, named "screen"."""

    def __init__(self, screen="1280x1024x24", monitors=()):
        self.lock = os.open(DISPLAY_LOCKS, os.O_RDWR | os.O_CREAT | os.O_CLOEXEC | os.O_NOFOLLOW, 0o666)
        try:
            os.fchmod(self.lock, 0o666)  # every user's tests share it
        except OSError:
            pass
        first, started, self.process = os.getpid() % DISPLAYS, 0, None
        for i in range(DISPLAYS):
            number = FIRST_DISPLAY + (first + i) % DISPLAYS
            if started == 20:
                break
            if not _lock_byte(self.lock, number - FIRST_DISPLAY):
                continue
            started += 1
            read, write = os.pipe()
            self.process = start_helper(
                ["Xvfb", f":{number}", "-displayfd", str(write), "-screen", "0", screen, "-nolisten", "tcp",
                 "-noreset"], pass_fds=[write])
            os.close(write)
            with os.fdopen(read) as pipe:
                written = pipe.readline().strip()
            if written == str(number) and _served_by(number, self.process.pid):
                self.display = f":{number}"
                break
            self.process.terminate()
            self.process.wait(10)
            self.process = None
            _lock_byte(self.lock, number - FIRST_DISPLAY, lock=False)
        if self.process is None:
            os.close(self.lock)
            raise RuntimeError("Xvfb did not start")
        env = dict(os.environ, DISPLAY=self.display)
        for name, geometry, output in monitors:
            size, _, position = geometry.partition("+")
            width, height = size.split("x")
            subprocess.run(["xrandr", "--setmonitor", name, f"{width}/300x{height}/200+{position}",
                            output or "none"], env=env, check=True, capture_output=True)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        # Only now, with the server's files gone, may another server take the number.
        if self.lock >= 0:
            os.close(self.lock)
            self.lock = -1


class Book:
    """One run of the executable on its own X server."""

    def __init__(self, executable, env=None, window_manager=False, screen="1280x1024x24", monitors=(),
                 scale=1, caption=CAPTION, before_start=None):
        """before_start(env): run once the X server (and window manager) are up, before the book."""
        self.x = XServer(screen, monitors)
        self.scale = scale
        self.env = dict(os.environ, DISPLAY=self.x.display, GDK_BACKEND="x11", GTK_A11Y="none")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.update(env or {})
        if scale != 1:
            self.env["GDK_SCALE"] = str(scale)
        self.wm = None
        if window_manager:
            self.wm = start_helper(["openbox"], env=self.env)
            # Managing windows once it has announced itself on the root window.
            if not self.wait_until(lambda: "window id" in subprocess.run(
                    ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True,
                    text=True).stdout, 30):
                raise RuntimeError("the window manager did not start")
        if before_start:
            before_start(self.env)
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([executable], env=self.env, stdout=subprocess.DEVNULL, stderr=self.errors,
                                        preexec_fn=end_with_this_process)
        self.window = self.xdotool("search", "--sync", "--onlyvisible", "--name", caption).split()[0]
        self.left, self.top = self.origin()
        # Ready for the reader once the cover is on screen.
        if not self.wait_until(lambda: self.grab().getpixel(self.scaled(COVER_SAMPLE)) == SLATE, 30):
            raise RuntimeError("the cover did not appear")
        time.sleep(0.3)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True,
                              text=True, timeout=90).stdout

    def geometry(self):
        """Left, top, width and height of the window's client area on the screen."""
        values = window_info(self.env, self.window)
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def scaled(self, point):
        return tuple(v * self.scale for v in point)

    def origin(self):
        return self.geometry()[:2]

    def click(self, x, y, button=1):
        """Clicks at a point of the window's client area."""
        self.xdotool("mousemove", str(self.left + x), str(self.top + y), "click", str(button))

    def grab(self, box=None):
        """The window's client area as the reader sees it (box: left, top, right, bottom)."""
        image = xwdimage.grab(self.x.display)
        width, height = layout.CLIENT_SIZE
        image = image.crop((self.left, self.top, self.left + width * self.scale, self.top + height * self.scale))
        return image.crop(box) if box else image

    def wait_until(self, condition, timeout=15):
        return wait_for(condition, timeout)

    def wait_still(self, box=None, quiet=0.6, timeout=30):
        """Waits until the box's pixels have stayed the same for `quiet` seconds (a page painted,
        a fold ended): a fixed pause is too short on a loaded machine. Returns the still image."""
        end = time.monotonic() + timeout
        last, since = self.grab(box).tobytes(), time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.1)
            now = self.grab(box).tobytes()
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return now
        raise AssertionError(f"the window's pixels did not come to rest in {timeout} s")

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

    def standard_error(self):
        """What the program has written to its standard error so far."""
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)
        if self.wm:
            self.wm.kill()
            self.wm.wait(10)
        self.x.stop()
        self.errors.close()


def _offset(name, x, y):
    left, top, _, _ = layout.PLACES[name]
    return (left + x, top + y)


SLATE = layout.SLATE
COVER_SAMPLE = _offset("enter", 40, 40)  # a point of the cover's own colour
# The browser area at the designed size, once the right panel has folded away.
BOOK_AREA = (*_offset("WebBrowser1", 0, 0), layout.CLIENT_SIZE[0], layout.PLACES["Panel3"][1])
ENTRY = _offset("Label11", 15, 15)   # the ">>" label on the cover
PICTURE = _offset("Image2", 100, 90)
CONTACT = _offset("Memo1", 76, 48)   # the advertising contact's text


def copy_executable(executable, folder_name):
    folder = os.path.join(tempfile.mkdtemp(prefix="book-"), folder_name)
    os.makedirs(folder)
    target = os.path.join(folder, os.path.basename(executable))
    shutil.copy2(executable, target)
    return target
