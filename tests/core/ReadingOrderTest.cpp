// The reading order at run time: the document after and before the one on show.
#include "ReadingOrder.h"

#include <gtest/gtest.h>

TEST(ReadingOrder, NextAndPreviousFollowTheOrderAndStopAtItsEnds)
{
    const ReadingOrder order("text/cover.xhtml\nP0\ttext/One.xhtml\ntext/two.xhtml\n");
    EXPECT_FALSE(order.empty());
    EXPECT_EQ(order.next("text/cover.xhtml"), "P0");  // the start document is loaded as P0
    EXPECT_EQ(order.next("P0"), "text/two.xhtml");
    EXPECT_EQ(order.next("p0"), "text/two.xhtml");
    EXPECT_EQ(order.next("TEXT/one.xhtml"), "text/two.xhtml");  // its path is the same document
    EXPECT_EQ(order.previous("text/two.xhtml"), "P0");
    EXPECT_EQ(order.previous("P0"), "text/cover.xhtml");
    EXPECT_EQ(order.next("text/two.xhtml"), std::nullopt);
    EXPECT_EQ(order.previous("text/cover.xhtml"), std::nullopt);
    EXPECT_EQ(order.next("ADVERT"), std::nullopt);
    EXPECT_FALSE(order.contains("ADVERT"));
    EXPECT_TRUE(ReadingOrder("").empty());
    EXPECT_TRUE(ReadingOrder("\n\n").empty());
}

TEST(ReadingOrder, TheDocumentOnShowIsTheBooksPathInItsAddress)
{
    const std::string prefix = "res:///opt/my book/Book/";
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"res:///opt/my book/Book/P0", "P0"},
        {"res:///opt/my book/Book/text/two.xhtml#note-1", "text/two.xhtml"},
        {"res:///opt/my book/Book/text/chapter%20one.xhtml?x=1", "text/chapter one.xhtml"},
        {"res:///opt/my%20book/Book/P0", "P0"},  // as the view writes it
        {"res:///opt/my book/Book/", std::nullopt},
        {"res:///opt/other/Book/P0", std::nullopt},
        {"http://example.org/P0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [address, document] : cases)
        EXPECT_EQ(ReadingOrder::documentOf(address, prefix), document) << address;
}
