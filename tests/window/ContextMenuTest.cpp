// The context menu on every right press over the window's elements, in both views, with the
// window active or not; left and middle presses open nothing.
#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>

#include <gtkmm/label.h>

#include "ErrorBox.h"
#include "ErrorText.h"
#include "WindowFixture.h"

#include <gdk/x11/gdkx.h>

namespace {

// A place over an element, relative to its top-left corner (negative: its centre).
struct Spot {
    const char* element;
    double x = -1, y = -1;
};

// One of each kind of element on the cover; panels where no child lies over them.
const Spot CoverSpots[] = {
    {"Panel1", 20, 20}, {"Panel1"}, {"Panel3"}, {"Panel6", 90, 100}, {"Memo1"}, {"Panel2", 100, 560},
    {"Label1"}, {"Label2"}, {"Label3"}, {"Label4"}, {"Image2"}, {"Shape1"}, {"GroupBox1"},
    {"GroupBox1", 4, 100}, {"Label5"}, {"Label6"}, {"enter", 40, 40}, {"Label8"}, {"Label10"},
    {"Label11"}, {"Label7"},
};
// In the reading view the right panel has folded away; the browser area and the print link show.
const Spot ReadingSpots[] = {
    {"Panel1", 20, 20}, {"Panel3"}, {"Panel2", 100, 560}, {"Label1"}, {"Label4"}, {"Image2"}, {"Shape1"},
    {"Label9"}, {"GroupBox1"}, {"Label5"}, {"Label6"}, {"WebBrowser1"}, {"WebBrowser1", 600, 580},
};

class ContextMenuTest : public WindowFixture {
protected:
    void TearDown() override
    {
        other.reset();
        WindowFixture::TearDown();
    }

    struct State {
        bool cover, printLink;
        int panel6Width;
        std::string url;
        std::size_t loads;
        std::vector<std::string> errors;
        bool operator==(const State&) const = default;
    };
    State state() { return {form->coverShown(), form->printLinkShown(), form->panel6Width(), pageUrl(), committed.size(), ErrorBox::openTexts()}; }

    GdkSurface* menuSurface() { return gtk_native_get_surface(GTK_NATIVE(form->popupMenu().popover().gobj())); }

    // The screen position of the menu's visible top-left corner: where opaque pixels start, as
    // they would around a rounded, shadowed box.
    Point menuCorner()
    {
        GdkSurface* surface = menuSurface();
        Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
        const ::Window window = gdk_x11_surface_get_xid(surface);
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        int left = attributes.width, top = attributes.height;
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                if (((XGetPixel(image, x, y) >> 24) & 0xFF) == 0xFF) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        XDestroyImage(image);
        const Point origin = surfaceOrigin(surface);
        return {origin.x + left, origin.y + top};
    }

    void enterTheBook()
    {
        click("Label11");
        ASSERT_TRUE(waitForPage("/p0"));
        ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
        pump(100);
    }

    // A small window of the same program, focused, so the main window is not the active one.
    void makeInactive()
    {
        other = std::make_unique<Gtk::Window>();
        other->set_default_size(80, 60);
        other->set_visible(true);
        ASSERT_TRUE(waitFor([&] { return other->get_mapped(); }));
        pump(100);
        run({"xdotool", "windowfocus", std::to_string(gdk_x11_surface_get_xid(other->get_surface()->gobj()))});
        ASSERT_TRUE(waitFor([&] { return !form->is_active() && other->is_active(); }));
    }

    // Right presses over each spot, each dismissed with Escape or a click elsewhere in turn.
    void pressEach(const Spot* begin, const Spot* end)
    {
        bool escape = true;
        for (const Spot* spot = begin; spot != end; ++spot, escape = !escape) {
            SCOPED_TRACE(std::string(spot->element) + " at " + std::to_string(spot->x) + "," + std::to_string(spot->y));
            ASSERT_TRUE(form->element(spot->element).is_drawable());
            const State before = state();
            const Point point = onScreen(spot->element, spot->x, spot->y);
            clickAt(point, 3);
            // On a heavily loaded machine a press that follows a dismissal closely is now and
            // then lost on its way from the X server; a reader would press again, and so do we.
            if (!waitFor([&] { return form->popupMenu().open(); }, 2000)) {
                std::fprintf(stderr, "retrying a right press that was lost\n");
                clickAt(point, 3);
            }
            ASSERT_TRUE(waitFor([&] { return form->popupMenu().open(); }, 3000));
            pump(100);
            // Without a compositor the menu's X window is its box, with nothing see-through.
            const Point window = surfaceOrigin(menuSurface());
            EXPECT_EQ(window.x, point.x);
            EXPECT_EQ(window.y, point.y);
            const Point corner = menuCorner();
            EXPECT_EQ(corner.x, point.x);
            EXPECT_EQ(corner.y, point.y);
            EXPECT_EQ(state(), before);

            if (escape)
                run({"xdotool", "key", "Escape"});
            else
                clickAt(onScreen("Panel1", 6, 6));
            ASSERT_TRUE(waitFor([&] { return !form->popupMenu().open(); }, 3000)) << (escape ? "Escape" : "click");
            // The next press may land where the menu was: until its window is really gone, the
            // press would go to it.
            ASSERT_TRUE(waitFor([&] { return !menuMapped(); }, 3000));
            pump(100);
            EXPECT_EQ(state(), before) << (escape ? "Escape" : "click");
        }
    }

