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
}  // namespace
