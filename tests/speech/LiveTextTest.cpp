#include "speech/LiveText.h"
#include "speech/TranscriptCleanup.h"

#include <gtest/gtest.h>

using namespace dunmar;
using Kind = LiveToken::Kind;

namespace {

using Pairs = QList<std::pair<QString, Kind>>;

} // namespace

TEST(LiveText, TokenizesWordsFillersAndPunctuation)
{
    struct Case { const char *text; bool fillers; Pairs tokens; };
    const Case cases[] = {
        {"Ну, я думаю, что да.", true,
         {{"Ну", Kind::Filler}, {"я", Kind::Word}, {"думаю", Kind::Word}, {",", Kind::Punct},
          {"что", Kind::Word}, {"да", Kind::Word}, {".", Kind::Punct}}},
        {"В общем, так", true, {{"В", Kind::Filler}, {"общем", Kind::Filler}, {"так", Kind::Word}}},
        {"Ну, я", false, {{"Ну", Kind::Word}, {",", Kind::Punct}, {"я", Kind::Word}}},
        {"… да", true, {{"…", Kind::Punct}, {"да", Kind::Word}}},
        {"что?!", true, {{"что", Kind::Word}, {"?!", Kind::Punct}}},
        {"нууу\tда", true, {{"нууу\tда", Kind::Word}}},
        {"", true, {}},
    };
    for (const Case &c : cases) {
        const auto got = LiveText::tokenize(QString::fromUtf8(c.text), c.fillers ? russianFillers() : QStringList());
        EXPECT_EQ(got, c.tokens) << c.text;
    }
}

TEST(LiveText, ThreeWordPhraseIsNeverAFiller)
{
    const auto got = LiveText::tokenize(QStringLiteral("like, you know"), englishFillers());
    // "you know" is a two-word filler of the list; "like," is an ordinary word.
    EXPECT_EQ(got, (Pairs{{"like", Kind::Word}, {",", Kind::Punct}, {"you", Kind::Filler}, {"know", Kind::Filler}}));
}

TEST(LiveText, CountsAndPlainText)
{
    LiveText text;
    text.fillers = russianFillers();
    text.update(QStringLiteral("Ну, я думаю, что да."), 10);
    EXPECT_EQ(text.plainText(), QStringLiteral("я думаю, что да."));
    EXPECT_EQ(text.fillerCount(), 1);
    EXPECT_EQ(text.wordCount(), 4);

    LiveText kept;
    kept.fillers = russianFillers();
    kept.removeFillers = false;
    kept.update(QStringLiteral("Ну, я думаю"), 10);
    EXPECT_EQ(kept.fillerCount(), 0);
    EXPECT_EQ(kept.plainText(), QStringLiteral("Ну, я думаю"));
}

TEST(LiveText, AFillerShowsForOneAndAHalfSeconds)
{
    LiveText text;
    text.fillers = russianFillers();
    text.update(QStringLiteral("я ну"), 10);
    text.update(QStringLiteral("я ну думаю"), 11);
    // "ну" was born at 10: shown up to 11.5 s, gone after; words always stay.
    struct Case { double now; const char *shown; };
    const Case cases[] = {{10, "я ну думаю"}, {11, "я ну думаю"}, {11.5, "я ну думаю"}, {11.6, "я думаю"}, {40, "я думаю"}};
    for (const Case &c : cases)
        EXPECT_EQ(text.shownText(c.now), QString::fromUtf8(c.shown)) << c.now;
    EXPECT_EQ(text.plainText(), QStringLiteral("я думаю"));
}

TEST(LiveText, UpdateKeepsTheUnchangedPrefix)
{
    LiveText text;
    text.update(QStringLiteral("привет мир"), 1);
    text.update(QStringLiteral("Привет мир"), 2);
    ASSERT_EQ(text.tokens.size(), 2);
    EXPECT_EQ(text.tokens[0], (LiveToken{0, QStringLiteral("привет"), Kind::Word, 1}));
    EXPECT_EQ(text.tokens[1], (LiveToken{1, QStringLiteral("мир"), Kind::Word, 1}));
    EXPECT_EQ(text.nextID, 2);

    text.update(QStringLiteral("привет мир как"), 3);
    text.update(QStringLiteral("привет мы как дела"), 4);
    ASSERT_EQ(text.tokens.size(), 4);
    EXPECT_EQ(text.tokens[0].id, 0);
    EXPECT_EQ(text.tokens[0].born, 1);
    EXPECT_EQ(text.tokens[1], (LiveToken{3, QStringLiteral("мы"), Kind::Word, 4}));
    EXPECT_EQ(text.tokens[2], (LiveToken{4, QStringLiteral("как"), Kind::Word, 4}));
    EXPECT_EQ(text.tokens[3], (LiveToken{5, QStringLiteral("дела"), Kind::Word, 4}));
    EXPECT_EQ(text.nextID, 6);

    text.update(QStringLiteral("привет"), 5);
    EXPECT_EQ(text.tokens.size(), 1);
    EXPECT_EQ(text.nextID, 6);
    text.update(QString(), 6);
    EXPECT_TRUE(text.tokens.isEmpty());
    EXPECT_EQ(text.nextID, 6);
}