    std::unique_ptr<Gtk::Window> other;
};

TEST_F(ContextMenuTest, OnTheCoverARightPressOverEachElementOpensTheMenuAtThePointer)
{
    pressEach(std::begin(CoverSpots), std::end(CoverSpots));
}

TEST_F(ContextMenuTest, InTheReadingViewARightPressOverEachElementOpensTheMenuAtThePointer)
{
    enterTheBook();
    pressEach(std::begin(ReadingSpots), std::end(ReadingSpots));
    chooseMenuItemAt(onScreen("Label5"));
    EXPECT_TRUE(form->coverShown());
    EXPECT_FALSE(form->printLinkShown());
    EXPECT_EQ(form->panel6Width(), SavedSideWidth);
}

TEST_F(ContextMenuTest, WithTheWindowInactiveTheMenuOpensAllTheSame)
{
    makeInactive();
    pressEach(std::begin(CoverSpots), std::end(CoverSpots));

    enterTheBook();
    makeInactive();
    pressEach(std::begin(ReadingSpots), std::end(ReadingSpots));
    ASSERT_FALSE(form->is_active());
    chooseMenuItemAt(onScreen("WebBrowser1"));
    EXPECT_TRUE(form->coverShown());
    EXPECT_FALSE(form->printLinkShown());
}

TEST_F(ContextMenuTest, LeftAndMiddlePressesOpenNoMenu)
{
    // Places without a command of their own on the left button (Memo1's is the mail: middle only).
    struct Case {
        Spot spot;
        std::vector<int> buttons;
    };
    const Case cover[] = {{{"Panel1", 20, 20}, {1, 2}}, {{"Label1"}, {1, 2}}, {{"GroupBox1"}, {1, 2}},
                          {{"enter", 40, 40}, {1, 2}}, {{"Memo1"}, {2}}};
    const Case reading[] = {{{"Panel3"}, {1, 2}}, {{"Label2"}, {1, 2}}, {{"Shape1"}, {1, 2}},
                            {{"WebBrowser1", 4, 300}, {1, 2}}};
    auto pressAll = [&](const auto& cases) {
        for (const auto& [spot, buttons] : cases)
            for (int button : buttons) {
                SCOPED_TRACE(std::string(spot.element) + " button " + std::to_string(button));
                press(onScreen(spot.element, spot.x, spot.y), button);
                pump(200);
                EXPECT_FALSE(form->popupMenu().open());
                release(button);
                pump(200);
                EXPECT_FALSE(form->popupMenu().open());
            }
    };
    pressAll(cover);
    EXPECT_TRUE(form->coverShown());
    enterTheBook();
    const State before = state();
    pressAll(reading);
    EXPECT_EQ(state(), before);
}

// A reader may hold the right button until the menu is on show, and release it there; the
// menu then stays open and its item, clicked with either button, still goes back to the cover.
TEST_F(ContextMenuTest, AMenuThatCameUpUnderAHeldRightButtonStillTakesTheClickOnItsItem)
{
    for (const int button : {1, 3}) {
        SCOPED_TRACE("item clicked with button " + std::to_string(button));
        enterTheBook();
        press(onScreen("WebBrowser1"), 3);
        ASSERT_TRUE(waitFor([&] { return form->popupMenu().open() && menuMapped(); }, 3000));
        pump(200);
        release(3);
        pump(300);
        ASSERT_TRUE(waitFor([&] { return form->popupMenu().open() && menuMapped(); }, 3000));
        EXPECT_FALSE(form->coverShown());
        clickAt(menuItem(), button);
        EXPECT_TRUE(waitFor([&] { return form->coverShown(); }, 3000));
        ASSERT_TRUE(waitFor([&] { return !form->popupMenu().open() && !menuMapped(); }, 3000));
    }
}

// The menu's item runs its command outside the press's handler: a failure there is not
// swallowed with the menu's own but reaches the error box.
TEST_F(ContextMenuTest, AFailureInsideTheMenuCommandReachesTheErrorBox)
{
    Gtk::Window window;
    Gtk::Label anchor("anchor");
    window.set_default_size(200, 120);
    window.set_child(anchor);
    PopupMenu menu("В НАЧАЛО", [] { throw std::runtime_error("The command failed"); });
    menu.attach(anchor);
    window.set_visible(true);
    ASSERT_TRUE(waitFor([&] { return window.get_mapped(); }));
    pump(100);
    menu.popupAt(20, 20);
    ASSERT_TRUE(waitFor([&] { return menu.open(); }));
    pump(100);
    clickAt(onScreen(menu.popover()));
    ASSERT_TRUE(waitFor([] { return !ErrorBox::openTexts().empty(); }));
    EXPECT_EQ(ErrorBox::openTexts(), std::vector<std::string>{ErrorText::forErrorBox("The command failed")});
    menu.close();
    pump(50);
}

// On a display without a compositor (as here), the menu's window is all menu: square, with no
// shadow or rounded corners that would show black, and no taller than its item.
TEST_F(ContextMenuTest, WithoutACompositorTheMenuIsASquareBoxTheSizeOfItsItem)
{
    ASSERT_FALSE(form->get_display()->is_composited());
    const Point at = onScreen("Panel2", 100, 560);
    clickAt(at, 3);
    ASSERT_TRUE(waitFor([&] { return form->popupMenu().open(); }, 3000));
    pump(300);

    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(form->popupMenu().popover().gobj()));
    const Point origin = surfaceOrigin(surface);
    const int width = gdk_surface_get_width(surface), height = gdk_surface_get_height(surface);
    EXPECT_NEAR(origin.x, at.x, 1);
    EXPECT_NEAR(origin.y, at.y, 1);

