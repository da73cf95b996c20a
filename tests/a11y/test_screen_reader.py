"""The window as a screen reader meets it: roles, names and descriptions of the elements with a
command, nothing announced for the decoration, the title in reading order, and the elements'
own action running their command."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "gui"))
import harness  # noqa: E402

harness.start_accessibility()  # before pyatspi first talks to the accessibility bus
import gi  # noqa: E402
gi.require_version("Gtk", "4.0")
from gi.repository import Gtk  # noqa: E402
import pyatspi  # noqa: E402

import accessible  # noqa: E402
from accessible import nodes  # noqa: E402

EXECUTABLE = os.environ["BOOK_EXECUTABLE"]
CONTACT = os.environ["BOOK_CONTACT"]

# role, name, description of each element with a command (the tree holds them in the order the
# layout makes them)
COVER = [
    ("button", "Открыть книгу", "Войти"),
    ("button", 'Реклама: "Зорелак", бизнес-информация', "Узнать подробнее"),
    ("link", "- Новости", "Перейти"),
    ("link", "- Бизнес-предложения", "Перейти"),
    ("button", "По вопросам \nразмещения рекламы\nв данной электронной \nкниге\nобращаться по адресу:\n"
     + CONTACT, "Написать письмо"),
]
PRINT_LINK = ("link", "Распечатать страницу", "Распечатать текущую статью")


def role(node):
    """The node's role by its name; AT-SPI 2.56 (Debian 13) calls a push button a button."""
    name = node.getRoleName()
    return "button" if name == "push button" else name


def spoken_name(node):
    """The node's name, or (GTK 4.18's menu items) the text of the label it is labelled by."""
    if node.name:
        return node.name
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets():
            try:
                return relation.getTarget(0).queryText().getText(0, -1)
            except NotImplementedError:
                pass
    return ""


class ScreenReaderTest(unittest.TestCase):
    def setUp(self):
        self.book = harness.Book(EXECUTABLE, env={"GTK_A11Y": "atspi"})
        self.addCleanup(self.book.close)
        self.app = self.wait_for(self.application)

    def wait_for(self, find, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = find()
            if found:
                return found
            time.sleep(0.2)
        self.fail(f"not found in time: {find.__name__}; the book "
                  + ("is running" if self.book.process.poll() is None else f"ended with {self.book.process.poll()}")
                  + ", its standard error:\n" + self.book.standard_error())

    def application(self):
        return accessible.application(self.book.process.pid)

    def window(self):
        return [node for node in self.app if node is not None and node.getRoleName() == "frame"][0]

    def commands(self):
        """(role, name, description) of every node of the window's own (not the page's) that
        offers an "activate" action."""
        table = []
        for node in nodes(self.window(), into_page=False):
            try:
                action = node.queryAction()
            except NotImplementedError:
                continue
            names = [action.getName(i) for i in range(action.nActions)]
            if "activate" in names:
                table.append((role(node), node.name, node.description))
        return table

    def node_named(self, name):
        return next((n for n in nodes(self.window()) if n.name == name), None)

    def activate(self, node):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        self.assertTrue(action.doAction(names.index("activate")))

    def test_the_elements_with_a_command_say_what_they_are_and_do(self):
        self.assertEqual(sorted(self.commands()), sorted(COVER))

    def test_decoration_is_not_announced_and_the_title_reads_in_order(self):
        texts = [n.name for n in nodes(self.window(), into_page=False) if n.getRoleName() == "label"]
        title = [t for t in texts if t in ('"Мирандолия ', 'Эсталурина"', "Кервалин")]
        # The cover's title in its two lines, then its author.
        self.assertEqual(title, ['"Мирандолия ', 'Эсталурина"', "Кервалин"])
        for node in nodes(self.window(), into_page=False):
            # Containers say nothing; the group of sections and the page have their names, and
            # the engine's own view inside the page names itself.
            if node.getRoleName() in ("filler", "panel") and node.name not in ("Онлайн разделы", "Страница",
                                                                                "WebKitWebView"):
                self.assertEqual(node.name, "", node.getRoleName())
            self.assertNotIn("gtkmm", node.name)

    def test_the_entrys_action_opens_the_book_and_the_print_link_comes(self):
        self.activate(self.node_named("Открыть книгу"))
        self.assertTrue(self.book.wait_until(
            lambda: self.book.grab().getpixel(self.book.scaled(harness.COVER_SAMPLE)) != harness.SLATE, 30))
        self.assertIsNone(self.node_named("Открыть книгу"))
        # ">>" went with the cover, and the contact text with its panel once it has folded away;
        # GTK 4.8 (Debian 12) still lists an element its parent no longer shows.
        contact = COVER[-1]
        folded = (Gtk.get_major_version(), Gtk.get_minor_version()) < (4, 14)
        expected = sorted(COVER[1:-1] + [PRINT_LINK] + ([contact] if folded else []))
        commands = self.wait_for(lambda: sorted(self.commands()) == expected and self.commands(), 30)
        self.assertEqual(sorted(commands), expected)

    def test_the_find_bar_and_the_menu_are_announced(self):
        self.activate(self.node_named("Открыть книгу"))
        self.book.wait_until(lambda: self.book.grab().getpixel(self.book.scaled(harness.COVER_SAMPLE)) != harness.SLATE, 30)
        self.book.xdotool("windowfocus", "--sync", self.book.window, "key", "ctrl+f")
        entry = self.wait_for(lambda: next((n for n in nodes(self.window())
                                            if n.getRoleName() == "entry" and n.name == "Найти на странице"),
                                           None))
        self.assertTrue(entry.getState().contains(pyatspi.STATE_FOCUSED))
        self.book.xdotool("key", "Escape", "shift+F10")
        item = self.wait_for(lambda: next((n for n in nodes(self.window()) if spoken_name(n) == "В НАЧАЛО"), None))
        self.assertEqual(item.getRoleName(), "menu item")
        self.assertTrue(item.getState().contains(pyatspi.STATE_FOCUSED))


if __name__ == "__main__":
    unittest.main()
