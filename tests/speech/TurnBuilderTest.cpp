#include "speech/TurnBuilder.h"

#include <gtest/gtest.h>

using namespace dunmar;
using TurnBuilder::Word;

namespace {

Word word(const char *text, double start, double end, std::optional<int> speaker = std::nullopt)
{
    return Word{QString::fromUtf8(text), start, end, speaker};
}

Turn turn(qint64 speaker, double start, double end, const char *text, qint64 id = 0)
{
    return Turn{id, speaker, start, end, QString::fromUtf8(text), std::nullopt};
}

} // namespace

TEST(TurnBuilder, AssignsTheVoiceOfTheLargestOverlap)
{
    const QList<SpeakerSpan> spans{{0.0, 2.0, 4}, {1.0, 3.0, 7}, {10.5, 12.0, 2}, {20.0, 21.0, 5}};
    const QList<Word> words{
        word(" a", 0.5, 0.9),   // only span 4 overlaps
        word(" b", 1.2, 1.8),   // both overlap by 0.6: the earlier span (4) wins
        word(" c", 2.2, 2.8),   // span 7
        word(" d", 9.5, 10.0),  // 0.5 s before span 2: overlap -0.5
        word(" e", 22.0, 22.5), // span 5 ends exactly 1 s before: not a candidate
        word(" f", 50, 51, 3),  // nothing near: an old voice is replaced by none
    };
    const auto got = TurnBuilder::assignSpeakers(words, spans);
    const QList<std::optional<int>> expected{4, 4, 7, 2, std::nullopt, std::nullopt};
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].speaker, expected[i]) << i;
    EXPECT_EQ(TurnBuilder::assignSpeakers(words, {}), words);
}

TEST(TurnBuilder, SentencesTakeTheirMainVoice)
{
    const QList<Word> words{
        word(" Да", 0, 0.5, 1), word(" нет", 0.5, 1.5, 2), word(" ладно.", 1.5, 2.5, 2), // ends with "."
        word(" так", 2.5, 2.6, 1), word(" вот", 3.4, 3.5),                              // pause of 0.8: same sentence
        word(" и", 4.4, 4.41, 3), word(" всё", 4.41, 4.5),                              // 0.9 pause before: new sentence
        word(" тихо", 10, 11), word(" тут", 11, 12),                                    // no voice at all
    };
    const auto got = TurnBuilder::unifySentences(words);
    const QList<std::optional<int>> expected{2, 2, 2, 1, 1, 3, 3, std::nullopt, std::nullopt};
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].speaker, expected[i]) << i;
}

TEST(TurnBuilder, BuildsTurnsAndNumbersVoices)
{
    const QList<Word> words{
        word(" Привет", 0, 0.5, 5), word(" всем", 1.0, 1.5, 5),
        word(" -", 20, 20.1, 5), word(" как", 20.2, 20.5, 5),                      // 6 s or more later: cleaned apart
        word(" да", 21, 21.5, 9),
    };
    const auto [turns, voices] = TurnBuilder::build(words);
    EXPECT_EQ(voices, (QList<int>{0, 1}));
    ASSERT_EQ(turns.size(), 2);
    EXPECT_EQ(turns[0], turn(0, 0, 20.5, "Привет всем как", 0));
    EXPECT_EQ(turns[1], turn(1, 21, 21.5, "да", 1));

    const auto none = TurnBuilder::build({word(" a", 0, 1), word(" b", 1, 2)});
    EXPECT_TRUE(none.first.isEmpty());
}

TEST(TurnBuilder, WordsWithinSixSecondsJoin)
{
    const auto near = TurnBuilder::build({word(" раз", 0, 1, 0), word(" два", 6.9, 7.5, 0)});
    ASSERT_EQ(near.first.size(), 1);
    EXPECT_EQ(near.first[0].text, QStringLiteral("раз два"));
    const auto far = TurnBuilder::build({word(" раз", 0, 1, 0), word("два", 7, 7.5, 0)});
    ASSERT_EQ(far.first.size(), 1);
    // Apart, each piece is cleaned by itself and the merge puts one space between.
    EXPECT_EQ(far.first[0].text, QStringLiteral("раз два"));
}

TEST(TurnBuilder, CleanTextRules)
{
    const std::pair<const char *, const char *> cases[] = {
        {" - привет", "привет"},
        {"да - конечно", "да конечно"},
        {"да –нет", "да нет"},
        {"что-то", "что-то"},
        {"так -", "так -"},
        {"  много\n\tпробелов  ", "много пробелов"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TurnBuilder::cleanText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(TurnBuilder, SmoothGivesShortInterjectionsToTheSurroundingVoice)
{
    const QList<Turn> base{turn(0, 0, 5, "а"), turn(1, 5, 5.9, "бы да ну"), turn(0, 6, 9, "в")};
    auto merged = TurnBuilder::smooth(base);
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0], turn(0, 0, 9, "а бы да ну в"));

    auto longer = base;
    longer[1].end = 6.2; // 1.2 s
    EXPECT_EQ(TurnBuilder::smooth(longer).size(), 3);
    auto wordy = base;
    wordy[1].text = QStringLiteral("раз два три четыре");
    EXPECT_EQ(TurnBuilder::smooth(wordy).size(), 3);
}

TEST(TurnBuilder, MinorVoicesFold)
{
    // The first turn's minor voice takes the next major one; with two turns
    // the closing smooth pass leaves them as they are.
    const QList<Turn> folded = TurnBuilder::dropMinorSpeakers({turn(1, 0, 2.5, "мало"), turn(0, 3, 43, "много", 1)}, 3);
    EXPECT_EQ(folded, (QList<Turn>{turn(0, 0, 2.5, "мало"), turn(0, 3, 43, "много", 1)}));
    // Three turns: folded, then joined by the smooth pass.
    const QList<Turn> joined = TurnBuilder::dropMinorSpeakers(
        {turn(0, 0, 20, "раз"), turn(2, 21, 23.5, "два", 1), turn(0, 24, 44, "три", 2)}, 3);
    EXPECT_EQ(joined, (QList<Turn>{turn(0, 0, 44, "раз два три")}));

    const QList<Turn> both{turn(1, 0, 2.5, "мало"), turn(0, 3, 5.9, "тоже")};
    EXPECT_EQ(TurnBuilder::dropMinorSpeakers(both, 3), both);
}
