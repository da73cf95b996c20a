// The plain logic behind the keyboard: the zoom steps and the find bar's count.
#include <gtest/gtest.h>

#include "FindStatus.h"
#include "ZoomSteps.h"

namespace {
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
