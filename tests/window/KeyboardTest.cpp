// The window without a mouse: Tab through the elements and into the page, Return and Space,
// the context menu from the keyboard, the shortcuts, find in the page and zoom; and the focus
// ring, which only the keyboard brings up.
#include <glibmm/main.h>

#include "FormLayout.h"
#include "KeyboardFixture.h"

#include <gdk/x11/gdkx.h>

namespace {
// The print dialog open now, if any.
Gtk::Window* printDialog()
{
    for (Gtk::Window* window : Gtk::Window::list_toplevels())
        if (!g_strcmp0(G_OBJECT_TYPE_NAME(window->gobj()), "GtkPrintUnixDialog") && window->get_mapped()) return window;
    return nullptr;
}

class KeyboardTest : public KeyboardFixture {
protected:
    void TearDown() override
    {
        for (Gtk::Window* dialog = printDialog(); dialog; dialog = printDialog()) {
            dialog->close();
            pump(100);
        }
        KeyboardFixture::TearDown();
    }

    // The name of the element with the keyboard focus: "WebBrowser1" anywhere in the page.
    std::string focused()
    {
        Gtk::Widget* focus = form->get_focus();
        for (Gtk::Widget* w = focus; w; w = w->get_parent())
            if (w == &form->browser().widget()) return "WebBrowser1";
        return focus ? std::string(focus->get_name()) : "";
    }
    // The names met by pressing the key `count` times.
    std::vector<std::string> walk(const char* key, int count)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            keys({key});
            names.push_back(focused());
        }
        return names;
    }

    void enterWithTheKeyboard()
    {
        ASSERT_EQ(focused(), "Label11");
        keys({"Return"});
        ASSERT_TRUE(waitForPage("/p0"));
        ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
        pump(200);
    }

    double number(const std::string& script) { return std::stod(evaluate(script)); }

    // The pixels of an element's box on screen.
    std::vector<Colour> pixels(const char* element)
    {
        auto& widget = form->element(element);
        const Point origin = onScreen(widget, 0, 0);
        std::vector<Colour> all;
        for (int y = 0; y < widget.get_height(); ++y) {
            const auto line = row(origin.y + y, origin.x, origin.x + widget.get_width());
            all.insert(all.end(), line.begin(), line.end());
        }
        return all;
    }
};

TEST_F(KeyboardTest, OnTheCoverTabGoesThroughTheElementsInReadingOrder)
{
    EXPECT_EQ(focused(), "Label11");  // not the page under the cover
    const std::vector<std::string> forward = {"Image2", "Label5", "Label6", "Memo1", "Label11", "Image2"};
    EXPECT_EQ(walk("Tab", 6), forward);
    const std::vector<std::string> back = {"Label11", "Memo1", "Label6", "Label5", "Image2", "Label11"};
    EXPECT_EQ(walk("shift+Tab", 6), back);
}

// With the focus nowhere in the window (as after the element that held it went), Tab starts
// at the first stop on show and Shift+Tab at the last, in either view.
TEST_F(KeyboardTest, FromOutsideTheStopsTabStartsAtTheFirstAndShiftTabAtTheLast)
{
    auto from = [&](const char* key) {
        form->unset_focus();
        keys({key});
        return focused();
    };
    EXPECT_EQ(from("Tab"), "Label11");
    EXPECT_EQ(from("shift+Tab"), "Memo1");
    keys({"Tab"});
    enterWithTheKeyboard();
    EXPECT_EQ(from("Tab"), "Image2");
    EXPECT_EQ(from("shift+Tab"), "WebBrowser1");
}

TEST_F(KeyboardTest, ReturnOnTheEntryOpensTheBookWithTheFocusInItsPage)
{
    enterWithTheKeyboard();
    EXPECT_FALSE(form->coverShown());
    EXPECT_EQ(focused(), "WebBrowser1");
    // Inside the page its root holds the focus, where a screen reader starts reading it.
    EXPECT_TRUE(waitFor([&] { return number("document.activeElement === document.documentElement ? 1 : 0") == 1; }));
    ASSERT_EQ(number("window.scrollY"), 0);
    keys({"Next"});  // Page Down
    EXPECT_TRUE(waitFor([&] { return number("window.scrollY") > 100; }));
    keys({"Down"});
    const double down = number("window.scrollY");
    keys({"Home"});
    EXPECT_TRUE(waitFor([&] { return number("window.scrollY") == 0; })) << down;
}

