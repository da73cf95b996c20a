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
    EXPECT_EQ(ReadingOrder("book.html\nchapter2.html\n").next("BOOK"), "chapter2.html");  // a bare name's .html
    EXPECT_FALSE(order.contains("ADVERT"));
    EXPECT_TRUE(ReadingOrder("").empty());
    EXPECT_TRUE(ReadingOrder("\n\n").empty());
}
