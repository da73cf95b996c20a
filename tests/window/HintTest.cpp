// Hints: after a rest on an element that has one, gone again after a while; straight away
// while the reader moves from one such element to the next.
#include <chrono>

#include "WindowFixture.h"

namespace {
using Clock = std::chrono::steady_clock;

class HintTest : public WindowFixture {
protected:
    int msSince(Clock::time_point start)
    {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    }
    HintController& hints() { return form->hints(); }
};

TEST_F(HintTest, ThePictureShowsItsHintAfterARestAndHidesItLater)
{
    const auto start = Clock::now();
    moveTo(onScreen("Image2"));
    pump(250);
    EXPECT_FALSE(hints().showing());
    ASSERT_TRUE(waitFor([&] { return hints().showing(); }, 3000));
    EXPECT_GE(msSince(start), 450);
    EXPECT_EQ(hints().text(), "Узнать подробнее");

    const auto shown = Clock::now();
    pump(1500);
    EXPECT_TRUE(hints().showing());
    ASSERT_TRUE(waitFor([&] { return !hints().showing(); }, 5000));
    EXPECT_GE(msSince(shown), 2400);
}

TEST_F(HintTest, ElementsWithoutAHintShowNone)
{
    for (const char* name : {"Label1", "GroupBox1", "Label4", "Panel2"}) {
        moveTo(onScreen(form->element(name), 3, 3));
        pump(1200);
        EXPECT_FALSE(hints().showing()) << name;
    }
}

TEST_F(HintTest, OnceAHintWasShownTheNextOneComesAtOnceUntilThePointerCrossesAnElementWithout)
{
    moveTo(onScreen("Image2"));
    ASSERT_TRUE(waitFor([&] { return hints().showing(); }, 3000));

    moveTo(onScreen("Label5"));
    ASSERT_TRUE(waitFor([&] { return hints().showing() && hints().text() == "Перейти"; }, 300));

    moveTo(onScreen(form->element("GroupBox1"), 100, 100));  // the frame itself has no hint
    pump(100);
    EXPECT_FALSE(hints().showing());
    moveTo(onScreen("Label6"));
    pump(250);
    EXPECT_FALSE(hints().showing());
    ASSERT_TRUE(waitFor([&] { return hints().showing(); }, 3000));

    // A press ends it as well.
    clickAt(onScreen(form->element("Label1")), 2);
    moveTo(onScreen("Label5"));
    pump(250);
    EXPECT_FALSE(hints().showing());
}
// A key or a press of the right button ends a hint at once, as the other buttons do, and
// the next hint waits for a rest again.
TEST_F(HintTest, AKeyOrARightPressEndsTheHint)
{
    ASSERT_TRUE(focusWindow());
    for (const bool rightPress : {false, true}) {
        SCOPED_TRACE(rightPress ? "a right press" : "a key");
        moveTo(onScreen("Image2"));
        ASSERT_TRUE(waitFor([&] { return hints().showing(); }, 3000));
        if (rightPress) {
            clickAt(onScreen("Image2"), 3);
            ASSERT_TRUE(waitFor([&] { return form->popupMenu().open(); }));
            form->popupMenu().close();  // not with a key, which would end the hint itself
            ASSERT_TRUE(waitFor([&] { return !form->popupMenu().open(); }));
        } else {
            run({"xdotool", "key", "shift"});
        }
        EXPECT_TRUE(waitFor([&] { return !hints().showing(); }, 500));
        moveTo(onScreen("Label5"));
        pump(250);
        EXPECT_FALSE(hints().showing());
        ASSERT_TRUE(waitFor([&] { return hints().showing(); }, 3000));
        moveTo(onScreen("Panel2", 100, 560));  // ends it for the next round
        pump(100);
    }
}
// Off the window and back, onto the same element or another: the hint has gone, and the next
// one waits for a rest again.
TEST_F(HintTest, AfterThePointerHasLeftTheWindowTheNextHintWaitsAgain)
{
    const auto origin = onScreen(form->client(), 0, 0);
    const Point outside{origin.x / 2, origin.y / 2};
    ASSERT_GT(origin.x, 20);
    ASSERT_GT(origin.y, 20);
    for (const char* next : {"Image2", "Label5"}) {
        SCOPED_TRACE(std::string("back onto ") + next);
        moveTo(onScreen("Image2"));
        ASSERT_TRUE(waitFor([&] { return hints().showing(); }, 3000));
        moveTo(outside);
        ASSERT_TRUE(waitFor([&] { return !hints().showing(); }, 1000));
        pump(300);

        const auto start = Clock::now();
        moveTo(onScreen(next));
        pump(250);
        EXPECT_FALSE(hints().showing());
        ASSERT_TRUE(waitFor([&] { return hints().showing(); }, 3000));
        EXPECT_GE(msSince(start), 450);
        moveTo(onScreen("Panel2", 100, 560));  // ends it for the next round
        pump(100);
    }
}
// The pointer goes through a hint to what lies under it: moving onto the hint is no leaving
// the element.
TEST_F(HintTest, ThePointerPassesThroughTheHint)
{
    moveTo(onScreen("Image2", 100, 40));
    ASSERT_TRUE(waitFor([&] { return hints().showing(); }, 3000));
    pump(100);
    const Point hint = onScreen(hints().popover());
    ASSERT_LT(hint.y, onScreen("Image2", 0, 190).y);  // still over the picture
    moveTo(hint);
    pump(300);
    EXPECT_TRUE(hints().showing());
    EXPECT_EQ(hints().text(), "Узнать подробнее");
}
}  // namespace
