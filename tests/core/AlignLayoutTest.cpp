/*
 * Checks how aligned children share out a client area. A helper builds the form's six children
 * from the layout description with an adjustable width for the right-hand panel, and a table of
 * window sizes is run against the rectangles expected. Results come back in the order the children
 * were passed, not in the order they are placed, so the expected lists follow the helper's order.
 */
#include <gtest/gtest.h>

#include "AlignLayout.h"
#include "FormLayout.h"

namespace {
using Child = AlignLayout::Child;

// The order here must match Case::expected, since the rectangles are compared by position.
std::vector<Child> formChildren(int panel6Width = 185)
{
    namespace L = FormLayout;
    auto panel6 = L::Panel6.bounds;
    panel6.width = panel6Width;
    return {{L::Panel1.align, L::Panel1.bounds}, {L::Panel3.align, L::Panel3.bounds},
            {L::WebBrowser1.align, L::WebBrowser1.bounds}, {L::Panel6.align, panel6},
            {L::Panel2.align, L::Panel2.bounds}, {L::enter.align, L::enter.bounds}};
}

struct Case {
    const char* name;
    int clientWidth, clientHeight, panel6Width;
    // Panel1, Panel3, WebBrowser1, Panel6, Panel2, enter
    std::vector<Rect> expected;
};

class FormAlignment : public ::testing::TestWithParam<Case> {};

TEST_P(FormAlignment, PlacesTheAlignedPanelsTopBottomLeftRightThenFill)
{
    const auto& c = GetParam();
    EXPECT_EQ(AlignLayout::arrange(c.clientWidth, c.clientHeight, formChildren(c.panel6Width)), c.expected);
}

// Designed size: 712 - 57 - 41 leaves 614 for the middle, and 1027 - 201 - 185 leaves 641 for both
// fill children. A width of -15 counts as 0, so the fill grows to 826. In the tiny window the
// bottom panel is cut to the remaining 23.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FormAlignment,
    ::testing::Values(
        Case{"designed", 1027, 712, 185,
             {{0, 0, 1027, 57}, {0, 671, 1027, 41}, {201, 57, 641, 614}, {842, 57, 185, 614}, {0, 57, 201, 614},
              {201, 57, 641, 614}}},
        Case{"maximised", 1280, 1000, 185,
             {{0, 0, 1280, 57}, {0, 959, 1280, 41}, {201, 57, 894, 902}, {1095, 57, 185, 902}, {0, 57, 201, 902},
              {201, 57, 894, 902}}},
        Case{"folded", 1027, 712, -15,
             {{0, 0, 1027, 57}, {0, 671, 1027, 41}, {201, 57, 826, 614}, {1027, 57, 0, 614}, {0, 57, 201, 614},
              {201, 57, 826, 614}}},
        Case{"tiny", 300, 80, 185,
             {{0, 0, 300, 57}, {0, 57, 300, 23}, {201, 57, 0, 0}, {201, 57, 99, 0}, {0, 57, 201, 0},
              {201, 57, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlignLayout, LeavesUnalignedChildrenWhereTheyAre)
{
    const std::vector<Child> children = {{Align::None, {16, 248, 153, 97}}, {Align::Top, {5, 5, 10, 20}}};
    const auto placed = AlignLayout::arrange(185, 614, children);
    EXPECT_EQ(placed[0], (Rect{16, 248, 153, 97}));
    EXPECT_EQ(placed[1], (Rect{0, 0, 185, 20}));
}
}  // namespace
