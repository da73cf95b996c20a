// What the left panel's inert elements do under the pointer.
#include <gdkmm/cursor.h>

#include "FormLayout.h"
#include "ShownCursor.h"
#include "WindowFixture.h"

namespace {
using ElementBehaviourTest = WindowFixture;

std::string cursorOf(Gtk::Widget& widget)
{
    auto cursor = widget.get_cursor();
    return cursor ? cursor->get_name() : "";
}

TEST_F(ElementBehaviourTest, PressingTheGroupFrameShowsTheNoDropCursorForTheWholeHold)
{
    auto& frame = form->element("GroupBox1");
    moveTo(onScreen(frame, 100, 100));
    pump(100);
    EXPECT_EQ(shownCursor(), "pointer");
    press(onScreen(frame, 100, 100), 1);
    EXPECT_EQ(shownCursor(), "no-drop");
    // Moving while the button is held: a little, far, over a label, out of the frame.
    const Point path[] = {onScreen(frame, 103, 100), onScreen(frame, 100, 106), onScreen(frame, 160, 60),
                          onScreen("Label5"), onScreen("Image2"), onScreen(frame, 100, 100)};
    for (const Point& point : path) {
        moveTo(point);
        pump(100);
        EXPECT_EQ(shownCursor(), "no-drop") << point.x << "," << point.y;
    }
    release(1);
    pump(100);
    EXPECT_EQ(shownCursor(), "pointer");
    EXPECT_TRUE(form->coverShown());
    EXPECT_TRUE(committed.empty());

    // Released elsewhere, without a move after it: at once the cursor of what is under the
    // pointer, the panel's arrow and the picture's hand.
    const std::pair<Point, const char*> ends[] = {
        {onScreen("Panel2", 100, 560), ""}, {onScreen("Image2"), "pointer"}, {onScreen("Panel6", 90, 100), ""}};
    for (const auto& [end, cursor] : ends) {
        moveTo(onScreen(frame, 100, 100));
        press(onScreen(frame, 100, 100), 1);
        moveTo(end);
        pump(100);
        EXPECT_EQ(shownCursor(), "no-drop");
        release(1);
        pump(300);
        EXPECT_EQ(shownCursor(), cursor) << end.x << "," << end.y;
    }

    // A press on a section label inside it is the label's, not a drag.
    moveTo(onScreen("Label5"));
    press(onScreen("Label5"), 1);
    EXPECT_EQ(shownCursor(), "pointer");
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
// The memo's whole box is the element, also where its lines do not reach: the hand cursor and
// its hint there (its click is the mail tests').
TEST_F(ElementBehaviourTest, TheMemoAnswersOverItsWholeBox)
{
    auto& memo = form->element("Memo1");
    auto& panel = *dynamic_cast<ControlHost*>(memo.get_parent());
    const Rect box = panel.childPlacement(memo);
    ASSERT_EQ(box, FormLayout::Memo1.bounds);
    for (const auto& [x, y] : {std::pair{box.width / 2, box.height - 3}, {3, box.height - 2}, {box.width - 2, box.height - 1}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y) + " in the box");
        const Point point = onScreen(panel, box.left + x, box.top + y);
        moveTo(onScreen("Panel6", 90, 20));  // off it first
        pump(100);
        moveTo(point);
        pump(100);
        EXPECT_EQ(shownCursor(), "pointer");
        ASSERT_TRUE(waitFor([&] { return form->hints().showing(); }, 3000));
        EXPECT_EQ(form->hints().text(), "Написать письмо");
    }
    // Just below it, the panel's own arrow and no hint.
    moveTo(onScreen(panel, box.left + box.width / 2, box.bottom() + 2));
    pump(1000);
    EXPECT_EQ(shownCursor(), "");
    EXPECT_FALSE(form->hints().showing());
}
}  // namespace
