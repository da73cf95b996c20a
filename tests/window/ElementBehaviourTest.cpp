// What the left panel's inert elements do under the pointer.
#include <gdkmm/cursor.h>

#include "WindowFixture.h"

namespace {
using ElementBehaviourTest = WindowFixture;

std::string cursorOf(Gtk::Widget& widget)
{
    auto cursor = widget.get_cursor();
    return cursor ? cursor->get_name() : "";
}

TEST_F(ElementBehaviourTest, PressingTheGroupFrameShowsTheNoDropCursorUntilRelease)
{
    auto& frame = form->element("GroupBox1");
    EXPECT_EQ(cursorOf(frame), "pointer");
    press(onScreen(frame, 100, 100), 1);
    EXPECT_EQ(cursorOf(frame), "no-drop");
    release(1);
    EXPECT_EQ(cursorOf(frame), "pointer");
    EXPECT_TRUE(form->coverShown());
    EXPECT_TRUE(committed.empty());

    // A press on a section label inside it is the label's, not a drag.
    press(onScreen("Label5"), 1);
    EXPECT_EQ(cursorOf(frame), "pointer");
    release(1);
}

TEST_F(ElementBehaviourTest, TheServiceNameHasAHandButNoCommand)
{
    EXPECT_EQ(cursorOf(form->element("Label4")), "pointer");
    click("Label4");
    pump(300);
    EXPECT_TRUE(form->coverShown());
    EXPECT_TRUE(committed.empty());
}
}  // namespace
