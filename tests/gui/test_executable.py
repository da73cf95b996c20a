"""The executable as a reader gets it: it opens, carries its book wherever it is kept, and closes."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]
XCLOSE = os.environ["BOOK_XCLOSE"]


def page_when_settled(book, box):
    """The area's pixels once they have stopped changing, with the pointer out of the way
    (scroll bars and links answer to it)."""
    book.xdotool("mousemove", "0", "0")
    book.wait_until(lambda: book.grab().getpixel(harness.COVER_SAMPLE) != harness.SLATE, 30)
    box = (box[0], box[1], box[2] - 20, box[3])  # leave out the overlay scroll bar
    frames = []
    for _ in range(150):
        frames.append(book.grab(box).tobytes())
        if len(frames) >= 4 and len(set(frames[-4:])) == 1:
            return frames[-1]
        time.sleep(0.25)
    return frames[-1]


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
            self.assertEqual(book.standard_error(), "")
        finally:
            book.close()

    def test_the_mail_program_gets_the_environment_the_book_was_given(self):
        # The book switches GTK's GL off for its own start only; what it starts inherits none of it.
        for given in (None, "nograbs"):
            with self.subTest(GDK_DEBUG=given):
                root = tempfile.mkdtemp(prefix="book-env-")
                self.addCleanup(shutil.rmtree, root)
                for folder in ("data/applications", "config", "system-data", "system-config"):
                    os.makedirs(os.path.join(root, folder))
                seen = os.path.join(root, "seen")
                script = os.path.join(root, "record-environment")
                with open(script, "w") as f:
                    f.write("#!/bin/sh\nprintf '%s|' \"${GDK_DEBUG-unset}\" > '" + seen + ".part'\n"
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
                if given:
                    env["GDK_DEBUG"] = given
                book = harness.Book(EXECUTABLE, env=env)
                try:
                    book.click(*harness.CONTACT)
                    self.assertTrue(book.wait_until(lambda: os.path.exists(seen), 30))
                    with open(seen) as f:
                        self.assertEqual(f.read(), (given or os.environ.get("GDK_DEBUG", "unset")) + "|")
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

    def test_without_a_usable_home_it_runs_in_a_private_one_and_leaves_nothing(self):
        # Without a home the session bus's launcher would fail slowly, once per process.
        temporary = tempfile.mkdtemp(prefix="book-tmp-")
        self.addCleanup(shutil.rmtree, temporary)
        book = harness.Book(EXECUTABLE, env={"HOME": "/nonexistent", "TMPDIR": temporary})
        try:
            made = [name for name in os.listdir(temporary) if name.startswith("mirandolia-home-")]
            self.assertEqual(len(made), 1)
            book.click(*harness.ENTRY)
            page_when_settled(book, harness.BOOK_AREA)
            subprocess.run([XCLOSE, book.window], env=book.env, check=True)
            self.assertEqual(book.process.wait(10), 0)
            self.assertNotIn("session bus", book.standard_error())
            self.assertEqual([name for name in os.listdir(temporary) if name.startswith("mirandolia-home-")], [])
        finally:
            book.close()

    def test_losing_the_display_says_so_in_one_line_and_exits_with_1(self):
        book = harness.Book(EXECUTABLE)
        try:
            # The web process is started just after the first frame; lost while it starts, the
            # display would be reported by that process too, in GTK's words.
            self.assertTrue(book.wait_until(lambda: web_process_of(book.process.pid), 30))
            time.sleep(1)  # and has opened its own connection to the display
            book.x.stop()
            self.assertEqual(book.process.wait(30), 1)
            lines = book.standard_error().splitlines()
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


if __name__ == "__main__":
    unittest.main()
