// The layout description as one list: names, parents and actions.
#include <gtest/gtest.h>

#include <set>
#include <string>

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
}  // namespace