TEST_F(KeyboardTest, SpaceActivatesTheFocusedElement)
{
    keys({"Tab"});
    ASSERT_EQ(focused(), "Image2");
    keys({"space"});
    ASSERT_TRUE(waitForPage("/advert"));
    EXPECT_FALSE(form->coverShown());
    EXPECT_EQ(focused(), "Image2");  // still on show: the focus stays
}

TEST_F(KeyboardTest, InTheReadingViewTabGoesThroughThePanelIntoThePageAndBackOut)
{
    enterWithTheKeyboard();
    const int links = static_cast<int>(number("document.querySelectorAll('a[href]').length"));
    ASSERT_GT(links, 0);
    // Presses the key until the focus has left the page; returns how often it was pressed.
    auto outOfThePage = [&](const char* key) {
        int presses = 0;
        while (focused() == "WebBrowser1" && presses <= 3 * links) {
            keys({key});
            ++presses;
        }
        return presses;
    };
    // Through the page's links and out past the last: the left panel comes next (the right
    // panel has folded away, the print link is on show).
    EXPECT_GT(outOfThePage("Tab"), links);
    EXPECT_EQ(focused(), "Image2");
    const std::vector<std::string> forward = {"Label5", "Label6", "Label9", "WebBrowser1"};
    EXPECT_EQ(walk("Tab", 4), forward);
    // And back: out of the page past its first link to the print link before it.
    EXPECT_GT(outOfThePage("shift+Tab"), links);
    EXPECT_EQ(focused(), "Label9");
    const std::vector<std::string> back = {"Label6", "Label5", "Image2", "WebBrowser1"};
    EXPECT_EQ(walk("shift+Tab", 4), back);
}

TEST_F(KeyboardTest, ShiftF10OpensTheMenuWithItsItemReadyForReturn)
{
    enterWithTheKeyboard();
    keys({"shift+F10"});
    ASSERT_TRUE(waitFor([&] { return form->popupMenu().open(); }));
    pump(200);
    keys({"Return"});
    ASSERT_TRUE(waitFor([&] { return !form->popupMenu().open(); }));
    EXPECT_TRUE(form->coverShown());
    EXPECT_EQ(focused(), "Label11");
}

TEST_F(KeyboardTest, TheMenuKeyOpensTheMenuAtTheFocusedElementAndEscapeGivesTheFocusBack)
{
    keys({"Tab", "Tab"});
    ASSERT_EQ(focused(), "Label5");
    keys({"Menu"});
    ASSERT_TRUE(waitFor([&] { return form->popupMenu().open(); }));
    pump(200);
    // Under the element, at its left edge.
    const Point item = menuItem();
    const Point below = onScreen("Label5", 0, form->element("Label5").get_height());
    EXPECT_GT(item.y, below.y - 2);
    EXPECT_LT(item.y, below.y + 60);
    keys({"Escape"});
    ASSERT_TRUE(waitFor([&] { return !form->popupMenu().open(); }));
    EXPECT_EQ(focused(), "Label5");
    EXPECT_TRUE(form->coverShown());
}

// Only Shift+F10 and the Menu key open the menu, and while it is open its keys are its own:
// Tab does not move the window's focus behind it.
TEST_F(KeyboardTest, PlainF10OpensNoMenuAndTabStaysInTheOpenMenu)
{
    keys({"Tab", "Tab"});
    ASSERT_EQ(focused(), "Label5");
    keys({"F10"});
    pump(300);
    EXPECT_FALSE(form->popupMenu().open());
    EXPECT_EQ(focused(), "Label5");
    keys({"shift+F10"});
    ASSERT_TRUE(waitFor([&] { return form->popupMenu().open(); }));
    pump(200);
    keys({"Tab"});
    EXPECT_TRUE(form->popupMenu().open());
    Gtk::Widget* focus = form->get_focus();
    EXPECT_TRUE(focus == &form->element("Label5") || (focus && focus->is_ancestor(form->popupMenu().popover())))
        << focused();
    keys({"Escape"});
    ASSERT_TRUE(waitFor([&] { return !form->popupMenu().open(); }));
    EXPECT_EQ(focused(), "Label5");
}

