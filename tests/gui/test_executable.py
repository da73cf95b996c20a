"""The executable as a reader gets it: it opens, carries its book wherever it is kept, and closes."""
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]
XCLOSE = os.environ["BOOK_XCLOSE"]
PRIVATE_HOME = "mirandolia-home-"
NOBODY = 65534


def page_when_settled(book, box):
    """The area's pixels once they have stopped changing on a page (not a blank area: the cover
    goes at the click, before WebKit may have the page), with the pointer out of the way (scroll
    bars and links answer to it)."""
    book.xdotool("mousemove", "0", "0")
    book.wait_until(lambda: book.grab().getpixel(harness.COVER_SAMPLE) != harness.SLATE, 30)
    box = (box[0], box[1], box[2] - 20, box[3])  # leave out the overlay scroll bar
    frames = []
    for _ in range(150):
        frames.append(book.grab(box).tobytes())
        if len(frames) >= 4 and len(set(frames[-4:])) == 1 and len(set(frames[-1])) > 1:
            return frames[-1]
        time.sleep(0.25)
    return frames[-1]


# What WebKit's sandboxed processes (GLib calls them "process", in a PID namespace of their
# own) say of themselves when the book ends before them: the engine's lines, not the book's.
ENGINE_LINES = (
    # WebKit 2.52 (Debian 13), when the book closes before the web process gave up its bus name.
    re.compile(r"\(process:\d+\): GLib-GIO-WARNING \*\*: [\d:.]+: Error releasing name "
               r"\S+\.Sandboxed\.WebProcess-[0-9a-f-]+: The connection is closed"),
    # A sandboxed process still authenticating to a bus when the book is gone.
    re.compile(r"\*\* \(process:\d+\): WARNING \*\*: [\d:.]+: Error writing credentials to socket: "
               r"Error sending message: Broken pipe"),
)


def books_own_lines(standard_error):
    """The lines of the book's standard error, without blank ones and the engine's own."""
    return [line for line in standard_error.splitlines()
            if line and not any(engine.fullmatch(line) for engine in ENGINE_LINES)]


