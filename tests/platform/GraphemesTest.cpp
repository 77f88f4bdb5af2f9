#include "platform/Graphemes.h"

#include <gtest/gtest.h>

using namespace dunmar;

TEST(Graphemes, TheFirstCountCharactersAsTheReaderSeesThem)
{
    // "ае́б👍": а, е with a combining accent (two code units), б, and a thumb
    // (a surrogate pair): four characters in six code units.
    const QString text = QStringLiteral("ае\u0301б\U0001F44D");
    ASSERT_EQ(text.size(), 6);
    EXPECT_EQ(graphemeCount(text), 4);
    struct Case { qsizetype count; QString left; };
    const Case cases[] = {
        {-1, QString()},
        {0, QString()},
        {1, QStringLiteral("а")},
        {2, QStringLiteral("ае\u0301")},     // never between the letter and its accent
        {3, QStringLiteral("ае\u0301б")},
        {4, text},
        {5, text},
        {6, text},                           // as many as its code units
        {7, text},
    };
    for (const Case &c : cases)
        EXPECT_EQ(leftGraphemes(text, c.count), c.left) << c.count;
    EXPECT_EQ(graphemeCount(QString()), 0);
    EXPECT_EQ(leftGraphemes(QString(), 3), QString());
}