TEST_F(KeyboardTest, CtrlPOpensThePrintDialogOnlyInTheReadingView)
{
    // The dialog is modal: it is looked at and cancelled from the loop that runs while it is open.
    bool seen = false;
    auto watch = Glib::signal_timeout().connect(
        [&] {
            if (Gtk::Window* dialog = printDialog(); dialog && !seen) {
                seen = true;
                run({"xdotool", "windowfocus", std::to_string(gdk_x11_surface_get_xid(dialog->get_surface()->gobj())),
                     "key", "Escape"});
            }
            return true;
        },
        50);
    keys({"ctrl+p"});
    pump(1000);
    EXPECT_FALSE(seen);
    enterWithTheKeyboard();
    keys({"ctrl+p"});
    EXPECT_TRUE(waitFor([&] { return seen && !printDialog(); }, 20000));
    watch.disconnect();
    EXPECT_FALSE(form->coverShown());
}

TEST_F(KeyboardTest, AltHomeGoesBackToTheCoverAndEscapeNeverLeavesTheBook)
{
    enterWithTheKeyboard();
    keys({"Escape"});
    EXPECT_FALSE(form->coverShown());
    keys({"alt+Home"});
    EXPECT_TRUE(form->coverShown());
    EXPECT_EQ(focused(), "Label11");
}

TEST_F(KeyboardTest, FindCountsACyrillicWordAndScrollsToIt)
{
    enterWithTheKeyboard();
    const std::string word = "статистик";
    const int expected =
        static_cast<int>(number("document.body.innerText.toLowerCase().split('" + word + "').length - 1"));
    ASSERT_GT(expected, 1);
    keys({"ctrl+f"});
    ASSERT_TRUE(form->findBar().isOpen());
    typeInFindBar("Статистик");  // capitalised: case is ignored
    // The answer for the whole word: one for a part of it, typed a moment before, may come first.
    EXPECT_TRUE(waitFor([&] { return form->findBar().status().matches() == static_cast<unsigned>(expected); }))
        << form->findBar().status().matches();
    EXPECT_EQ(form->findBar().status().text(), "1 из " + std::to_string(expected));
    // The first match is selected and on screen.
    const std::string selection = "window.getSelection().rangeCount ? window.getSelection().getRangeAt(0)";
    EXPECT_TRUE(waitFor([&] { return evaluate("window.getSelection().toString().toLowerCase()") == word; }));
    EXPECT_GT(number("window.scrollY"), 0);
    const double top = number(selection + ".getBoundingClientRect().top : -1");
    EXPECT_GE(top, 0);
    EXPECT_LT(top, number("window.innerHeight"));

    keys({"Return"});
    EXPECT_EQ(form->findBar().status().text(), "2 из " + std::to_string(expected));
    keys({"shift+Return"});
    keys({"shift+F3"});
    EXPECT_EQ(form->findBar().status().text(), std::to_string(expected) + " из " + std::to_string(expected));
    keys({"F3"});
    EXPECT_EQ(form->findBar().status().text(), "1 из " + std::to_string(expected));
    keys({"ctrl+shift+g"});
    EXPECT_EQ(form->findBar().status().text(), std::to_string(expected) + " из " + std::to_string(expected));
    keys({"ctrl+g"});
    EXPECT_EQ(form->findBar().status().text(), "1 из " + std::to_string(expected));

    // Escape closes the bar and leaves the page where it is, with the focus in it.
    const double scrolled = number("window.scrollY");
    keys({"Escape"});
    EXPECT_TRUE(waitFor([&] { return !form->findBar().isOpen(); }));
    pump(300);
    EXPECT_EQ(number("window.scrollY"), scrolled);
    EXPECT_EQ(focused(), "WebBrowser1");
    EXPECT_FALSE(form->coverShown());
}

// There is nothing to find in on the cover, and the find bar goes with the page.
TEST_F(KeyboardTest, FindIsOnlyForThePageOnShow)
{
    keys({"ctrl+f"});
    pump(200);
    EXPECT_FALSE(form->findBar().isOpen());
    EXPECT_EQ(focused(), "Label11");

    enterWithTheKeyboard();
    keys({"ctrl+f"});
    ASSERT_TRUE(form->findBar().isOpen());
    keys({"alt+Home"});
    EXPECT_TRUE(form->coverShown());
    EXPECT_FALSE(form->findBar().isOpen());
    EXPECT_EQ(focused(), "Label11");
    // Back in the book, the bar stays closed and F3 finds nothing.
    keys({"Return"});
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_FALSE(form->findBar().isOpen());
    EXPECT_EQ(focused(), "WebBrowser1");
    keys({"F3"});
    EXPECT_FALSE(form->findBar().isOpen());
}

