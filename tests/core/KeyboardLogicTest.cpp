// The plain logic behind the keyboard: the Tab cycle, the zoom steps and the find bar's count.
#include <gtest/gtest.h>

#include "FindStatus.h"
#include "FocusCycle.h"
#include "ZoomSteps.h"

namespace {
TEST(FocusCycle, MovesToTheNextStopOnShowRoundTheEnds)
{
    struct Case {
        std::vector<bool> shown;
        int current;
        bool forward;
        int next;
    };
    const Case cases[] = {
        {{true, true, true}, 0, true, 1},
        {{true, true, true}, 2, true, 0},       // round the end
        {{true, true, true}, 0, false, 2},      // and back round the start
        {{true, false, true}, 0, true, 2},      // hidden stops are passed over
        {{false, true, false}, 1, true, 1},     // the only one on show stays
        {{false, true, true}, -1, true, 1},     // from outside: the first on show
        {{true, true, false}, -1, false, 1},    // from outside backwards: the last on show
        {{false, false}, 0, true, -1},          // none on show
        {{}, -1, true, -1},
    };
    for (const auto& [shown, current, forward, next] : cases)
        EXPECT_EQ(FocusCycle::next(shown, current, forward), next) << current << (forward ? " forward" : " back");
}

TEST(ZoomSteps, StepsBetweenThirtyAndThreeHundredPercent)
{
    EXPECT_DOUBLE_EQ(ZoomSteps::larger(1.0), 1.1);
    EXPECT_DOUBLE_EQ(ZoomSteps::smaller(1.0), 0.9);
    EXPECT_DOUBLE_EQ(ZoomSteps::larger(1.05), 1.1);   // between steps: the nearer in that direction
    EXPECT_DOUBLE_EQ(ZoomSteps::smaller(1.05), 1.0);
    EXPECT_DOUBLE_EQ(ZoomSteps::larger(1.0999999), 1.2);  // the engine's rounding is no step
    EXPECT_DOUBLE_EQ(ZoomSteps::larger(3.0), 3.0);     // the ends hold
    EXPECT_DOUBLE_EQ(ZoomSteps::smaller(0.3), 0.3);
    EXPECT_DOUBLE_EQ(ZoomSteps::larger(5.0), 3.0);
    EXPECT_DOUBLE_EQ(ZoomSteps::smaller(0.1), 0.3);
    double level = ZoomSteps::Default;
    int steps = 0;
    while (level < ZoomSteps::Largest) level = ZoomSteps::larger(level), ++steps;
    EXPECT_EQ(steps, 8);
    while (level > ZoomSteps::Smallest) level = ZoomSteps::smaller(level), ++steps;
    EXPECT_EQ(steps, 8 + 13);
}

TEST(FindStatus, CountsTheSelectedMatchRoundTheEnds)
{
    FindStatus status;
    EXPECT_EQ(status.text(), "");
    status.searching(false);
    EXPECT_EQ(status.text(), "");  // no answer yet
    status.found(3);
    EXPECT_EQ(status.text(), "1 из 3");
    status.next();
    status.next();
    EXPECT_EQ(status.text(), "3 из 3");
    status.next();
    EXPECT_EQ(status.text(), "1 из 3");
    status.previous();
    EXPECT_EQ(status.text(), "3 из 3");
    EXPECT_FALSE(status.notFound());

    status.searching(false);
    status.found(0);
    EXPECT_TRUE(status.notFound());
    EXPECT_EQ(status.text(), "Не найдено");
    status.next();
    EXPECT_EQ(status.text(), "Не найдено");

    status.searching(true);  // the text was cleared
    status.found(0);
    EXPECT_FALSE(status.notFound());
    EXPECT_EQ(status.text(), "");
}
}  // namespace