    // The item: the one button in the menu.
    Gtk::Widget* item = nullptr;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
        if (widget.is_drawable() && std::string(G_OBJECT_TYPE_NAME(widget.gobj())) == "GtkModelButton") item = &widget;
        for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
    };
    walk(form->popupMenu().popover());
    ASSERT_NE(item, nullptr);
    graphene_rect_t bounds;  // the item's whole box, its padding included
    ASSERT_TRUE(gtk_widget_compute_bounds(item->gobj(), GTK_WIDGET(form->popupMenu().popover().gobj()), &bounds));
    double sx = 0, sy = 0;
    form->popupMenu().popover().get_surface_transform(sx, sy);
    const int left = int(bounds.origin.x + sx), top = int(bounds.origin.y + sy);
    // Around the item, no more than the menu's own edge and padding.
    for (const int gap : {left, top, width - left - int(bounds.size.width), height - top - int(bounds.size.height)}) {
        EXPECT_GE(gap, 1);
        EXPECT_LE(gap, 8);
    }

    // What the screen shows there: the menu's colours, nothing black, and its corners square,
    // in the colour of its edge.
    int black = 0;
    std::vector<std::vector<Colour>> shown;
    for (int y = 0; y < height; ++y) {
        shown.push_back(row(origin.y + y, origin.x, origin.x + width));
        for (const Colour& p : shown.back()) black += p.r < 40 && p.g < 40 && p.b < 40;
    }
    EXPECT_EQ(black, 0);
    EXPECT_EQ(shown.front().front(), shown.front()[width / 2]);
    EXPECT_EQ(shown.back().back(), shown.back()[width / 2]);
    EXPECT_EQ(shown.front().back(), shown.front()[width / 2]);
    EXPECT_EQ(shown.back().front(), shown.back()[width / 2]);

    run({"xdotool", "key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !form->popupMenu().open(); }, 3000));
}
// The right press opens the menu and goes no further: the page in the browser area hears
// nothing of it, neither where its listeners capture nor where they bubble; a left click,
// which the page does get, shows they listen.
TEST_F(ContextMenuTest, TheRightPressNeverReachesThePage)
{
    enterTheBook();
    ASSERT_EQ(evaluate(R"(
        window.seen = [];
        for (const type of ["mousedown", "mouseup", "click", "auxclick", "contextmenu"]) {
            window.addEventListener(type, e => seen.push("capture " + type + " " + e.button), true);
            document.addEventListener(type, e => seen.push("bubble " + type + " " + e.button), false);
        }
        "listening")"), "listening");

    const Point inPage = onScreen("WebBrowser1", 4, 300);  // no link there
    clickAt(inPage, 3);
    ASSERT_TRUE(waitFor([&] { return form->popupMenu().open(); }, 3000));
    pump(200);
    run({"xdotool", "key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !form->popupMenu().open(); }, 3000));
    ASSERT_TRUE(waitFor([&] { return !menuMapped(); }, 3000));
    pump(300);
    EXPECT_EQ(evaluate("seen.join(', ')"), "");

    clickAt(inPage, 1);
    pump(300);
    EXPECT_EQ(evaluate("seen.join(', ')"),
              "capture mousedown 0, bubble mousedown 0, capture mouseup 0, bubble mouseup 0, "
              "capture click 0, bubble click 0");
}
}  // namespace