// The bar lies over the top of the page: the page keeps its place and its size while the bar
// comes and goes, and what it shows below the bar stays where it was.
TEST_F(KeyboardTest, TheFindBarLiesOverThePageWhichDoesNotMove)
{
    enterWithTheKeyboard();
    auto& page = form->browser().widget();
    const Point top = onScreen(page, 0, 0);
    const int width = page.get_width(), height = page.get_height();
    const double innerHeight = number("window.innerHeight");
    ASSERT_GT(height, 500);
    // Rows well below the bar, through the page's text.
    auto below = [&] {
        std::vector<Colour> all;
        for (int y = 120; y < height - 20; y += 40) {
            const auto line = row(top.y + y, top.x, top.x + width - 20);
            all.insert(all.end(), line.begin(), line.end());
        }
        return all;
    };
    const auto before = below();
    const auto pageTop = row(top.y + 10, top.x, top.x + width);

    keys({"ctrl+f"});
    ASSERT_TRUE(form->findBar().isOpen());
    // The bar slides down over the page's top.
    EXPECT_TRUE(waitFor([&] { return row(top.y + 10, top.x, top.x + width) != pageTop; }, 3000));
    pump(500);
    EXPECT_EQ(onScreen(page, 0, 0).y, top.y);
    EXPECT_EQ(page.get_height(), height);
    EXPECT_EQ(number("window.innerHeight"), innerHeight);
    EXPECT_EQ(below(), before);

    keys({"Escape"});
    ASSERT_TRUE(waitFor([&] { return !form->findBar().isOpen(); }));
    // Once the bar has slid away, the page's top is as it was.
    EXPECT_TRUE(waitFor([&] { return row(top.y + 10, top.x, top.x + width) == pageTop; }, 3000));
    EXPECT_EQ(number("window.innerHeight"), innerHeight);
    EXPECT_EQ(below(), before);
}

TEST_F(KeyboardTest, FindSaysWhenThereIsNoMatch)
{
    enterWithTheKeyboard();
    keys({"ctrl+f"});
    typeInFindBar("Щъщъ");
    EXPECT_TRUE(waitFor([&] { return form->findBar().status().notFound(); }));
    EXPECT_EQ(form->findBar().status().text(), "Не найдено");
}

TEST_F(KeyboardTest, ZoomStepsAndResets)
{
    enterWithTheKeyboard();
    auto& view = *form->browser().view();
    const double width = number("window.innerWidth");
    keys({"ctrl+plus"});
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(&view), 1.1);
    EXPECT_TRUE(waitFor([&] { return number("window.innerWidth") < width; }));  // the page's own zoom
    keys({"ctrl+minus", "ctrl+minus"});
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(&view), 0.9);
    keys({"ctrl+0"});
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(&view), 1.0);
    EXPECT_TRUE(waitFor([&] { return number("window.innerWidth") == width; }));
    // Ctrl and the wheel, over the page: up is larger.
    const Point page = onScreen("WebBrowser1");
    run({"xdotool", "mousemove", std::to_string(page.x), std::to_string(page.y), "keydown", "ctrl", "click", "4",
         "keyup", "ctrl"});
    pump(200);
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(&view), 1.1);
    EXPECT_EQ(number("window.scrollY"), 0);  // and it did not scroll
    // The ends hold; the level stays for the rest of the run, the cover and back included.
    for (int i = 0; i < 12; ++i) keys({"ctrl+plus"});
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(&view), 3.0);
    keys({"alt+Home", "Return"});
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(&view), 3.0);
}

TEST_F(KeyboardTest, TheFocusRingShowsForTheKeyboardOnlyNeverAfterAClick)
{
    const auto designed = pixels("Label11");
    EXPECT_EQ(focused(), "Label11");  // focused at start, without a ring
    keys({"Tab", "shift+Tab"});
    ASSERT_EQ(focused(), "Label11");
    EXPECT_NE(pixels("Label11"), designed);  // the keyboard's ring
    // A click anywhere takes the ring away.
    clickAt(onScreen("Label4"));
    pump(200);
    EXPECT_EQ(focused(), "Label11");
    EXPECT_EQ(pixels("Label11"), designed);

    // A mouse reader's way into the book and back leaves ">>" as designed.
    click("Label11");
    ASSERT_TRUE(waitForPage("/p0"));
    ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
    pump(200);
    chooseMenuItemAt(onScreen("WebBrowser1"));
    ASSERT_TRUE(form->coverShown());
    moveTo(onScreen("Panel3", 4, 4));
    pump(300);
    EXPECT_EQ(focused(), "Label11");
    EXPECT_EQ(pixels("Label11"), designed);
}
}  // namespace