def web_process_of(pid):
    """Whether WebKit's web process runs among the program's descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                    children.setdefault(parent, []).append((int(entry), cmdline.read()))
            except (OSError, ValueError, IndexError):
                pass
    waiting = [pid]
    while waiting:
        for child, cmdline in children.get(waiting.pop(), []):
            if b"WebKitWebProcess" in cmdline:
                return True
            waiting.append(child)
    return False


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

    def test_a_reading_session_writes_no_warning(self):
        book = harness.Book(EXECUTABLE)
        try:
            book.click(*harness.ENTRY)
            page_when_settled(book, harness.BOOK_AREA)
            # "В НАЧАЛО" from the context menu brings the cover back.
            book.click(500, 300, 3)
            self.assertTrue(book.wait_until(lambda: len(book.popups()) == 1, 10))
            menu = book.popups()[0]
            info = subprocess.run(["xwininfo", "-id", menu], env=book.env, capture_output=True, text=True).stdout
            geometry = {k.strip(): v.strip() for k, _, v in (line.partition(":") for line in info.splitlines())}
            book.xdotool("mousemove", str(int(geometry["Absolute upper-left X"]) + int(geometry["Width"]) // 2),
                         str(int(geometry["Absolute upper-left Y"]) + int(geometry["Height"]) // 2), "click", "1")
            self.assertTrue(book.wait_until(lambda: book.grab().getpixel(harness.COVER_SAMPLE) == harness.SLATE))
            subprocess.run([XCLOSE, book.window], env=book.env, check=True)
            self.assertEqual(book.process.wait(10), 0)
            self.assertEqual(books_own_lines(book.standard_error()), [])
        finally:
            book.close()

    def test_the_mail_program_gets_the_environment_the_book_was_given(self):
        # The book switches GTK's GL off for its own start only (GDK_DEBUG before GTK 4.16,
        # GDK_DISABLE since), and Mesa's shader cache off for
        # itself and WebKit's processes; what it starts inherits none of it. An empty HOME, read
        # as the current folder by some programs, becomes the reader's own.
        names = ("GDK_DEBUG", "GDK_DISABLE", "MESA_SHADER_CACHE_DISABLE")
        own_home = pwd.getpwuid(os.getuid()).pw_dir
        for given, home, expected_home in ((None, None, os.environ.get("HOME")),
                                           ({"GDK_DEBUG": "nograbs", "MESA_SHADER_CACHE_DISABLE": "false"}, "",
                                            own_home)):
            with self.subTest(given=given, HOME=home):
                root = tempfile.mkdtemp(prefix="book-env-")
                self.addCleanup(shutil.rmtree, root)
                for folder in ("data/applications", "config", "system-data", "system-config"):
                    os.makedirs(os.path.join(root, folder))
                seen = os.path.join(root, "seen")
                script = os.path.join(root, "record-environment")
                with open(script, "w") as f:
                    f.write("#!/bin/sh\nprintf '%s|%s|%s|%s' \"${GDK_DEBUG-unset}\" \"${GDK_DISABLE-unset}\" \"${MESA_SHADER_CACHE_DISABLE-unset}\""
                            " \"${HOME-unset}\" > '" + seen + ".part'\n"
                            "mv '" + seen + ".part' '" + seen + "'\n")
                os.chmod(script, 0o755)
                with open(os.path.join(root, "data/applications/book-test-mail.desktop"), "w") as f:
                    f.write("[Desktop Entry]\nType=Application\nName=Test mail\nNoDisplay=true\n"
                            "MimeType=x-scheme-handler/mailto;\nExec=" + script + " %u\n")
                with open(os.path.join(root, "config/mimeapps.list"), "w") as f:
                    f.write("[Default Applications]\nx-scheme-handler/mailto=book-test-mail.desktop\n")
                env = {"XDG_DATA_HOME": os.path.join(root, "data"), "XDG_CONFIG_HOME": os.path.join(root, "config"),
                       "XDG_DATA_DIRS": os.path.join(root, "system-data"),
                       "XDG_CONFIG_DIRS": os.path.join(root, "system-config"),
                       "GSETTINGS_SCHEMA_DIR": "/usr/share/glib-2.0/schemas",
                       "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(root, "no-bus")}
                env.update(given or {})
                if home is not None:
                    env["HOME"] = home
                book = harness.Book(EXECUTABLE, env=env)
                try:
                    book.click(*harness.CONTACT)
                    self.assertTrue(book.wait_until(lambda: os.path.exists(seen), 30))
                    with open(seen) as f:
                        self.assertEqual(f.read(), "".join((given or os.environ).get(name, "unset") + "|" for name in names)
                                         + expected_home)
                finally:
                    book.close()

    def test_a_picture_that_cannot_be_decoded_ends_the_start_cleanly(self):
        # GLib lets a folder stand in for part of the embedded resources.
        folder = tempfile.mkdtemp(prefix="book-picture-")
        self.addCleanup(shutil.rmtree, folder)
        shutil.copy(os.path.join(os.path.dirname(__file__), "../../content/MAINICON.png"),
                    os.path.join(folder, "picture.jpg"))
        x = harness.XServer()
        try:
            env = dict(os.environ, DISPLAY=x.display, GDK_BACKEND="x11",
                       G_RESOURCE_OVERLAYS="/example/veldorin/book/image=" + folder)
            result = subprocess.run([EXECUTABLE], env=env, capture_output=True, text=True, timeout=60)
        finally:
            x.stop()
        self.assertEqual(result.returncode, 1)
        self.assertIn("Cannot decode the picture", result.stderr)
        for word in ("CRITICAL", "WARNING", "Finalizing"):
            self.assertNotIn(word, result.stderr)

    def test_losing_the_display_says_so_in_one_line_and_exits_with_1(self):
        book = harness.Book(EXECUTABLE)
        try:
            # The web process is started just after the first frame; lost while it starts, the
            # display would be reported by that process too, in GTK's words.
            self.assertTrue(book.wait_until(lambda: web_process_of(book.process.pid), 30))
            time.sleep(1)  # and has opened its own connection to the display
            book.x.stop()
            self.assertEqual(book.process.wait(30), 1)
            lines = books_own_lines(book.standard_error())
            self.assertEqual(len(lines), 1, lines)
            self.assertIn(f"the connection to the display {book.x.display} was lost", lines[0])
        finally:
            book.close()

    @unittest.skipUnless(os.geteuid() == 0, "needs root to run the book as another user")
    def test_a_runtime_directory_of_another_user_is_named_before_webkit_would_abort(self):
        # As after `su`: an ordinary user (nobody) whose XDG_RUNTIME_DIR belongs to root.
        folder = tempfile.mkdtemp(prefix="book-sandbox-")
        self.addCleanup(shutil.rmtree, folder)
        os.chmod(folder, 0o755)
        runtime, home = os.path.join(folder, "run"), os.path.join(folder, "home")
        os.mkdir(runtime, 0o700)
        os.mkdir(home, 0o700)
        os.chown(home, 65534, 65534)
        executable = os.path.join(folder, os.path.basename(EXECUTABLE))
        shutil.copy2(EXECUTABLE, executable)
        os.chmod(executable, 0o755)
        x = harness.XServer()
        self.addCleanup(x.stop)
        env = dict(os.environ, DISPLAY=x.display, GDK_BACKEND="x11", GTK_A11Y="none", HOME=home,
                   XDG_RUNTIME_DIR=runtime)
        env.pop("WAYLAND_DISPLAY", None)
        errors = tempfile.TemporaryFile()
        process = subprocess.Popen(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", executable],
                                   env=env, stdout=subprocess.DEVNULL, stderr=errors,
                                   preexec_fn=harness.end_with_this_process)
        try:
            box = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Mirandolia$"],
                                 env=env, check=True, capture_output=True, text=True, timeout=60).stdout.split()[0]
            # The box stays until the reader dismisses it; then the program ends with 1.
            time.sleep(1)
            self.assertIsNone(process.poll())
            subprocess.run([XCLOSE, box], env=env, check=True)
            self.assertEqual(process.wait(30), 1)
        finally:
            if process.poll() is None:
                process.kill()
        errors.seek(0)
        said = errors.read().decode()
        self.assertIn(f"the runtime directory {runtime} (XDG_RUNTIME_DIR) belongs to another user (uid 0)", said)
        self.assertIn("set XDG_RUNTIME_DIR to a directory of your own", said)
        self.assertNotIn("readPIDFromPeer", said)

    def test_without_webkit_the_cover_shows_and_each_command_says_why_it_cannot_open(self):
        # WebKit is loaded once the cover is on screen; here the library found is not one, or is
        # a library without WebKit's functions: either stops the load, with the loader's reason.
        folder = tempfile.mkdtemp(prefix="book-no-webkit-")
        self.addCleanup(shutil.rmtree, folder)
        not_a_library = os.path.join(folder, "text", "libwebkitgtk-6.0.so.4")
        os.makedirs(os.path.dirname(not_a_library))
        with open(not_a_library, "w") as broken:
            broken.write("not a library\n")
        empty_library = os.path.join(folder, "empty", "libwebkitgtk-6.0.so.4")
        os.makedirs(os.path.dirname(empty_library))
        subprocess.run(["cc", "-shared", "-fPIC", "-Wl,-soname,libwebkitgtk-6.0.so.4", "-x", "c", "/dev/null",
                        "-o", empty_library], check=True)
        for library, reason in ((not_a_library, "libwebkitgtk-6.0.so.4"), (empty_library, "undefined symbol: webkit_")):
            with self.subTest(reason=reason):
                self.expect_the_cover_and_the_reason(os.path.dirname(library), reason)

    def expect_the_cover_and_the_reason(self, folder, reason):
        book = harness.Book(EXECUTABLE, env={"LD_LIBRARY_PATH": folder})
        self.addCleanup(book.close)

        def error_box():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Mirandolia$"], env=book.env,
                                   capture_output=True, text=True).stdout.split()
            return found[0] if found else None

        for attempt in range(2):
            box = book.wait_until(error_box, 30) and error_box()
            self.assertTrue(box, f"no error box (attempt {attempt + 1})")
            subprocess.run([XCLOSE, box], env=book.env, check=True)
            self.assertTrue(book.wait_until(lambda: error_box() is None, 10))
            self.assertEqual(book.grab().getpixel(book.scaled(harness.COVER_SAMPLE)), harness.SLATE)
            book.click(*harness.ENTRY)  # ">>": the command fails and says so again
        self.assertIsNone(book.process.poll())
        said = book.standard_error()
        self.assertIn("WebKit cannot be loaded: ", said)
        self.assertIn(reason, said)
        self.assertNotIn("CRITICAL", said)

    def test_without_a_display_it_says_so_and_exits_with_1(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        result = subprocess.run([EXECUTABLE], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 1)
        self.assertIn("display", result.stderr)


# A session bus that can start no service: nothing is autolaunched, and no portal mounts a folder
# of its own in a test's home or runtime folder.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def as_user(uid):
    return ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups"]


def session_bus(test, folder, uid=None):
    """The address of a session bus of the test's own, in FOLDER, run as UID when given."""
    config = os.path.join(folder, "bus.conf")
    with open(config, "w") as f:
        f.write(BUS_CONFIG.format(folder=folder))
    command = ["dbus-daemon", "--config-file", config, "--nofork", "--print-address"]
    daemon = subprocess.Popen((as_user(uid) if uid is not None else []) + command, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, preexec_fn=harness.end_with_this_process)
    test.addCleanup(lambda: (daemon.terminate(), daemon.wait(10)))
    with daemon.stdout:
        address = daemon.stdout.readline().strip()
    if not address:
        raise RuntimeError("the session bus did not start")
    return address


