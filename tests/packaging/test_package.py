"""The book as a packager ships it: the Debian package's files, its dependencies, its checks,
and the unpacked book started from its desktop entry as a desktop's menu starts it."""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
import harness  # noqa: E402

BUILD = os.environ["BOOK_BUILD_DIR"]
NAME = os.environ["BOOK_EXECUTABLE_NAME"]
APP_ID = os.environ["BOOK_APPLICATION_ID"]
BOOK_DIR = os.environ["BOOK_DIR"]
WRITE_ENTRY = os.environ["BOOK_WRITE_DESKTOP_ENTRY"]
ENTRY_TEMPLATE = os.path.join(BUILD, "data", "book.desktop.template")


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, timeout=300, **kwargs).stdout


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="book-package-")
        run("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", cls.work)
        cls.deb = glob.glob(os.path.join(cls.work, "*.deb"))[0]
        cls.root = os.path.join(cls.work, "root")
        run("dpkg-deb", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def path(self, *parts):
        return os.path.join(self.root, "usr", *parts)

    def test_it_holds_the_stripped_book_its_entry_icons_metainfo_and_copyright(self):
        executable = self.path("bin", NAME)
        self.assertTrue(os.access(executable, os.X_OK))
        self.assertNotIn(".symtab", run("readelf", "-S", executable))
        self.assertNotIn(".debug_info", run("readelf", "-S", executable))
        for size in (32, 48, 64, 128, 256):
            icon = self.path("share", "icons", "hicolor", f"{size}x{size}", "apps", APP_ID + ".png")
            with open(icon, "rb") as f:
                header = f.read(24)
            self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual((int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")),
                             (size, size))
        entry = self.path("share", "applications", APP_ID + ".desktop")
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(f'Exec="/usr/bin/{NAME}"\n', text)
        for line in ("StartupNotify=true", f"Icon={APP_ID}", f"StartupWMClass={APP_ID}", "Categories=Office;Viewer;"):
            self.assertIn(line + "\n", text)
        for key in ("Name[ru]=", "Comment[ru]=", "Keywords[ru]="):
            self.assertIn("\n" + key, text)
        run("desktop-file-validate", entry)
        metainfo = self.path("share", "metainfo", APP_ID + ".metainfo.xml")
        run("appstreamcli", "validate", "--no-net", "--explain", metainfo)
        self.assertTrue(os.path.isfile(self.path("share", "doc", os.path.basename(self.deb).split("_")[0],
                                                 "copyright")))

    def test_its_icons_are_sharp_at_every_size_and_scalable(self):
        from PIL import Image
        icons = os.path.join(self.root, "usr", "share", "icons", "hicolor")
        scalable = os.path.join(icons, "scalable", "apps", APP_ID + ".svg")
        with open(scalable, encoding="utf-8") as f:
            self.assertIn("<svg", f.read())
        window_icon = Image.open(os.path.join(icons, "32x32", "apps", APP_ID + ".png")).convert("RGB")
        self.assertEqual(window_icon.tobytes(), Image.open(os.path.join(BOOK_DIR, "MAINICON.png")).convert("RGB").tobytes())
        for size in (48, 64, 128, 256):
            with self.subTest(size=size):
                icon = Image.open(os.path.join(icons, f"{size}x{size}", "apps", APP_ID + ".png")).convert("RGB")
                # Drawn at the size: not a blow-up of the 32 px icon's pixels, whose every
                # square of pixels would be one colour with no smooth edge between them...
                blocky = window_icon.resize((size, size), Image.NEAREST)
                differing = sum(1 for a, b in zip(icon.getdata(), blocky.getdata())
                                if sum(abs(x - y) for x, y in zip(a, b)) > 96)
                self.assertGreater(differing, size * size // 100)
                self.assertGreater(len(icon.getcolors(size * size)), 64)
                # ...yet the same picture.
                small = icon.resize((32, 32), Image.BOX)
                mean = sum(sum(abs(x - y) for x, y in zip(a, b)) for a, b in zip(small.getdata(), window_icon.getdata()))
                self.assertLess(mean / (32 * 32 * 3), 16)

    def test_its_manual_page_names_the_book_its_keys_and_the_files_it_never_writes(self):
        page = self.path("share", "man", "man1", NAME + ".1.gz")
        result = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True, timeout=60,
                                env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="", LC_ALL="C.UTF-8"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        text = " ".join(result.stdout.split())
        self.assertIn(f"NAME {NAME} - ", text)
        self.assertIn(f"SYNOPSIS {NAME} DESCRIPTION", text)
        self.assertIn("OPTIONS None.", text)
        for key in ("Shift+F10", "Alt+Home", "Ctrl+P", "Ctrl+F", "F11", "Ctrl+W, Ctrl+Q"):
            self.assertIn(key, text)
        self.assertIn("FILES The book writes no file and keeps nothing between runs", text)

    def test_its_dependencies_come_from_the_libraries_it_links_and_loads(self):
        info = run("dpkg-deb", "-I", self.deb)
        depends = next(line for line in info.splitlines() if line.strip().startswith("Depends:"))
        for package in ("libgtk-4-1", "libgtkmm-4.0-0", "libwebkitgtk-6.0-4", "libjpeg62-turbo", "libc6",
                        "fonts-dejavu-core"):
            self.assertIn(package, depends)

    def test_it_depends_on_the_packages_of_the_fonts_that_draw_the_window_texts(self):
        depends = next(line for line in run("dpkg-deb", "-I", self.deb).splitlines()
                       if line.strip().startswith("Depends:"))
        with open(os.path.join(BUILD, "content", "stored", "texts-fit"), encoding="utf-8") as f:
            fonts = [line[len("font "):].strip() for line in f if line.startswith("font ")]
        self.assertTrue(fonts)
        for font in fonts:
            package = run("dpkg-query", "-S", font).split(":")[0]
            self.assertIn(package, depends, font)

    def test_a_cjk_text_makes_the_package_depend_on_its_font_package(self):
        # The fonts a Chinese text is drawn from, and one that no package installed.
        cjk = sorted(run("fc-list", "-f", "%{file}\n", ":charset=4e2d").split())[0]
        owner = run("dpkg-query", "-S", cjk).split(":")[0]
        loose = os.path.join(self.work, "Loose.ttf")
        shutil.copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", loose)
        stamp = os.path.join(self.work, "texts-fit")
        with open(stamp, "w", encoding="utf-8") as f:
            f.write(f"font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\nfont {cjk}\nfont {loose}\n")
        result = subprocess.run(["cmake", "-DCPACK_GENERATOR=DEB", f"-DBOOK_TEXT_FONTS={stamp}",
                                 "-DCPACK_DEBIAN_PACKAGE_DEPENDS=libc6, fonts-dejavu-core",
                                 "-P", os.path.join(BUILD, "data", "PackageFonts.cmake")],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(f"drawn from the fonts of fonts-dejavu-core, {owner} "
                      f"(Depends: libc6, fonts-dejavu-core, {owner})", result.stdout + result.stderr)
        self.assertIn(f"{loose} draws the window's texts but belongs to no Debian package",
                      " ".join(result.stderr.split()))

    def test_lintian_finds_no_error(self):
        result = subprocess.run(["lintian", "--no-tag-display-limit", self.deb], capture_output=True, text=True,
                                timeout=300)
        errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [], result.stdout)
        for tag in ("no-manual-page", "manpage-has-", "groff-message"):
            self.assertNotIn(tag, result.stdout)

    def test_the_unpacked_book_starts_from_its_desktop_entry_through_gio(self):
        # Only the test points Exec into its temporary root; the package names /usr/bin.
        entry = self.path("share", "applications", APP_ID + ".desktop")
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        with open(entry, "w", encoding="utf-8") as f:
            f.write(text.replace(f'Exec="/usr/bin/{NAME}"', f'Exec="{self.path("bin", NAME)}"'))
        x = harness.XServer()
        self.addCleanup(x.stop)
        env = dict(os.environ, DISPLAY=x.display, GDK_BACKEND="x11", GTK_A11Y="none",
                   XDG_DATA_DIRS=self.path("share"))
        env.pop("WAYLAND_DISPLAY", None)
        # The desktop finds the entry by its id among XDG_DATA_DIRS, as a menu does.
        subprocess.run(["/usr/bin/python3", "-c", "import sys; from gi.repository import Gio; "
                        "app = Gio.DesktopAppInfo.new(sys.argv[1]); assert app, 'no entry'; "
                        "assert app.launch([], None)", APP_ID + ".desktop"],
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        window = run("xdotool", "search", "--sync", "--onlyvisible", "--name", harness.CAPTION, env=env).split()[0]
        properties = run("xprop", "-id", window, "WM_CLASS", "_NET_WM_PID", "_NET_WM_ICON", env=env)
        self.assertIn(f'WM_CLASS(STRING) = "{APP_ID}", "{APP_ID}"', properties)
        self.assertIn("Icon (32 x 32)", properties)
        pid = int(properties.split("_NET_WM_PID(CARDINAL) = ")[1].split()[0])
        self.assertEqual(os.readlink(f"/proc/{pid}/exe"), self.path("bin", NAME))
        run(os.environ["BOOK_XCLOSE"], window, env=env)
        end = time.monotonic() + 10
        while os.path.exists(f"/proc/{pid}") and time.monotonic() < end:
            time.sleep(0.1)
        self.assertFalse(os.path.exists(f"/proc/{pid}"))


class IconToolTest(unittest.TestCase):
    """make-icons with a book's larger PNG beside MAINICON.png, and with icons it must refuse."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="book-icons-")
        self.addCleanup(shutil.rmtree, self.folder)

    def make(self, *arguments):
        return subprocess.run([os.environ["BOOK_MAKE_ICONS"], *arguments], capture_output=True, text=True, timeout=60)

    def image(self, name, size, colour=(0, 0, 128)):
        from PIL import Image, ImageDraw
        image = Image.new("RGB", size, colour)
        ImageDraw.Draw(image).ellipse((size[0] // 4, size[1] // 4, size[0] * 3 // 4, size[1] * 3 // 4), fill=(255, 255, 0))
        path = os.path.join(self.folder, name)
        image.save(path)
        return path

    def test_a_larger_png_gives_the_larger_sizes_and_mainicon_the_window_size(self):
        from PIL import Image
        small = self.image("MAINICON.png", (32, 32), (255, 0, 0))
        large = self.image("icon.png", (512, 512))
        result = self.make(small, "--large=" + large, *(f"{size}:{self.folder}/{size}.png" for size in (32, 48, 256)))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(Image.open(f"{self.folder}/32.png").convert("RGB").getpixel((1, 1)), (255, 0, 0))
        for size in (48, 256):
            icon = Image.open(f"{self.folder}/{size}.png").convert("RGB")
            self.assertEqual(icon.size, (size, size))
            self.assertEqual(icon.getpixel((1, 1)), (0, 0, 128))
            self.assertEqual(icon.getpixel((size // 2, size // 2)), (255, 255, 0))

    def test_an_icon_that_cannot_serve_is_refused_with_its_name(self):
        small = self.image("MAINICON.png", (32, 32))
        cases = {"a larger icon than": self.image("icon.png", (32, 32)),
                 "the icon is not square": self.image("wide.png", (512, 256))}
        broken = os.path.join(self.folder, "icon.svg")
        with open(broken, "w") as f:
            f.write("<svg")
        cases["icon.svg"] = broken
        for said, large in cases.items():
            with self.subTest(large=large):
                result = self.make(small, "--large=" + large, f"256:{self.folder}/256.png")
                self.assertEqual(result.returncode, 1)
                self.assertIn(large, result.stderr)
                self.assertIn(said, result.stderr)


class DesktopEntryTest(unittest.TestCase):
    def test_exec_names_the_installed_path_quoted_whatever_it_holds(self):
        folder = tempfile.mkdtemp(prefix="book-entry-")
        self.addCleanup(shutil.rmtree, folder)
        # (A % is written %% as the rules ask; GLib looks for the program before it expands
        # that, so no such path is tried here.)
        places = ["usr/bin/" + NAME, "home/reader/.local/bin/My Book", "opt/a$b/`c`/\"d\"/e\\f/Книга"]
        ran = os.path.join(folder, "ran")
        for place in places:
            # A stand-in program that writes down the path it was started by.
            path = os.path.join(folder, place)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(f"#!/bin/sh\nprintf %s \"$0\" > '{ran}'\n")
            os.chmod(path, 0o755)
            with self.subTest(path=path):
                entry = os.path.join(folder, APP_ID + ".desktop")
                run("cmake", f"-DTEMPLATE={ENTRY_TEMPLATE}", f"-DEXECUTABLE={path}", f"-DOUTPUT={entry}", "-P",
                    WRITE_ENTRY)
                run("desktop-file-validate", entry)
                if os.path.exists(ran):
                    os.remove(ran)
                # GLib reads the entry and starts the very path.
                run("/usr/bin/python3", "-c", "import sys; from gi.repository import Gio; "
                    "assert Gio.DesktopAppInfo.new_from_filename(sys.argv[1]).launch([], None)", entry)
                end = time.monotonic() + 10
                while not os.path.exists(ran) and time.monotonic() < end:
                    time.sleep(0.05)
                time.sleep(0.1)
                with open(ran, encoding="utf-8") as f:
                    self.assertEqual(f.read(), path)

    def test_a_path_with_a_control_character_is_refused(self):
        folder = tempfile.mkdtemp(prefix="book-entry-")
        self.addCleanup(shutil.rmtree, folder)
        result = subprocess.run(["cmake", f"-DTEMPLATE={ENTRY_TEMPLATE}", "-DEXECUTABLE=/usr/bin/a\nb",
                                 f"-DOUTPUT={folder}/x.desktop", "-P", WRITE_ENTRY], capture_output=True, text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertFalse(os.path.exists(f"{folder}/x.desktop"))


if __name__ == "__main__":
    unittest.main()
