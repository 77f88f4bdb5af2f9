#include "chatmedia/ChatClampedTextModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar::chatmedia;

TEST(ChatClampedText, HeightOfTheFirstLines)
{
    EXPECT_DOUBLE_EQ(clampedTextHeight(200, 10, 8), 160); // 20 a line
    EXPECT_DOUBLE_EQ(clampedTextHeight(90, 9, 8), 80);    // one line over the limit
    EXPECT_DOUBLE_EQ(clampedTextHeight(100, 5, 8), 100);  // it fits
    EXPECT_DOUBLE_EQ(clampedTextHeight(160, 8, 8), 160);  // exactly the limit
    EXPECT_DOUBLE_EQ(clampedTextHeight(0, 0, 3), 0);      // empty
}

TEST(ChatClampedText, MoreShowsOnlyWhenMoreThanAPointIsHidden)
{
    EXPECT_TRUE(clampedTextMoreShown(false, 80, 90));
    EXPECT_FALSE(clampedTextMoreShown(false, 100, 101)); // a point is ignored
    EXPECT_TRUE(clampedTextMoreShown(false, 100, 101.5));
    EXPECT_FALSE(clampedTextMoreShown(true, 80, 90));
    EXPECT_FALSE(clampedTextMoreShown(false, 0, 0));
}

TEST(ChatClampedText, MoreShowsTheWholeTextForGoodAndAsksToReveal)
{
    ChatClampedTextModel text;
    QSignalSpy reveal(&text, &ChatClampedTextModel::revealWanted);
    text.setLines(8);
    text.setWholeHeight(90);
    text.setLineCount(9);
    EXPECT_DOUBLE_EQ(text.shownHeight(), 80);
    EXPECT_TRUE(text.moreShown());
    text.expand();
    EXPECT_TRUE(text.full());
    EXPECT_DOUBLE_EQ(text.shownHeight(), 90);
    EXPECT_FALSE(text.moreShown());
    EXPECT_EQ(reveal.size(), 1);
    // A wider bubble: fewer lines, still whole; no way back.
    text.setLineCount(4);
    text.setWholeHeight(40);
    text.expand();
    EXPECT_TRUE(text.full());
    EXPECT_EQ(reveal.size(), 1);
}
