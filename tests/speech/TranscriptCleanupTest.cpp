#include "speech/TranscriptCleanup.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

struct Case
{
    const char *input;
    bool english;
    bool remove;
    const char *text;
    int removed;
};

} // namespace

TEST(CleanTranscript, CasesOfTheRules)
{
    const Case cases[] = {
        {"   \n\t ", false, true, "", 0},
        {"ну вот", false, true, "", 2},
        {"ну вот, значит, завтра созвон с клиентом", false, true, "Завтра созвон с клиентом.", 3},
        {"So, um, I mean we should, like, you know, ship it", true, true, "So we should ship it.", 3},
        {"я я я думаю что это типа   нормально ,а потом", false, true, "Я думаю что это нормально, а потом.", 1},
        {"встреча в среду, нет не то, в четверг", false, true, "В четверг.", 0},
        {"встреча в среду, нет не то, в четверг", false, false, "В четверг.", 0},
        {"нет не то, в четверг", false, true, "Нет не то, в четверг.", 0},
        {"Сделай это. нет не то, в четверг", false, true, "Сделай это. В четверг.", 0},
        {"воткнуть нужно", false, true, "Воткнуть нужно.", 0},
        {"ну завтра вот", false, false, "Ну завтра вот.", 0},
        {"Да да, конечно", false, true, "Да, конечно.", 0},
        {"правда?", false, true, "Правда?", 0},
        {"внимание:", false, true, "Внимание:.", 0},
        {"купить iPhone. и ещё ЖКХ", false, true, "Купить iPhone. И ещё ЖКХ.", 0},
        {"э-э позвонить Ивану", false, true, "Позвонить Ивану.", 1},
        {"позвонить ивану,,", false, true, "Позвонить ивану,,.", 0},
        {"в общем, ёлка", false, true, "Ёлка.", 1},
    };
    for (const Case &c : cases) {
        const auto got = cleanTranscript(QString::fromUtf8(c.input), c.english ? englishFillers() : russianFillers(), c.remove);
        EXPECT_EQ(got.text, QString::fromUtf8(c.text)) << c.input;
        EXPECT_EQ(got.fillersRemoved, c.removed) << c.input;
    }
}

TEST(CleanFragment, KeepsCaseAndAddsNoPunctuation)
{
    const Case cases[] = {
        {"Сделай это. нет не то, в четверг", false, true, "Сделай это.в четверг", 0},
        {"  ну, позвонить   Ивану.  ", false, true, "позвонить Ивану", 1},
        {"; купить хлеб хлеб ,", false, true, "купить хлеб", 0},
        {"", false, true, "", 0},
    };
    for (const Case &c : cases) {
        const auto got = cleanFragment(QString::fromUtf8(c.input), c.english ? englishFillers() : russianFillers(), c.remove);
        EXPECT_EQ(got.text, QString::fromUtf8(c.text)) << c.input;
        EXPECT_EQ(got.fillersRemoved, c.removed) << c.input;
    }
}

TEST(CleanTranscript, FillerListsHaveTheirEntries)
{
    EXPECT_EQ(russianFillers().size(), 15);
    EXPECT_EQ(englishFillers().size(), 16);
    EXPECT_EQ(selfCorrectionPhrases().size(), 13);
}