def private_homes(folder):
    return sorted(name for name in os.listdir(folder) if name.startswith(PRIVATE_HOME))


def home_of(pid):
    """The private home a running book holds open (it keeps a lock on it)."""
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if os.path.basename(target).startswith(PRIVATE_HOME):
            return target
    return None


def folder_of(test, mode, uid=0, parent=None):
    """A new folder with MODE, owned by UID."""
    path = tempfile.mkdtemp(prefix="book-home-", dir=parent)
    if parent is None:
        test.addCleanup(shutil.rmtree, path, True)
    os.chown(path, uid, uid)
    os.chmod(path, mode)
    return path


class RunAs:
    """One start of the executable as another user on its own X server, until its window shows."""

    def __init__(self, test, executable, uid, env):
        self.x = harness.XServer()
        test.addCleanup(self.x.stop)
        self.env = dict(env, DISPLAY=self.x.display, GDK_BACKEND="x11", GTK_A11Y="none")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.process = subprocess.Popen(as_user(uid) + [executable], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, preexec_fn=harness.end_with_this_process)
        test.addCleanup(lambda: self.process.poll() is None and (self.process.kill(), self.process.wait(10)))
        # The book's window, or the box that says why WebKit's sandbox cannot start.
        self.window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid)],
                                     env=self.env, check=True, capture_output=True, text=True,
                                     timeout=90).stdout.split()[0]

    def close(self):
        subprocess.run([XCLOSE, self.window], env=self.env, check=True)
        return self.process.wait(30)


