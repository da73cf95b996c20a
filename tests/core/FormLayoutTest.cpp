// The layout description as one list: names, parents and actions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FormLayout.h"

namespace {
TEST(FormLayoutTest, EveryElementIsListedOnceAfterItsParent)
{
    std::set<std::string> names;
    std::set<const ElementSpec*> listed;
    for (const ElementSpec* spec : FormLayout::elements()) {
        EXPECT_TRUE(names.insert(spec->name).second) << spec->name;
        if (spec->parent) {
            EXPECT_TRUE(listed.count(spec->parent)) << spec->name;
            const auto kind = spec->parent->kind;
            EXPECT_TRUE(kind == ElementKind::Panel || kind == ElementKind::GroupBox) << spec->name;
        }
        listed.insert(spec);
        EXPECT_EQ(FormLayout::find(spec->name), spec);
    }
    EXPECT_EQ(FormLayout::find("Form1"), nullptr);
}

TEST(FormLayoutTest, TheClickableElementsNameTheirActions)
{
    std::set<std::string> actions;
    for (const ElementSpec* spec : FormLayout::elements()) {
        if (spec->action) {
            EXPECT_TRUE(actions.insert(spec->action).second) << spec->name;
        }
    }
    EXPECT_EQ(actions, (std::set<std::string>{"enter-book", "advert", "news", "business", "print", "mail"}));
    EXPECT_STREQ(FormLayout::Label11.action, "enter-book");
    EXPECT_STREQ(FormLayout::Label9.action, "print");
}

// Tab reaches only what lies in the window's parts in reading order: each element with a
// command lies in one of them, and each part is an element of the client area.
TEST(FormLayoutTest, EveryCommandLiesInAPartReachedWithTab)
{
    const std::set<const ElementSpec*> parts(std::begin(FormLayout::ReadingOrder), std::end(FormLayout::ReadingOrder));
    for (const ElementSpec* part : parts) EXPECT_EQ(part->parent, nullptr) << part->name;
    for (const ElementSpec* spec : FormLayout::elements()) {
        if (!spec->action) continue;
        const ElementSpec* part = spec;
        while (part->parent) part = part->parent;
        EXPECT_TRUE(parts.count(part)) << spec->name;
    }
    // The cover, the left panel from the top, the right panel.
    std::vector<std::string> order;
    for (const ElementSpec* spec : FormLayout::readingOrder()) order.push_back(spec->name);
    EXPECT_EQ(order, (std::vector<std::string>{"Label11", "Image2", "Label5", "Label6", "Label9", "Memo1"}));
}

TEST(FormLayoutTest, DesignedPlacementsAreInTheWindowsClientArea)
{
    const std::pair<const ElementSpec*, Rect> cases[] = {
        {&FormLayout::Panel1, {0, 0, 1027, 57}},        // aligned to the top
        {&FormLayout::Panel6, {842, 57, 185, 614}},     // to the right, between header and imprint
        {&FormLayout::enter, {201, 57, 641, 614}},      // filling what is left
        {&FormLayout::Label11, {473, 409, 46, 32}},     // inside the cover
        {&FormLayout::Label5, {16, 450, 74, 16}},       // inside the group frame inside the left panel
        {&FormLayout::Memo1, {858, 305, 153, 97}},
    };
    for (const auto& [spec, rect] : cases) EXPECT_EQ(FormLayout::designedPlacement(*spec), rect) << spec->name;
}
}  // namespace