class PrivateHomeTest(unittest.TestCase):
    """Where the home of the book's own goes when the reader's cannot serve, and that it goes."""

    def book(self, env, runtime=True):
        """The book (as root) with a bus of its own, and with a runtime folder of its own or none."""
        folder = folder_of(self, 0o700)
        env = dict(env, DBUS_SESSION_BUS_ADDRESS=session_bus(self, folder))
        if runtime:
            env["XDG_RUNTIME_DIR"] = folder
        saved = os.environ.pop("XDG_RUNTIME_DIR", None)
        try:
            book = harness.Book(EXECUTABLE, env=env)
        finally:
            if saved is not None:
                os.environ["XDG_RUNTIME_DIR"] = saved
        self.addCleanup(book.close)
        return book, folder

    def test_without_a_usable_home_it_runs_in_a_private_one_and_leaves_nothing_behind(self):
        # Without a home the session bus's launcher would fail slowly, once per process.
        outside = folder_of(self, 0o755)
        with open(os.path.join(outside, "kept"), "w") as f:
            f.write("not the book's\n")
        for runtime in (True, False):
            with self.subTest(runtime_folder=runtime):
                temporary = folder_of(self, 0o700)
                book, folder = self.book({"HOME": "/nonexistent", "TMPDIR": temporary}, runtime)
                parent = folder if runtime else temporary
                made = private_homes(parent)
                self.assertEqual(len(made), 1)
                self.assertEqual(private_homes(temporary if runtime else folder), [])
                home = os.path.join(parent, made[0])
                self.assertEqual(os.stat(home).st_mode & 0o777, 0o700)
                book.click(*harness.ENTRY)
                page_when_settled(book, harness.BOOK_AREA)
                # What lies behind a link in it is not the book's to remove.
                os.makedirs(os.path.join(home, "deep/er"))
                os.symlink(outside, os.path.join(home, "deep/er/folder"))
                os.symlink(os.path.join(outside, "kept"), os.path.join(home, "file"))
                subprocess.run([XCLOSE, book.window], env=book.env, check=True)
                self.assertEqual(book.process.wait(10), 0)
                self.assertNotIn("session bus", book.standard_error())
                self.assertEqual(private_homes(parent), [])
                self.assertEqual(os.listdir(outside), ["kept"])

    def test_logout_ctrl_c_and_a_closed_terminal_end_the_run_and_take_the_home_along(self):
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=number.name):
                book, folder = self.book({"HOME": "/nonexistent"})
                self.assertEqual(len(private_homes(folder)), 1)
                book.process.send_signal(number)
                self.assertEqual(book.process.wait(30), -number)
                self.assertEqual(private_homes(folder), [])

    def test_a_killed_runs_home_goes_at_the_next_start_and_nothing_else_does(self):
        book, folder = self.book({"HOME": "/nonexistent"})
        stale = private_homes(folder)
        book.process.kill()
        book.process.wait(10)
        self.assertEqual(private_homes(folder), stale)
        # Named as ours but not ours to remove: another user's folder, a link to a folder.
        others = os.path.join(folder, PRIVATE_HOME + "others")
        os.mkdir(others)
        open(os.path.join(others, "theirs"), "w").close()
        os.chown(others, NOBODY, NOBODY)
        target = folder_of(self, 0o700)
        open(os.path.join(target, "mine"), "w").close()
        os.symlink(target, os.path.join(folder, PRIVATE_HOME + "link"))
        env = {"HOME": "/nonexistent", "XDG_RUNTIME_DIR": folder, "DBUS_SESSION_BUS_ADDRESS": book.env[
            "DBUS_SESSION_BUS_ADDRESS"]}
        first = harness.Book(EXECUTABLE, env=env)
        self.addCleanup(first.close)
        running = [name for name in private_homes(folder) if name not in (PRIVATE_HOME + "others", PRIVATE_HOME +
                                                                          "link")]
        self.assertEqual(len(running), 1)
        self.assertNotIn(stale[0], running)
        # A second book at the same time leaves the first one's home alone.
        second = harness.Book(EXECUTABLE, env=env)
        self.addCleanup(second.close)
        self.assertEqual(len(private_homes(folder)), 4)
        self.assertIn(running[0], private_homes(folder))
        for each in (first, second):
            subprocess.run([XCLOSE, each.window], env=each.env, check=True)
            self.assertEqual(each.process.wait(10), 0)
        self.assertEqual(private_homes(folder), [PRIVATE_HOME + "link", PRIVATE_HOME + "others"])
        self.assertEqual(os.listdir(others), ["theirs"])
        self.assertEqual(os.listdir(target), ["mine"])

    @unittest.skipUnless(os.geteuid() == 0, "needs root to run the book as another user")
    def test_as_another_user_it_goes_only_where_no_one_else_can_replace_it(self):
        # As root every folder is writable; only another user (nobody) shows which homes serve.
        folder = folder_of(self, 0o755)
        executable = os.path.join(folder, os.path.basename(EXECUTABLE))
        shutil.copy2(EXECUTABLE, executable)
        os.chmod(executable, 0o755)
        # home, the runtime folder's owner (None: none), the temporary folder's mode and owner, where it goes
        cases = [
            ("read-only home", 0o555, NOBODY, (0o700, NOBODY), "runtime"),
            ("read-only home, no runtime folder", 0o555, None, (0o700, NOBODY), "temporary"),
            ("runtime folder of root", 0o555, 0, (0o700, NOBODY), "temporary"),
            ("root's sticky temporary folder", None, None, (0o1777, 0), "temporary"),
            ("temporary folder writable by all, not sticky", None, None, (0o777, 0), "/tmp"),
            ("another user's sticky temporary folder", None, None, (0o1777, 1234), "/tmp"),
        ]
        for name, home_mode, runtime_owner, (temporary_mode, temporary_owner), expected in cases:
            with self.subTest(name):
                bus = folder_of(self, 0o700, NOBODY, folder)
                env = {"PATH": os.environ["PATH"], "HOME": "/nonexistent", "TMPDIR": folder_of(
                    self, temporary_mode, temporary_owner, folder),
                       "DBUS_SESSION_BUS_ADDRESS": session_bus(self, bus, NOBODY)}
                if home_mode is not None:
                    env["HOME"] = folder_of(self, home_mode, NOBODY, folder)
                if runtime_owner is not None:
                    env["XDG_RUNTIME_DIR"] = folder_of(self, 0o700, runtime_owner, folder)
                where = {"runtime": env.get("XDG_RUNTIME_DIR"), "temporary": env["TMPDIR"], "/tmp": "/tmp"}[expected]
                book = RunAs(self, executable, NOBODY, env)
                # Other books may make homes in /tmp at the same time: the book's is the one it holds open.
                home = home_of(book.process.pid)
                self.assertIsNotNone(home, "the book made no home of its own")
                self.assertEqual(os.path.dirname(home), where)
                self.assertEqual(os.stat(home).st_uid, NOBODY)
                for other in {env.get("XDG_RUNTIME_DIR"), env["TMPDIR"]} - {None, where}:
                    self.assertEqual(private_homes(other), [])
                book.close()
                self.assertFalse(os.path.lexists(home))


if __name__ == "__main__":
    unittest.main()
